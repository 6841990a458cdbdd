/*
 * Runs the flutter executable as a child process, for device listings and for app launches, and
 * turns its output into devices, a VM Service URI and an app id. listDevices() waits for its
 * process to end and then reads the collected output. launch() leaves its process running: the
 * handlers from attachOutput() split the output into lines, readEventLine() stores the URI in the
 * shared Launch, and launch() polls it there. stop() writes the stop requests to the tool's
 * standard input and lets go of the process, whose later events no longer count. Output arrives
 * through QProcess signals, so the event loop must keep running while these coroutines wait.
 */
#include "connection/FlutterToolDriver.h"

#include <QFile>
#include <QMetaObject>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "connection/AuthCode.h"
#include "connection/Completion.h"
#include "connection/ConnectionErrors.h"
#include "connection/OutputLines.h"
#include "connection/ToolOutput.h"
#include "core/Clock.h"
#include "core/FlutterSdkPath.h"
#include "logging/LogStore.h"
#include "model/JsonText.h"

namespace tevra {

using nlohmann::ordered_json;

namespace {

const QString kSdkNotSet = QStringLiteral("Flutter SDK path is not set. Please configure it in the Settings.");

// The child could not be run at all (no such file, not executable, no such
// working folder).
class ProcessStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starts the process and completes on its started signal, or fails with ProcessStartError. Both
// handlers are connected before start(), so a signal emitted during that call is not missed.
QCoro::Task<> started(QProcess *process)
{
    Completion<bool> done;
    QObject::connect(process, &QProcess::started, process, [done]() mutable { done.resolve(true); });
    QObject::connect(process, &QProcess::errorOccurred, process, [done, process](QProcess::ProcessError error) mutable {
        // QProcess reports crashes and read or write errors through the same signal; those do not
        // concern the start and are ignored here.
        if (error == QProcess::FailedToStart)
            done.reject(std::make_exception_ptr(ProcessStartError(
                QStringLiteral("Could not start %1: %2").arg(process->program(), process->errorString()).toStdString())));
    });
    process->start();
    co_await done;
}

// Waits for a finished signal still to come. For a process that has already ended this would never
// complete, so the caller must check the state first.
QCoro::Task<> finished(QProcess *process)
{
    Completion<bool> done;
    QObject::connect(process, &QProcess::finished, process, [done]() mutable { done.resolve(true); });
    co_await done;
}

// What `flutter devices` printed so far. A tool that prints without end is
// stopped at kMaxDeviceOutputBytes instead of filling memory.
struct CollectedOutput {
    QByteArray standardOutput;
    QByteArray standardError;
    // Marks an end caused by kill() below, which listDevices() reports as too much output instead
    // of as a failed exit.
    bool overflowed = false;

    void take(QProcess *process)
    {
        standardOutput += process->readAllStandardOutput();
        standardError += process->readAllStandardError();
        // The limit covers the sum of both streams: 16,777,216 bytes pass, one more kills the
        // tool. The flag keeps a later call from killing it again.
        if (!overflowed && standardOutput.size() + standardError.size() > FlutterToolDriver::kMaxDeviceOutputBytes) {
            overflowed = true;
            process->kill();
        }
    }
};

} // namespace

// The state of one launch, shared by launch() and the output handlers of its process. Its address
// also identifies the launch, which readEventLine() uses to recognise outdated events.
struct FlutterToolDriver::Launch {
    std::optional<QString> uri;
};

FlutterToolDriver::FlutterToolDriver(FlutterSdkPath &sdkPath, LogStore &log, Clock &clock)
    : m_sdkPath(sdkPath), m_log(log), m_clock(clock)
{
}

// Ends the processes that are children of this object, including those stop() has let go of but
// which are still in their grace period. It blocks for up to two seconds for each one still
// running.
FlutterToolDriver::~FlutterToolDriver()
{
    // QProcess kills what still runs with SIGKILL, which gives the tool no
    // chance to take its own children (the app's processes) down with it.
    for (QProcess *process : findChildren<QProcess *>()) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        process->waitForFinished(2000);
    }
}

void FlutterToolDriver::setConsoleWriter(ConsoleWriter writer)
{
    m_console = std::move(writer);
}

void FlutterToolDriver::print(const QString &line) const
{
    if (m_console) {
        m_console(line);
        return;
    }
    // The text goes out as UTF-8.
    std::fputs(qUtf8Printable(line + QLatin1Char('\n')), stdout);
    // Standard output to a pipe or file is normally buffered in blocks; flushing makes each line
    // appear at once.
    std::fflush(stdout);
}

