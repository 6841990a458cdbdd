// A stand-in for the `flutter` tool of a Flutter SDK, for trying TevraTests
// without Flutter: `devices --machine` lists one demo device and
// `run --machine -d demo-device` starts demo-target and reports its VM
// Service address the way the real tool's machine mode does.
//
// Environment, for tests: DEMO_FLUTTER_LOG names a file that records every
// line read from standard input and every SIGTERM; DEMO_FLUTTER_HANG=1 makes
// the tool ignore app.stop and "q", like a tool stuck in a slow shutdown;
// DEMO_TARGET_ARGS holds more arguments for demo-target, split on spaces.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QUrl>
#include <QUuid>

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

constexpr char kDeviceId[] = "demo-device";
constexpr char kDeviceName[] = "Demo Device (demo-target)";

// Read end and write end of the pipe that carries SIGTERM from the handler to the event loop;
// main() opens it.
int signalPipe[2] = {-1, -1};

// Runs as a signal handler, where Qt and stdio calls are not allowed but write() is; the byte
// wakes the notifier set up in Run::start().
void onSigterm(int)
{
    const char byte = 't';
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Flushes after the line because stdout is block-buffered on a pipe, and a reader would otherwise
// wait for events already printed.
void printLine(const std::string &line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Puts the event in a one-element array on a single line, as in
// [{"event":"app.stop","params":{...}}].
void printEvent(const char *event, const ordered_json &params)
{
    printLine(ordered_json::array({{{"event", event}, {"params", params}}}).dump());
}

void record(const QString &what)
{
    const QString path = qEnvironmentVariable("DEMO_FLUTTER_LOG");
    if (path.isEmpty())
        return;
    // Opened and closed for each entry, so what is recorded is on file even if the tool is killed
    // right after.
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(what.toUtf8() + '\n');
}

int listDevices()
{
    const ordered_json devices = ordered_json::array({{
        {"name", kDeviceName},
        {"id", kDeviceId},
        {"isSupported", true},
        {"targetPlatform", "linux-x64"},
        {"emulator", false},
        {"sdk", "demo-target"},
        {"capabilities",
         {{"hotReload", false}, {"hotRestart", false}, {"screenshot", false}, {"fastStart", false}, {"flutterExit", true},
          {"hardwareRendering", false}, {"startPaused", false}}},
    }});
    printLine(devices.dump(2));
    return 0;
}

// One run of the target process. start() launches it and connects three sources: the target's
// output, standard input and the signal pipe; from then on the event loop drives the object.
// Ending it on request goes through stopApp(), which sets m_stopping so that the target's own exit
// is not reported a second time.
class Run : public QObject {
public:
    Run(QString deviceId) : m_deviceId(std::move(deviceId)), m_appId(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()) {}

    // Returns -1 once the target runs, else the exit code for main() to return;
    // QCoreApplication::exit() would do nothing here, before exec().
    int start()
    {
        printEvent("daemon.connected", {{"version", "0.6.1"}, {"pid", QCoreApplication::applicationPid()}});
        if (m_deviceId != QLatin1StringView(kDeviceId)) {
            std::fprintf(stderr, "No supported devices found with name or id matching '%s'.\n", qPrintable(m_deviceId));
            return 1;
        }
        const std::string directory = QDir::currentPath().toStdString();
        printEvent("app.start", {{"appId", m_appId}, {"deviceId", kDeviceId}, {"directory", directory}, {"supportsRestart", false},
                                 {"launchMode", "run"}, {"mode", "debug"}});
        printLine(std::string("Launching lib/main.dart on ") + kDeviceName + " in debug mode...");
        printEvent("app.progress", {{"appId", m_appId}, {"id", "0"}, {"progressId", nullptr}, {"message", "Starting demo-target..."}, {"finished", false}});

        // demo-target ends when this tool ends, however it ends: it watches
        // its standard input, which only this process holds open.
        QStringList arguments{QStringLiteral("--exit-with-stdin")};
        // Looked up in the current directory, which the target inherits, so the relative name
        // holds for both.
        if (QFileInfo::exists(QStringLiteral("widget_tree.json")))
            arguments << QStringLiteral("--tree") << QStringLiteral("widget_tree.json");
        arguments << qEnvironmentVariable("DEMO_TARGET_ARGS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString target = QCoreApplication::applicationDirPath() + QStringLiteral("/../../demo-target");
        m_target.setProgram(target);
        m_target.setArguments(arguments);
        // Errors go straight to this tool's stderr; stdout stays piped for readTarget().
        m_target.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_target, &QProcess::readyReadStandardOutput, this, [this] { readTarget(); });
        QObject::connect(&m_target, &QProcess::finished, this, [this](int code) {
            // waitForFinished() in stopApp() emits this signal too; whoever called stopApp() then
            // sets the exit code.
            if (m_stopping)
                return;
            printEvent("app.stop", {{"appId", m_appId}});
            QCoreApplication::exit(code == 0 ? 0 : 1);
        });
        m_target.start();
        if (!m_target.waitForStarted()) {
            std::fprintf(stderr, "Could not start %s: %s\n", qPrintable(target), qPrintable(m_target.errorString()));
            return 1;
        }

        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        QObject::connect(input, &QSocketNotifier::activated, this, [this, input] { readInput(input); });
        auto *terminations = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        QObject::connect(terminations, &QSocketNotifier::activated, this, [this] {
            char byte;
            [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
            record(QStringLiteral("signal SIGTERM"));
            stopApp();
            // 128 plus 15, the number of SIGTERM, is how a shell reports a process ended by that
            // signal.
            QCoreApplication::exit(143);
        });
        return -1;
    }

private:
    // Output arrives in arbitrary pieces, so it gathers in m_targetOutput and is handled up to the
    // last newline; a rest without one waits for the next call.
    void readTarget()
    {
        m_targetOutput += m_target.readAllStandardOutput();
        qsizetype end;
        while ((end = m_targetOutput.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_targetOutput.left(end)).trimmed();
            m_targetOutput.remove(0, end + 1);
            printLine(("flutter: " + line).toStdString());
            const qsizetype at = line.indexOf(QLatin1StringView("http://"));
            // m_wsUri also marks that the address was announced: later lines with an address are
            // passed on as plain output.
            if (at < 0 || !m_wsUri.empty())
                continue;
            // Takes the rest of the line as the address, so nothing may follow it there. The seven
            // characters of its scheme give way to the WebSocket scheme, and ws is appended to the
            // path.
            const QString http = line.mid(at);
            m_wsUri = (QStringLiteral("ws://") + http.mid(7) + QStringLiteral("ws")).toStdString();
            const int port = QUrl(http).port();
            printEvent("app.progress", {{"appId", m_appId}, {"id", "0"}, {"progressId", nullptr}, {"finished", true}});
            printLine("Debug service listening on " + m_wsUri);
            printEvent("app.debugPort", {{"appId", m_appId}, {"port", port}, {"wsUri", m_wsUri}, {"baseUri", "file:///demo/"}});
            printEvent("app.started", {{"appId", m_appId}});
        }
    }

    void readInput(QSocketNotifier *input)
    {
        char buffer[4096];
        // Reads the descriptor itself, since a buffered reader could hold lines the notifier would
        // not report.
        const auto got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            // Whoever drove the tool is gone: nobody could stop the app any more.
            input->setEnabled(false);
            // A closed standard input stays readable, so the notifier has to be disabled before
            // this or it would keep firing.
            quit(0);
            return;
        }
        m_input.append(buffer, got);
        qsizetype end;
        while ((end = m_input.indexOf('\n')) >= 0) {
            const QByteArray line = m_input.left(end);
            m_input.remove(0, end + 1);
            // Recorded before trimming and before any action, so ignored lines show up too.
            record(QStringLiteral("stdin ") + QString::fromUtf8(line));
            handleLine(line.trimmed());
        }
    }

    // Understands q and a one-line array of requests such as
    // [{"id":1,"method":"app.stop","params":{"appId":"..."}}]; other lines are dropped without an
    // answer.
    void handleLine(const QByteArray &line)
    {
        const bool hang = qEnvironmentVariable("DEMO_FLUTTER_HANG") == QLatin1StringView("1");
        if (line == "q") {
            if (!hang)
                quit(0);
            return;
        }
        if (!line.startsWith("[{") || !line.endsWith("}]"))
            return;
        // With exceptions off, bad JSON gives a discarded value, which is no array.
        const ordered_json requests = ordered_json::parse(line.toStdString(), nullptr, false);
        if (!requests.is_array())
            return;
        for (const ordered_json &request : requests) {
            // value() throws on anything but an object, so the type is tested first.
            if (!request.is_object() || request.value("method", "") != "app.stop")
                continue;
            const ordered_json id = request.value("id", ordered_json());
            const ordered_json params = request.value("params", ordered_json::object());
            const std::string appId = params.is_object() ? params.value("appId", "") : "";
            // A wrong app id gets its own error answer, and the remaining requests are still read.
            if (appId != m_appId) {
                printLine(ordered_json::array({{{"id", id}, {"error", "app '" + appId + "' not found"}, {"trace", ""}}}).dump());
                continue;
            }
            if (hang)
                continue;
            // Answered before quit(), which can block for three seconds while the target ends.
            printLine(ordered_json::array({{{"id", id}, {"result", true}}}).dump());
            quit(0);
            return;
        }
    }

    void stopApp()
    {
        m_stopping = true;
        if (m_target.state() != QProcess::NotRunning) {
            // SIGTERM first, and after three seconds without an exit a kill.
            m_target.terminate();
            if (!m_target.waitForFinished(3000))
                m_target.kill();
        }
    }

    void quit(int code)
    {
        stopApp();
        // Sent once the target has been told to stop and waited for; the SIGTERM path skips this
        // event.
        printEvent("app.stop", {{"appId", m_appId}});
        QCoreApplication::exit(code);
    }

    QString m_deviceId;
    std::string m_appId;
    std::string m_wsUri;
    QProcess m_target;
    QByteArray m_targetOutput;
    QByteArray m_input;
    bool m_stopping = false;
};

int usage()
{
    std::fputs("Usage: flutter devices --machine\n       flutter run --machine -d <device id>\n", stderr);
    return 64;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("devices"), QStringLiteral("--machine")})
        return listDevices();
    if (arguments.size() != 4 || arguments[0] != QLatin1StringView("run") || arguments[1] != QLatin1StringView("--machine")
        || arguments[2] != QLatin1StringView("-d"))
        return usage();

    // The pipe must exist before the handler can write to it and before Run::start() watches its
    // read end.
    if (::pipe(signalPipe) != 0)
        return 1;
    struct sigaction action = {};
    action.sa_handler = onSigterm;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);

    Run run(arguments[3]);
    if (const int failed = run.start(); failed >= 0)
        return failed;
    return QCoreApplication::exec();
}
