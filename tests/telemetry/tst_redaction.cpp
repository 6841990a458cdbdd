/*
 * Compares the full output of redactForTelemetry() with the expected text, row by row. Three
 * replacements are pinned down: the code in a service address becomes <redacted>, the home folder
 * itself becomes ~, and a local absolute path shrinks to its last part. Other rows hold
 * look-alikes that must come back unchanged. The table passes its own home folder, so the account
 * running it does not matter; the last two tests cover the default and the root folder.
 */
#include <QDir>
#include <QTest>

#include "telemetry/TelemetryRedaction.h"

using tevra::redactForTelemetry;

class RedactionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void redactsAuthCodesHomeFolderAndPaths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Must stay equal to the folder that the test method passes as its second argument.
        const QString home = QStringLiteral("/home/alice");

        QTest::newRow("WebSocket URI")
            << "Connecting to ws://127.0.0.1:50123/AbCdEf123=/ws"
            << "Connecting to ws://127.0.0.1:50123/<redacted>/ws";
        QTest::newRow("HTTP URI as the tool prints it")
            << "The Dart VM service is listening on http://127.0.0.1:50123/AbCdEf123=/"
            << "The Dart VM service is listening on http://127.0.0.1:50123/<redacted>/";
        // No slash follows the code, so the end of the text has to close it too.
        QTest::newRow("URI at the very end") << "uri=http://127.0.0.1:50123/x-Y_z9=" << "uri=http://127.0.0.1:50123/<redacted>";
        // On a loopback host the segment after the port counts as a code even without a trailing
        // "=".
        QTest::newRow("localhost, code without padding")
            << "ws://localhost:8181/q1W2e3R4t5Y/ws" << "ws://localhost:8181/<redacted>/ws";
        QTest::newRow("IPv6 loopback") << "http://[::1]:8181/AbCd=/" << "http://[::1]:8181/<redacted>/";
        // Away from loopback it is the "=" padding that gives the code away. The public web
        // address further down has neither and stays whole.
        QTest::newRow("padded code on another host")
            << "wss://10.0.2.2:40000/Zm9vYmFy==/ws" << "wss://10.0.2.2:40000/<redacted>/ws";
        QTest::newRow("two URIs in one text")
            << "from ws://127.0.0.1:1/aa=/ws to ws://127.0.0.1:2/bb=/ws"
            << "from ws://127.0.0.1:1/<redacted>/ws to ws://127.0.0.1:2/<redacted>/ws";
        // %2F and %3D are the encoded slash and padding: AbCdEf123%3D is replaced as one piece,
        // and the encoding around it survives.
        QTest::newRow("percent-encoded in a DevTools link")
            << "http://127.0.0.1:9100/?uri=http%3A%2F%2F127.0.0.1%3A50123%2FAbCdEf123%3D%2F"
            << "http://127.0.0.1:9100/?uri=http%3A%2F%2F127.0.0.1%3A50123%2F<redacted>%2F";
        // Here "ws" itself is the segment after the port, and must not pass for an unpadded code.
        QTest::newRow("service without auth codes keeps its ws path")
            << "ws://127.0.0.1:50123/ws" << "ws://127.0.0.1:50123/ws";
        QTest::newRow("public web address is left alone")
            << "see https://docs.tevratests.com/getting-started" << "see https://docs.tevratests.com/getting-started";
        QTest::newRow("home folder alone") << "HOME is " + home << "HOME is ~";
        QTest::newRow("home folder inside a word") << "HOME=" + home + ":/bin" << "HOME=~:/bin";
        // The home folder is only the beginning of this name, and replacing it there would give
        // ~2. The text is treated as an ordinary path instead and keeps its last part.
        QTest::newRow("someone else's longer name is no home") << "HOME=/home/alice2" << "HOME=alice2";
        // A path below the home folder becomes the bare file name, not ~/sdk/bin/flutter.
        QTest::newRow("both at once")
            << "Failed to run " + home + "/sdk/bin/flutter: ws://127.0.0.1:5/k=/ws"
            << "Failed to run flutter: ws://127.0.0.1:5/<redacted>/ws";
        QTest::newRow("typed without a scheme")
            << "Manual connection to 127.0.0.1:8181/abc123=/ failed" << "Manual connection to 127.0.0.1:8181/<redacted>/ failed";
        QTest::newRow("without a scheme, localhost, unpadded")
            << "at localhost:8181/q1W2e3R4t5Y/ws" << "at localhost:8181/<redacted>/ws";
        QTest::newRow("without a scheme, padded code on another host")
            << "\"10.0.2.2:40000/Zm9vYmFy==/ws\" is not" << "\"10.0.2.2:40000/<redacted>/ws\" is not";
        QTest::newRow("without a scheme, ws path only") << "127.0.0.1:8181/ws" << "127.0.0.1:8181/ws";
        // 12:30/45 has the shape host:port/segment, but neither a loopback host nor padding.
        QTest::newRow("time of day is no address") << "at 12:30/45 left" << "at 12:30/45 left";
        QTest::newRow("plain text") << "Connection refused" << "Connection refused";

        // Local paths become their file names.
        QTest::newRow("path in the home folder, with a line") << home + "/work/app/lib/main.dart:12" << "main.dart:12";
        QTest::newRow("path in a file URI") << "file://" + home + "/app/main.dart" << "main.dart";
        QTest::newRow("a failure screenshot")
            << "Screenshot of step 2: " + home + "/.local/share/TevraTests/TevraTests/screenshots/run-1/01-Login-step-2.png"
            << "Screenshot of step 2: 01-Login-step-2.png";
        QTest::newRow("outside the home folder, then a reason")
            << "Cannot open /srv/acme/cases/login.json: Permission denied" << "Cannot open login.json: Permission denied";
        QTest::newRow("another user's folder") << "in /home/alice2/x.json" << "in x.json";
        QTest::newRow("at the end of a sentence") << "Saved to /var/tmp/report.html." << "Saved to report.html.";
        QTest::newRow("quoted") << "\"/opt/flutter/bin/flutter\" not found" << "\"flutter\" not found";
        // Nothing follows the last slash, so the folder's own name is the part to keep, and that
        // slash is dropped.
        QTest::newRow("folder with a separator after it") << "in /tmp/out/ now" << "in out now";
        QTest::newRow("two paths") << "from /a/b.json to /c/d.json" << "from b.json to d.json";
        QTest::newRow("Windows path") << "Cannot open C:\\Users\\alice\\x.json" << "Cannot open x.json";
        QTest::newRow("library of a stack frame") << "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6" << "libQt6Core.so.6";
        QTest::newRow("relative path stays") << "see docs/guide.md" << "see docs/guide.md";
        // As in the row above, the first slash directly follows a letter or digit, so no absolute
        // path begins there.
        QTest::newRow("a fraction is no path") << "step 1/2 of 3" << "step 1/2 of 3";
        QTest::newRow("path of a public address stays")
            << "GET https://example.com/feed/appcast.xml failed" << "GET https://example.com/feed/appcast.xml failed";
        QTest::newRow("empty") << "" << "";
    }

    void redactsAuthCodesHomeFolderAndPaths()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(redactForTelemetry(text, QStringLiteral("/home/alice")), expected);
    }

    void usesTheRealHomeFolderByDefault()
    {
        const QString home = QDir::homePath();
        // Root gets no ~, as the next test shows, so the comparison below could not hold there.
        if (home == QLatin1StringView("/"))
            QSKIP("The home folder is the root folder");
        QCOMPARE(redactForTelemetry(QStringLiteral("HOME=") + home), QStringLiteral("HOME=~"));
    }

    void rootAsHomeFolderIsNoHome()
    {
        // If "/" counted as a home folder, the slash in 1/2 would be at risk; it stays, while
        // /usr/lib/x is still shortened like any other path.
        QCOMPARE(redactForTelemetry(QStringLiteral("1/2 of /usr/lib/x"), QStringLiteral("/")), QStringLiteral("1/2 of x"));
    }
};

QTEST_GUILESS_MAIN(RedactionTest)
#include "tst_redaction.moc"