QString FlutterToolDriver::executablePath(const QString &sdk) const
{
    // Appended as is: a path ending in "/" gives "//bin/flutter", which
    // still names the same file.
    return sdk + QStringLiteral("/bin/flutter");
}

// Logs at once but queues the signal, so its handlers run from the event loop and not inside
// listDevices(). With this object as context, a queued call is dropped if the driver is destroyed
// first.
void FlutterToolDriver::reportDeviceFailure(const QString &logMessage, const QString &title, const QString &message)
{
    m_log.logMessage(logMessage, LogLevel::error);
    QMetaObject::invokeMethod(
        this, [this, title, message] { Q_EMIT deviceListingFailed(title, message); }, Qt::QueuedConnection);
}

QCoro::Task<QList<DeviceInfo>> FlutterToolDriver::listDevices()
{
    try {
        const std::optional<QString> &sdk = m_sdkPath.value();
        if (!sdk || sdk->isEmpty()) {
            reportDeviceFailure(kSdkNotSet, QStringLiteral("Flutter SDK not set"),
                                QStringLiteral("Please ensure you have the Flutter SDK path set in the settings before fetching devices."));
            co_return QList<DeviceInfo>{};
        }
        const QString path = executablePath(*sdk);
        if (!QFile::exists(path)) {
            reportDeviceFailure(QStringLiteral("Flutter executable not found at %1. Please ensure the SDK path is correct.").arg(path),
                                QStringLiteral("Flutter Executable not found"), QStringLiteral("Please ensure the SDK path is correct."));
            co_return QList<DeviceInfo>{};
        }

        // Owned by the coroutine, not by the driver, so each way out below destroys it, and the
        // destructor and stopAndWait() do not find it among the children.
        auto process = std::make_unique<QProcess>();
        process->setProgram(path);
        process->setArguments({QStringLiteral("devices"), QStringLiteral("--machine")});
        // With the null device as input, a tool that tries to read gets end of file instead of
        // waiting for an answer.
        process->setStandardInputFile(QProcess::nullDevice());
        // The handlers share ownership, so the buffers stay valid for them even while the process,
        // declared earlier and so destroyed later, is being torn down.
        auto collected = std::make_shared<CollectedOutput>();
        const auto collect = [raw = process.get(), collected] { collected->take(raw); };
        connect(process.get(), &QProcess::readyReadStandardOutput, process.get(), collect);
        connect(process.get(), &QProcess::readyReadStandardError, process.get(), collect);
        co_await started(process.get());
        // A quick tool may have ended before this coroutine resumed; its finished signal would
        // then be gone and the wait endless.
        if (process->state() != QProcess::NotRunning)
            co_await finished(process.get());
        // Picks up what is still buffered when the process ends. This can also be the call that
        // exceeds the limit, so the check comes after it.
        collected->take(process.get());
        if (collected->overflowed)
            throw std::length_error(QStringLiteral("the tool printed more than %1 MB")
                                        .arg(kMaxDeviceOutputBytes / (1024 * 1024))
                                        .toStdString());
        // exitCode() has a meaning only after a normal exit; a crashed or killed tool counts as -1
        // and so takes the failure branch below.
        const int exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        const QString output = QString::fromLocal8Bit(collected->standardOutput);
        const QString errors = QString::fromLocal8Bit(collected->standardError);
        print(QStringLiteral("Process exit code: %1").arg(exitCode));

        if (exitCode != 0) {
            const QString text = QStringLiteral("Failed to get devices: %1").arg(errors);
            reportDeviceFailure(text, QStringLiteral("Process Error"), text);
            co_return QList<DeviceInfo>{};
        }
        const DeviceListing listing = readDeviceListing(output);
        if (listing.outcome == DeviceListing::Outcome::noArray) {
            const QString text = QStringLiteral("No JSON array found in stdout: %1").arg(output);
            reportDeviceFailure(text, QStringLiteral("Error Fetching Devices"), text);
            co_return QList<DeviceInfo>{};
        }
        if (listing.outcome == DeviceListing::Outcome::noDevices) {
            reportDeviceFailure(QStringLiteral("No devices found. Please ensure you have devices configured."), QStringLiteral("No Devices Found"),
                                QStringLiteral("Please ensure you have devices configured, have the Flutter SDK path set, and try again."));
            co_return QList<DeviceInfo>{};
        }
        co_return listing.devices;
    } catch (...) {
        // Errors thrown above, such as a failed start or too much output, are reported like the
        // expected failures but also fail the call. DeviceList then shows its error status, where
        // an expected failure leaves it with an empty list.
        const QString text = currentErrorText();
        reportDeviceFailure(QStringLiteral("Failed to get devices: %1").arg(text), QStringLiteral("Error Fetching Devices"),
                            QStringLiteral("Error executing flutter devices: %1").arg(text));
        throw AppException(QStringLiteral("Error executing flutter devices: %1").arg(text));
    }
}

