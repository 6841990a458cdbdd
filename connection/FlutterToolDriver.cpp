#include "connection/FlutterToolDriver.h"

#include <QFile>
#include <QMetaObject>

#include <cstdio>
#include <stdexcept>

#include "app/AppContext.h"
#include "app/settings/SettingHolders.h"
#include "connection/Completion.h"
#include "connection/ConnectionErrors.h"
#include "connection/OutputLines.h"
#include "logging/LogStore.h"
#include "model/JsonText.h"
#include "screens/NotificationSheets.h"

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

// A line of the tool's event stream that is not what the daemon protocol
// promises.
class EventFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QCoro::Task<> started(QProcess *process)
{
    Completion<bool> done;
    QObject::connect(process, &QProcess::started, process, [done]() mutable { done.resolve(true); });
    QObject::connect(process, &QProcess::errorOccurred, process, [done, process](QProcess::ProcessError error) mutable {
        if (error == QProcess::FailedToStart)
            done.reject(std::make_exception_ptr(ProcessStartError(
                QString::fromLatin1("Could not start %1: %2").arg(process->program(), process->errorString()).toStdString())));
    });
    process->start();
    co_await done;
}

QCoro::Task<> finished(QProcess *process)
{
    Completion<bool> done;
    QObject::connect(process, &QProcess::finished, process, [done]() mutable { done.resolve(true); });
    co_await done;
}

std::optional<QString> optionalText(const ordered_json &object, const char *name)
{
    const auto member = object.find(name);
    if (member == object.end() || member->is_null())
        return std::nullopt;
    if (!member->is_string())
        throw EventFormatError(QString::fromLatin1("app.debugPort's %1 is not text").arg(QLatin1String(name)).toStdString());
    return QString::fromStdString(member->get<std::string>());
}

} // namespace

struct FlutterToolDriver::Launch {
    std::optional<QString> uri;
};

