// demo-target: a stand-in for a Flutter app in debug mode with the companion
// package inside. It serves the VM Service on 127.0.0.1 and carries out step
// commands on a small widget tree read from a JSON file.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

#include "VmServiceServer.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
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
    parser.addOptions({treeOption, noAuthOption, noPingOption, noCommandOption, exitWithStdinOption});
    parser.process(app);

    QFile treeFile(parser.isSet(treeOption) ? parser.value(treeOption) : QStringLiteral(":/demo/widget_tree.json"));
    if (!treeFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "demo-target: cannot read %s: %s\n", qPrintable(treeFile.fileName()), qPrintable(treeFile.errorString()));
        return 2;
    }
    const nlohmann::ordered_json treeJson = nlohmann::ordered_json::parse(treeFile.readAll().toStdString(), nullptr, false);
    demo::WidgetTree tree;
    try {
        tree = demo::WidgetTree::fromJson(treeJson);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "demo-target: %s: %s\n", qPrintable(treeFile.fileName()), error.what());
        return 2;
    }

    demo::ServerOptions options;
    options.authCodes = !parser.isSet(noAuthOption);
    options.pingExtension = !parser.isSet(noPingOption);
    options.commandExtension = !parser.isSet(noCommandOption);
    demo::VmServiceServer server(std::move(tree), options);
    if (!server.listen()) {
        std::fprintf(stderr, "demo-target: cannot listen on 127.0.0.1: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    if (parser.isSet(exitWithStdinOption)) {
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(input, &QSocketNotifier::activated, &app, [input] {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                input->setEnabled(false);
                QCoreApplication::quit();
            }
        });
    }
    // The same line a Dart app prints; the demo flutter tool reads it.
    std::printf("The Dart VM service is listening on %s\n", qPrintable(server.httpUri()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