// The parameters are taken by value because the coroutine goes on after the caller's arguments may
// be gone.
QCoro::Task<QString> FlutterToolDriver::launch(QString projectDir, QString deviceId)
{
    // A process still tracked would otherwise keep running out of reach.
    if (m_process)
        stop();
    try {
        const QStringList arguments{QStringLiteral("run"), QStringLiteral("--machine"), QStringLiteral("-d"), deviceId};
        const std::optional<QString> &sdk = m_sdkPath.value();
        if (!sdk || sdk->isEmpty())
            throw AppException(kSdkNotSet);
        const QString path = executablePath(*sdk);
        if (!QFile::exists(path))
            throw AppException(QStringLiteral("Flutter executable not found at %1. Please ensure the SDK path is correct.").arg(path));

        // As a child of the driver, the process can still be found by the destructor and
        // stopAndWait() once m_process no longer points to it.
        auto *process = new QProcess(this);
        process->setProgram(path);
        process->setArguments(arguments);
        process->setWorkingDirectory(projectDir);
        auto launchState = std::make_shared<Launch>();
        // Must be set before output arrives, since readEventLine() discards events of a launch
        // that is not the current one.
        m_launch = launchState;
        attachOutput(process, launchState);
        try {
            co_await started(process);
        } catch (...) {
            // A process that failed to start emits no finished signal, so the handler that would
            // delete it never runs.
            process->deleteLater();
            throw;
        }
        // Tracked only once it runs; from here on stop() can reach it.
        m_process = process;

        // Checks 121 times with 120 pauses of 500 ms between them, so the wait lasts about 60
        // seconds and the last pause is still followed by a check.
        for (int waits = 0;; ++waits) {
            if (launchState->uri)
                co_return *launchState->uri;
            if (waits == kPollCount)
                break;
            co_await m_clock.sleep(kPollInterval);
        }
        // After a timeout the process stays tracked, so stop() or the next launch() can still end
        // it.
        throw AppException(QStringLiteral("Timed out waiting for VM Service URI. Make sure the app is capable of running."));
    } catch (...) {
        throw AppException(QStringLiteral("Failed to launch application: %1").arg(currentErrorText()));
    }
}

void FlutterToolDriver::attachOutput(QProcess *process, const std::shared_ptr<Launch> &launchState)
{
    // A read can end in the middle of a line, so each stream has its own splitter that lives
    // across reads. They are shared because the read handlers and the finished handler must
    // continue the same state.
    auto stdoutLines = std::make_shared<OutputLines>();
    auto stderrLines = std::make_shared<OutputLines>();
    auto onStdout = [this, launchState](const QStringList &lines) {
        for (const QString &line : lines) {
            // The tool prints the VM Service address with its auth code.
            print(QStringLiteral("FLUTTER STDOUT: ") + maskAuthCodesInText(line));
            // Machine events are lines holding a JSON array; other lines are plain text and would
            // only give parse errors. The line goes on unmasked, because launch() must return the
            // address with its auth code.
            if (line.trimmed().startsWith(QLatin1Char('[')))
                readEventLine(line, *launchState);
        }
    };
    auto onStderr = [this](const QStringList &lines) {
        for (const QString &line : lines)
            print(QStringLiteral("FLUTTER STDERR: ") + maskAuthCodesInText(line));
    };
    auto feed = [this](OutputLines &lines, const QByteArray &bytes, const char *stream) {
        // Comparing the state before and after the call prints the message once for each stream,
        // not on each later read.
        const bool wasBroken = lines.hasError();
        QStringList complete = lines.feed(bytes);
        if (!wasBroken && lines.hasError())
            print(QStringLiteral("FLUTTER %1: the tool wrote text that is not UTF-8; the rest of the stream is ignored").arg(QLatin1StringView(stream)));
        return complete;
    };
    connect(process, &QProcess::readyReadStandardOutput, this, [process, stdoutLines, onStdout, feed] {
        onStdout(feed(*stdoutLines, process->readAllStandardOutput(), "STDOUT"));
    });
    connect(process, &QProcess::readyReadStandardError, this, [process, stderrLines, onStderr, feed] {
        onStderr(feed(*stderrLines, process->readAllStandardError(), "STDERR"));
    });
    connect(process, &QProcess::finished, this, [this, process, stdoutLines, stderrLines, onStdout, onStderr, feed] {
        onStdout(feed(*stdoutLines, process->readAllStandardOutput(), "STDOUT") + stdoutLines->finish());
        onStderr(feed(*stderrLines, process->readAllStandardError(), "STDERR") + stderrLines->finish());
        // A process that stop() has let go of is deleted here. One that ended by itself is still
        // tracked and is kept, because stop() will use the pointer and then delete it through
        // terminateAfterGrace().
        if (process != m_process)
            process->deleteLater();
    });
}

