// demo-target: a stand-in for a Flutter app in debug mode with the companion
// package inside. It serves the VM Service on 127.0.0.1, carries out step
// commands on a small widget tree read from a JSON file, answers Flutter's
// widget inspector extensions and the screenshot calls, and shows its screen
// in a window when there is a display.
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

#include "DemoWindow.h"
#include "VmServiceServer.h"

namespace {

// Chosen before any Qt object exists: a window needs a display; without one
// (or with --no-window) the app runs headless on Qt's offscreen platform,
// which still paints the screen (fonts included) for the screenshots.
bool opensWindow(int argc, char *argv[])
{
    // Starts at 1 to skip the program name. The raw arguments are read here because the parser
    // runs only once the application object exists, so these spellings must stay in step with the
    // options main() adds.
    for (int i = 1; i < argc; ++i) {
        // The help flags count as headless too: the parser prints the help text and exits, which
        // should work without a display.
        for (const char *headless : {"--no-window", "--help", "-h", "--help-all", "-?"}) {
            if (std::strcmp(argv[i], headless) == 0)
                return false;
        }
    }
    // A variable that is set but empty counts as unset. Either one with a value is enough to go
    // on.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    // A platform the user picked wins over the display. The prefix test also matches a name with
    // parameters after it, such as "offscreen:...". A "minimal" choice ends up headless as well,
    // and main() then replaces it with "offscreen".
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return !platform.startsWith("offscreen") && !platform.startsWith("minimal");
}

// The offscreen platform asks for the runtime directory, and Qt warns where
// XDG_RUNTIME_DIR is not set (a bare CI box). The demo app printed nothing
// there before it painted headless, and the launching tool logs what it
// prints, so this one line is dropped; everything else goes through.
QtMessageHandler g_previousHandler = nullptr;

void dropRuntimeDirWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Both the type and the start of the text must match, so other warnings and the same text at
    // another level still get through.
    if (type == QtWarningMsg && message.startsWith(QLatin1StringView("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    // Null until qInstallMessageHandler has returned and main() has stored its result; a message
    // arriving before that is dropped.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Reads a whole number from 0 to limit, both ends included: with a limit of 100000, "100000"
// passes while "100001", "-1", "12x" and an empty text give nullopt.
std::optional<int> count(const QString &text, int limit)
{
    // toInt returns 0 on failure, so only this flag tells bad or overflowing text from a real "0".
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > limit)
        return std::nullopt;
    return value;
}

} // namespace

// Settles the platform first, then checks the options, loads the tree, starts the server and, with
// a display, opens the window on it. Each step can end the run with a message on stderr before the
// event loop starts.
int main(int argc, char *argv[])
{
    const bool windowed = opensWindow(argc, argv);
    if (!windowed) {
        // Must come before the application object, which picks its platform plugin while it is
        // constructed. The handler goes in at the same point so that it already sees what the
        // plugin prints.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        g_previousHandler = qInstallMessageHandler(dropRuntimeDirWarning);
    }
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("demo-target"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A demo target app that speaks the Dart VM Service protocol."));
    parser.addHelpOption();
    const QCommandLineOption treeOption(QStringLiteral("tree"), QStringLiteral("Widget tree JSON file (default: the built-in demo screen)."),
                                        QStringLiteral("file"));
    const QCommandLineOption noAuthOption(QStringLiteral("no-auth-codes"), QStringLiteral("Serve on /ws without an auth code."));
    const QCommandLineOption noPingOption(QStringLiteral("no-ping"), QStringLiteral("Do not register the ping extension."));
    const QCommandLineOption noCommandOption(QStringLiteral("no-command"), QStringLiteral("Do not register the command extension."));
    const QCommandLineOption exitWithStdinOption(QStringLiteral("exit-with-stdin"),
                                                 QStringLiteral("Quit when standard input closes (the launching tool went away)."));
    const QCommandLineOption noWindowOption(QStringLiteral("no-window"), QStringLiteral("Run headless even when a display is there."));
    const QCommandLineOption positionOption(QStringLiteral("window-position"),
                                            QStringLiteral("Where the window's top-left corner goes on the screen (default: 900,40)."),
                                            QStringLiteral("x,y"), QStringLiteral("900,40"));
    const QCommandLineOption olderFlutterOption(QStringLiteral("older-flutter"),
                                                QStringLiteral("Play an app on Flutter before 3.24: no ext.flutter.inspector.getRootWidgetTree."));
    const QCommandLineOption releaseOption(QStringLiteral("release-build"),
                                           QStringLiteral("Play a release build: no ext.flutter.inspector.* extensions, no Inspect events."));
    const QCommandLineOption fillerNodesOption(QStringLiteral("filler-nodes"),
                                               QStringLiteral("Add N keyless widgets under one Column at the end of the tree."), QStringLiteral("N"));
    const QCommandLineOption fillerDepthOption(QStringLiteral("filler-depth"),
                                               QStringLiteral("Add a chain of D nested keyless widgets ending in Text-[<'deep_leaf'>]."),
                                               QStringLiteral("D"));
    const QCommandLineOption screenshotsOption(
        QStringLiteral("screenshots"),
        QStringLiteral("Which screenshot calls answer: all (default); vm-only (ext.flutter.inspector.screenshot answers null); "
                       "none (it fails, and there is no _flutter.screenshot)."),
        QStringLiteral("all|vm-only|none"), QStringLiteral("all"));
    const QCommandLineOption screenshotDelayOption(QStringLiteral("screenshot-delay-ms"),
                                                   QStringLiteral("Answer the screenshot calls N ms late (others meanwhile)."), QStringLiteral("N"));
    parser.addOptions({treeOption, noAuthOption, noPingOption, noCommandOption, exitWithStdinOption, noWindowOption, positionOption,
                       olderFlutterOption, releaseOption, fillerNodesOption, fillerDepthOption, screenshotsOption, screenshotDelayOption});
    // Ends the process itself on --help or an unknown option, so the code below sees only
    // arguments that parsed.
    parser.process(*app);

    demo::ServerOptions options;
    // Pairs each option with the field it fills, so both share one check and one message. An
    // option not given leaves its field at the ServerOptions default.
    for (const auto &[option, target] : {std::pair{&fillerNodesOption, &options.filler.nodes}, std::pair{&fillerDepthOption, &options.filler.depth}}) {
        if (!parser.isSet(*option))
            continue;
        const auto value = count(parser.value(*option), 1000000);
        if (!value) {
            std::fprintf(stderr, "demo-target: --%s takes a whole number from 0 to 1000000\n", qPrintable(option->names().constFirst()));
            return 2;
        }
        *target = *value;
    }
    {
        // The option defaults to "all", so leaving it out takes the first branch; any other
        // unlisted word is refused.
        const QString mode = parser.value(screenshotsOption);
        if (mode == QLatin1StringView("all")) {
            options.screenshots = demo::Screenshots::All;
        } else if (mode == QLatin1StringView("vm-only")) {
            options.screenshots = demo::Screenshots::VmOnly;
        } else if (mode == QLatin1StringView("none")) {
            options.screenshots = demo::Screenshots::None;
        } else {
            std::fprintf(stderr, "demo-target: --screenshots takes all, vm-only or none\n");
            return 2;
        }
    }
    if (parser.isSet(screenshotDelayOption)) {
        const auto delay = count(parser.value(screenshotDelayOption), 600000);
        if (!delay) {
            std::fprintf(stderr, "demo-target: --screenshot-delay-ms takes a whole number from 0 to 600000\n");
            return 2;
        }
        options.screenshotDelayMs = *delay;
    }
    QPoint windowPosition;
    {
        // "900,40" splits into two parts and becomes QPoint(900, 40); spaces around a number are
        // trimmed. With any other number of parts both values are nullopt, so parts[1] is not read
        // when it does not exist. The value is checked in headless runs too.
        const QStringList parts = parser.value(positionOption).split(QLatin1Char(','));
        const auto x = parts.size() == 2 ? count(parts[0].trimmed(), 100000) : std::nullopt;
        const auto y = parts.size() == 2 ? count(parts[1].trimmed(), 100000) : std::nullopt;
        if (!x || !y) {
            std::fprintf(stderr, "demo-target: --window-position takes x,y (for example 900,40)\n");
            return 2;
        }
        windowPosition = QPoint(*x, *y);
    }

    // A path starting with ":/" names a Qt resource built into the program, so the default needs
    // no file on disk.
    QFile treeFile(parser.isSet(treeOption) ? parser.value(treeOption) : QStringLiteral(":/demo/widget_tree.json"));
    if (!treeFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "demo-target: cannot read %s: %s\n", qPrintable(treeFile.fileName()), qPrintable(treeFile.errorString()));
        return 2;
    }
    // The false turns parse exceptions off: malformed text yields a discarded value, not a throw
    // outside the try block below.
    const nlohmann::ordered_json treeJson = nlohmann::ordered_json::parse(treeFile.readAll().toStdString(), nullptr, false);
    // A default tree has no open screen, and its accessors read the top of that stack, so it must
    // be assigned from fromJson before use.
    demo::WidgetTree tree;
    try {
        tree = demo::WidgetTree::fromJson(treeJson);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "demo-target: %s: %s\n", qPrintable(treeFile.fileName()), error.what());
        return 2;
    }

    // The switches are negative and the fields positive: giving --no-ping, for instance, sets
    // pingExtension to false.
    options.authCodes = !parser.isSet(noAuthOption);
    options.pingExtension = !parser.isSet(noPingOption);
    options.commandExtension = !parser.isSet(noCommandOption);
    options.inspectorExtensions = !parser.isSet(releaseOption);
    options.rootWidgetTree = !parser.isSet(olderFlutterOption);
    // The tree is moved into the server, so the local one must not be used after this.
    demo::VmServiceServer server(std::move(tree), options);
    if (!server.listen()) {
        std::fprintf(stderr, "demo-target: cannot listen on 127.0.0.1: %s\n", qPrintable(server.errorString()));
        // Exits with 1, where the option and tree checks above return 2.
        return 1;
    }
    if (parser.isSet(exitWithStdinOption)) {
        // Fires from the event loop whenever standard input has data or has reached its end; the
        // application object owns it.
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, app.get());
        QObject::connect(input, &QSocketNotifier::activated, app.get(), [input] {
            char buffer[256];
            // The bytes are thrown away, but they have to be read or the notifier would keep
            // firing for them. A result of 0 means the other end closed, and a negative one is an
            // error; both quit.
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                // A closed input stays readable, so the notifier would fire again until the loop
                // ends.
                input->setEnabled(false);
                QCoreApplication::quit();
            }
        });
    }
    std::unique_ptr<demo::DemoWindow> window;
    if (windowed) {
        // The window is built on the server and must not outlive it.
        window = std::make_unique<demo::DemoWindow>(server);
        // A fixed place, so that on a bare X server it does not sit at (0,0)
        // under another window.
        window->setPosition(windowPosition);
        window->show();
    }
    // The same line a Dart app prints; the demo flutter tool reads it.
    std::printf("The Dart VM service is listening on %s\n", qPrintable(server.httpUri()));
    // Standard output to a pipe is buffered in full, so without the flush the reading tool could
    // wait for this line until the program exits.
    std::fflush(stdout);
    const int code = QCoreApplication::exec();
    // Destroys the window while the server and the application still exist; does nothing in a
    // headless run.
    window.reset();
    return code;
}
