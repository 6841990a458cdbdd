#include <QDir>
#include <QTest>

#include "telemetry/TelemetryRedaction.h"

using tevra::redactForTelemetry;

class RedactionTest : public QObject {
    Q_OBJECT
private slots:
    void redactsAuthCodesAndHomeFolder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString home = QStringLiteral("/home/alice");

        QTest::newRow("WebSocket URI")
            << "Connecting to ws://127.0.0.1:50123/AbCdEf123=/ws"
            << "Connecting to ws://127.0.0.1:50123/<redacted>/ws";
        QTest::newRow("HTTP URI as the tool prints it")
            << "The Dart VM service is listening on http://127.0.0.1:50123/AbCdEf123=/"
            << "The Dart VM service is listening on http://127.0.0.1:50123/<redacted>/";
        QTest::newRow("URI at the very end") << "uri=http://127.0.0.1:50123/x-Y_z9=" << "uri=http://127.0.0.1:50123/<redacted>";
        QTest::newRow("localhost, code without padding")
            << "ws://localhost:8181/q1W2e3R4t5Y/ws" << "ws://localhost:8181/<redacted>/ws";
        QTest::newRow("IPv6 loopback") << "http://[::1]:8181/AbCd=/" << "http://[::1]:8181/<redacted>/";
        QTest::newRow("padded code on another host")
            << "wss://10.0.2.2:40000/Zm9vYmFy==/ws" << "wss://10.0.2.2:40000/<redacted>/ws";
        QTest::newRow("two URIs in one text")
            << "from ws://127.0.0.1:1/aa=/ws to ws://127.0.0.1:2/bb=/ws"
            << "from ws://127.0.0.1:1/<redacted>/ws to ws://127.0.0.1:2/<redacted>/ws";
        QTest::newRow("percent-encoded in a DevTools link")
            << "http://127.0.0.1:9100/?uri=http%3A%2F%2F127.0.0.1%3A50123%2FAbCdEf123%3D%2F"
            << "http://127.0.0.1:9100/?uri=http%3A%2F%2F127.0.0.1%3A50123%2F<redacted>%2F";
        QTest::newRow("service without auth codes keeps its ws path")
            << "ws://127.0.0.1:50123/ws" << "ws://127.0.0.1:50123/ws";
        QTest::newRow("public web address is left alone")
            << "see https://docs.tevratests.com/getting-started" << "see https://docs.tevratests.com/getting-started";
        QTest::newRow("home folder") << home + "/work/app/lib/main.dart:12" << "~/work/app/lib/main.dart:12";
        QTest::newRow("home folder alone") << "HOME is " + home << "HOME is ~";
        QTest::newRow("home folder inside a file URI") << "file://" + home + "/app/main.dart" << "file://~/app/main.dart";
        QTest::newRow("someone else's longer name stays") << "/home/alice2/x" << "/home/alice2/x";
        QTest::newRow("same name deeper in a path stays") << "/srv/home/alice/x" << "/srv/home/alice/x";
        QTest::newRow("both at once")
            << "Failed to run " + home + "/sdk/bin/flutter: ws://127.0.0.1:5/k=/ws"
            << "Failed to run ~/sdk/bin/flutter: ws://127.0.0.1:5/<redacted>/ws";
        QTest::newRow("typed without a scheme")
            << "Manual connection to 127.0.0.1:8181/abc123=/ failed" << "Manual connection to 127.0.0.1:8181/<redacted>/ failed";
        QTest::newRow("without a scheme, localhost, unpadded")
            << "at localhost:8181/q1W2e3R4t5Y/ws" << "at localhost:8181/<redacted>/ws";
        QTest::newRow("without a scheme, padded code on another host")
            << "\"10.0.2.2:40000/Zm9vYmFy==/ws\" is not" << "\"10.0.2.2:40000/<redacted>/ws\" is not";
        QTest::newRow("without a scheme, ws path only") << "127.0.0.1:8181/ws" << "127.0.0.1:8181/ws";
        QTest::newRow("time of day is no address") << "at 12:30/45 left" << "at 12:30/45 left";
        QTest::newRow("plain text") << "Connection refused" << "Connection refused";
        QTest::newRow("empty") << "" << "";
    }

    void redactsAuthCodesAndHomeFolder()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(redactForTelemetry(text, QStringLiteral("/home/alice")), expected);
    }

    void usesTheRealHomeFolderByDefault()
    {
        const QString home = QDir::homePath();
        if (home == QLatin1String("/"))
            QSKIP("The home folder is the root folder");
        QCOMPARE(redactForTelemetry(home + QStringLiteral("/project/test.dart")), QStringLiteral("~/project/test.dart"));
    }

    void rootAsHomeFolderRedactsNothing()
    {
        QCOMPARE(redactForTelemetry(QStringLiteral("/usr/lib/x"), QStringLiteral("/")), QStringLiteral("/usr/lib/x"));
    }
};

QTEST_GUILESS_MAIN(RedactionTest)
#include "tst_redaction.moc"