void FlutterToolDriver::readEventLine(const QString &line, Launch &launchState)
{
    // Filled by reference, so values read before an exception remain available after it.
    DebugPortValues values;
    std::optional<QString> problem;
    try {
        readDebugPortEvents(line, values);
    } catch (const std::exception &error) {
        // Kept for later instead of printed here, so that the values already read are applied
        // first.
        problem = QString::fromUtf8(error.what());
    }
    // A process that was stopped or replaced no longer speaks for the
    // driver. Events before a faulty one still count.
    if (&launchState == m_launch.get()) {
        // Only values present in this line are stored, so a later event without an address does
        // not erase the one found.
        if (values.wsUri)
            launchState.uri = values.wsUri;
        if (values.appId)
            m_appId = values.appId;
    }
    if (problem)
        print(QStringLiteral("JSON parse error: ") + *problem);
}

void FlutterToolDriver::stop()
{
    QProcess *process = m_process;
    // Without an app id the request cannot name the app, and the tool gets just the "q" below.
    if (process && m_appId) {
        ordered_json request = ordered_json::array();
        // For app id "abc" the tool receives an array with one object, whose method is "app.stop"
        // and whose params are {"appId": "abc"}. The newline added below ends the message.
        request.push_back({{"id", 1}, {"method", "app.stop"}, {"params", {{"appId", m_appId->toStdString()}}}});
        try {
            // A failure to build or write the request is printed and does not end the stop: "q"
            // and the grace period still follow.
            if (process->write(QByteArray::fromStdString(writeJson(request) + '\n')) < 0)
                print(QStringLiteral("Could not send app.stop: ") + process->errorString());
        } catch (const JsonWriteError &error) {
            print(QStringLiteral("Could not send app.stop: ") + QString::fromUtf8(error.what()));
        }
    }
    if (process) {
        process->write("q\n");
        terminateAfterGrace(process);
    }
    // From here on readEventLine() ignores this process, and its finished handler deletes it.
    m_process = nullptr;
    m_launch.reset();
    m_appId.reset();
}

QCoro::Task<> FlutterToolDriver::stopAndWait()
{
    constexpr std::chrono::milliseconds kCheckInterval{100};
    // Also holds processes let go of by earlier stop() calls that have not ended yet. The
    // QPointers turn null when a process is deleted during the wait, which counts as ended.
    QList<QPointer<QProcess>> started;
    for (QProcess *process : findChildren<QProcess *>())
        started.append(process);
    stop();
    const auto anyRunning = [&started] {
        return std::any_of(started.cbegin(), started.cend(), [](const QPointer<QProcess> &process) {
            return process && process->state() != QProcess::NotRunning;
        });
    };
    // The driver may be destroyed during a sleep; the loop then ends without touching its members.
    QPointer<FlutterToolDriver> self(this);
    for (std::chrono::milliseconds waited{0}; anyRunning(); waited += kCheckInterval) {
        // Twice the grace period is 10 seconds, or 100 sleeps of 100 ms: SIGTERM is due after the
        // first 5 seconds, and what still runs after the second 5 is killed.
        if (waited >= 2 * kStopGracePeriod) {
            for (const QPointer<QProcess> &process : started) {
                if (process && process->state() != QProcess::NotRunning) {
                    process->kill();
                    // Blocks for up to a second so that the killed process has ended before the
                    // caller goes on to quit.
                    process->waitForFinished(1000);
                }
            }
            co_return;
        }
        co_await m_clock.sleep(kCheckInterval);
        if (!self)
            co_return;
    }
}

void FlutterToolDriver::terminateAfterGrace(QProcess *process)
{
    // Its finished signal came while it was still tracked, so that handler did not delete it, and
    // no other signal will follow.
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // Returns without waiting. Once the process ends, by itself or by SIGTERM, its finished
    // handler deletes it, so nothing is deleted here.
    m_clock.callAfter(kStopGracePeriod, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->terminate();
    });
}

} // namespace tevra