FlutterToolDriver::FlutterToolDriver(AppContext &context) : m_context(context) {}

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
    std::fputs(qUtf8Printable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString FlutterToolDriver::executablePath(const QString &sdk) const
{
    // Appended as is: a path ending in "/" gives "//bin/flutter", which
    // still names the same file.
    return sdk + QStringLiteral("/bin/flutter");
}

void FlutterToolDriver::reportDeviceFailure(const QString &logMessage, const QString &title, const QString &message)
{
    m_context.holder<LogStore>().logMessage(logMessage, LogLevel::error);
    // Shown once the listing has returned, not in the middle of it.
    QMetaObject::invokeMethod(
        this, [this, title, message] { openNotificationSheet(m_context, ErrorNotification{title, message}, /*dismissible*/ false); },
        Qt::QueuedConnection);
}

QCoro::Task<QList<DeviceInfo>> FlutterToolDriver::listDevices()
{
    try {
        const std::optional<QString> &sdk = m_context.holder<FlutterSdkPath>().value();
        if (!sdk || sdk->isEmpty()) {
            reportDeviceFailure(kSdkNotSet, QStringLiteral("Flutter SDK not set"),
                                QStringLiteral("Please ensure you have the Flutter SDK path set in the settings before fetching devices."));
            co_return QList<DeviceInfo>{};
        }
        const QString path = executablePath(*sdk);
        if (!QFile::exists(path)) {
            reportDeviceFailure(QString::fromLatin1("Flutter executable not found at %1. Please ensure the SDK path is correct.").arg(path),
                                QStringLiteral("Flutter Executable not found"), QStringLiteral("Please ensure the SDK path is correct."));
            co_return QList<DeviceInfo>{};
        }

        auto process = std::make_unique<QProcess>();
        process->setProgram(path);
        process->setArguments({QStringLiteral("devices"), QStringLiteral("--machine")});
        process->setStandardInputFile(QProcess::nullDevice());
        co_await started(process.get());
        if (process->state() != QProcess::NotRunning)
            co_await finished(process.get());
        const int exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        const QString output = QString::fromLocal8Bit(process->readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(process->readAllStandardError());
        print(QString::fromLatin1("Process exit code: %1").arg(exitCode));

        if (exitCode != 0) {
            const QString text = QString::fromLatin1("Failed to get devices: %1").arg(errors);
            reportDeviceFailure(text, QStringLiteral("Process Error"), text);
            co_return QList<DeviceInfo>{};
        }
        // Banners and progress lines may come before or after the array.
        const qsizetype open = output.indexOf(QLatin1Char('['));
        const qsizetype close = output.lastIndexOf(QLatin1Char(']'));
        if (open < 0 || close < open) {
            const QString text = QString::fromLatin1("No JSON array found in stdout: %1").arg(output);
            reportDeviceFailure(text, QStringLiteral("Error Fetching Devices"), text);
            co_return QList<DeviceInfo>{};
        }
        const std::optional<ordered_json> array = parseJsonText(output.mid(open, close - open + 1).toStdString());
        if (!array || !array->is_array())
            throw std::invalid_argument("the device list is not valid JSON");
        if (array->empty()) {
            reportDeviceFailure(QStringLiteral("No devices found. Please ensure you have devices configured."), QStringLiteral("No Devices Found"),
                                QStringLiteral("Please ensure you have devices configured, have the Flutter SDK path set, and try again."));
            co_return QList<DeviceInfo>{};
        }
        QList<DeviceInfo> devices;
        for (const ordered_json &element : *array)
            devices << DeviceInfo::fromJson(element);
        co_return devices;
    } catch (...) {
        const QString text = currentErrorText();
        reportDeviceFailure(QString::fromLatin1("Failed to get devices: %1").arg(text), QStringLiteral("Error Fetching Devices"),
                            QString::fromLatin1("Error executing flutter devices: %1").arg(text));
        throw AppException(QString::fromLatin1("Error executing flutter devices: %1").arg(text));
    }
}

QCoro::Task<QString> FlutterToolDriver::launch(QString projectDir, QString deviceId)
{
    // A process still tracked would otherwise keep running out of reach.
    if (m_process)
        stop();
    try {
        const QStringList arguments{QStringLiteral("run"), QStringLiteral("--machine"), QStringLiteral("-d"), deviceId};
        const std::optional<QString> &sdk = m_context.holder<FlutterSdkPath>().value();
        if (!sdk || sdk->isEmpty())
            throw AppException(kSdkNotSet);
        const QString path = executablePath(*sdk);
        if (!QFile::exists(path))
            throw AppException(QString::fromLatin1("Flutter executable not found at %1. Please ensure the SDK path is correct.").arg(path));

        auto *process = new QProcess(this);
        process->setProgram(path);
        process->setArguments(arguments);
        process->setWorkingDirectory(projectDir);
        auto launchState = std::make_shared<Launch>();
        m_launch = launchState;
        attachOutput(process, launchState);
        try {
            co_await started(process);
        } catch (...) {
            process->deleteLater();
            throw;
        }
        m_process = process;

        for (int waits = 0;; ++waits) {
            if (launchState->uri)
                co_return *launchState->uri;
            if (waits == kPollCount)
                break;
            co_await m_context.clock().sleep(kPollInterval);
        }
        throw AppException(QStringLiteral("Timed out waiting for VM Service URI. Make sure the app is capable of running."));
    } catch (...) {
        throw AppException(QString::fromLatin1("Failed to launch application: %1").arg(currentErrorText()));
    }
}

void FlutterToolDriver::attachOutput(QProcess *process, const std::shared_ptr<Launch> &launchState)
{
    auto stdoutLines = std::make_shared<OutputLines>();
    auto stderrLines = std::make_shared<OutputLines>();
    auto onStdout = [this, launchState](const QStringList &lines) {
        for (const QString &line : lines) {
            print(QStringLiteral("FLUTTER STDOUT: ") + line);
            if (line.trimmed().startsWith(QLatin1Char('[')))
                readEventLine(line, *launchState);
        }
    };
    auto onStderr = [this](const QStringList &lines) {
        for (const QString &line : lines)
            print(QStringLiteral("FLUTTER STDERR: ") + line);
    };
    auto feed = [this](OutputLines &lines, const QByteArray &bytes, const char *stream) {
        const bool wasBroken = lines.hasError();
        QStringList complete = lines.feed(bytes);
        if (!wasBroken && lines.hasError())
            print(QString::fromLatin1("FLUTTER %1: the tool wrote text that is not UTF-8; the rest of the stream is ignored").arg(QLatin1String(stream)));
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
        if (process != m_process)
            process->deleteLater();
    });
}

void FlutterToolDriver::readEventLine(const QString &line, Launch &launchState)
{
    const std::optional<ordered_json> events = parseJsonText(line.toStdString());
    try {
        if (!events)
            throw EventFormatError("the line is not valid JSON text");
        if (!events->is_array())
            throw EventFormatError("the line is not a JSON array");
        for (const ordered_json &event : *events) {
            if (!event.is_object())
                throw EventFormatError("an event is not a JSON object");
            const auto name = event.find("event");
            if (name == event.end() || *name != "app.debugPort")
                continue;
            const auto params = event.find("params");
            if (params == event.end() || params->is_null())
                continue;
            if (!params->is_object())
                throw EventFormatError("app.debugPort's params is not an object");
            const std::optional<QString> wsUri = optionalText(*params, "wsUri");
            const std::optional<QString> appId = optionalText(*params, "appId");
            // A process that was stopped or replaced no longer speaks for
            // the driver.
            if (&launchState != m_launch.get())
                continue;
            if (wsUri)
                launchState.uri = wsUri;
            if (appId)
                m_appId = appId;
        }
    } catch (const std::exception &error) {
        print(QStringLiteral("JSON parse error: ") + QString::fromUtf8(error.what()));
    }
}

void FlutterToolDriver::stop()
{
    QProcess *process = m_process;
    if (process && m_appId) {
        ordered_json request = ordered_json::array();
        request.push_back({{"id", 1}, {"method", "app.stop"}, {"params", {{"appId", m_appId->toStdString()}}}});
        try {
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
    m_process = nullptr;
    m_launch.reset();
    m_appId.reset();
}

void FlutterToolDriver::terminateAfterGrace(QProcess *process)
{
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    m_context.clock().callAfter(kStopGracePeriod, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->terminate();
    });
}

} // namespace tevra
