/*
 * Checks the VM Service session in two ways: its address handling as plain text functions, and its
 * connection life from connect through failure, replacement and disconnect. The connection tests
 * start a DemoTarget or a scripted FakeVmService, take the session from a ConnectionFixture's
 * context, and block on its asynchronous calls with await, awaitValue or failureText. They then
 * read the outcome from the session's state, its client pointer and the fixture's log lines, which
 * have to agree with each other. Functions ending in _data supply rows that the function of the
 * same name fetches by column name.
 */
#include <QSignalSpy>
#include <QTest>

#include "connection/AuthCode.h"
#include "connection/JsonRpcClient.h"
#include "connection/VmServiceSession.h"
#include "ConnectionFixtures.h"

using namespace tevra;
using namespace tevra::testing;
using nlohmann::ordered_json;

namespace {

// Taken from the session's own constant, since the same sentence is expected as the thrown text,
// as lastError and inside the log line.
const QString kNotFound = QString::fromLatin1(VmServiceSession::kExtensionsNotFound);

// The isolate ids demo-target lists, in its order.
QStringList isolateIds(const QString &wsUri)
{
    // A second client, separate from the session under test, so the expected ids come from the
    // target itself. It gets the ws form because nothing normalises the address on this path.
    JsonRpcClient client;
    await(client.open(QUrl(wsUri)));
    const ordered_json vm = awaitValue(client.call(QStringLiteral("getVM")));
    QStringList ids;
    // A const json object cannot insert a missing key, so indexing here relies on the reply having
    // an isolates list.
    for (const auto &isolate : vm["isolates"])
        ids << QString::fromStdString(isolate["id"].get<std::string>());
    return ids;
}

} // namespace

// Slots share no state: those that connect build their own peer, fixture and session, so one can
// be run alone or moved without affecting the others.
class VmServiceSessionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows pin two steps. A leading lowercase http becomes ws, which also turns https into
    // wss, and the ending /ws is added unless it is there already, without doubling a trailing
    // slash.
    void addressesAreNormalised_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("http with slash") << "http://127.0.0.1:50860/1RA6SQuvi1s=/" << "ws://127.0.0.1:50860/1RA6SQuvi1s=/ws";
        QTest::newRow("https without slash") << "https://host:8181/abc=" << "wss://host:8181/abc=/ws";
        QTest::newRow("already ws") << "ws://127.0.0.1:50860/1RA6SQuvi1s=/ws" << "ws://127.0.0.1:50860/1RA6SQuvi1s=/ws";
        QTest::newRow("http ending in ws") << "http://127.0.0.1:1/ws" << "ws://127.0.0.1:1/ws";
        // An empty address still gets the ending, which is why the failing connect further down
        // quotes "/ws" in its message.
        QTest::newRow("empty") << "" << "/ws";
        // The scheme is matched by case, so HTTP stays as it is and only the ending is added.
        QTest::newRow("capital scheme") << "HTTP://127.0.0.1:1/abc=/" << "HTTP://127.0.0.1:1/abc=/ws";
        QTest::newRow("no scheme") << "127.0.0.1:1" << "127.0.0.1:1/ws";
        QTest::newRow("ws without ending") << "ws://127.0.0.1:1/abc=" << "ws://127.0.0.1:1/abc=/ws";
    }

    void addressesAreNormalised()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(VmServiceSession::normalizeAddress(address), expected);
    }

    // The mask is four asterisks whatever the length of the code, and everything around it stays.
    // A path that is only /ws holds no code and is shown unchanged.
    void logsNeverShowTheAuthCode_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        QTest::newRow("http") << "http://127.0.0.1:50860/1RA6SQuvi1s=/" << "http://127.0.0.1:50860/****/";
        QTest::newRow("ws") << "ws://127.0.0.1:50860/1RA6SQuvi1s=/ws" << "ws://127.0.0.1:50860/****/ws";
        QTest::newRow("without trailing slash") << "https://host:8181/abc=" << "https://host:8181/****";
        QTest::newRow("no auth code") << "ws://127.0.0.1:1/ws" << "ws://127.0.0.1:1/ws";
        QTest::newRow("bare host") << "127.0.0.1:1" << "127.0.0.1:1";
        QTest::newRow("no scheme") << "127.0.0.1:8181/abc123=/" << "127.0.0.1:8181/****/";
        QTest::newRow("no scheme, ws path only") << "127.0.0.1:8181/ws" << "127.0.0.1:8181/ws";
        QTest::newRow("query and fragment") << "http://h:1/abc=/?q=1#f" << "http://h:1/****/?q=1#f";
        // The code ends at the question mark here, with no slash in between to mark its end.
        QTest::newRow("code right before a query") << "ws://h:1/abc=?q=1" << "ws://h:1/****?q=1";
        // The code belongs to a second address inside the fragment of the first one, so masking
        // only the first path segment of the outer address would leave it readable.
        QTest::newRow("nested in a DevTools link")
            << "http://127.0.0.1:9100/#/?uri=ws://127.0.0.1:8181/abc=/ws"
            << "http://127.0.0.1:9100/#/?uri=ws://127.0.0.1:8181/****/ws";
    }

    void logsNeverShowTheAuthCode()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QCOMPARE(VmServiceSession::addressForLog(address), shown);
    }

    // These rows go through maskAuthCodesInText, which gets a whole line of output and has to find
    // addresses in the middle of sentences and JSON strings, leaving quotes and brackets intact.
    void toolOutputLinesKeepTheirTextButNotTheCode_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("service address")
            << "A Dart VM Service on Linux is available at: http://127.0.0.1:40371/fXC2mtdQ1Ok=/"
            << "A Dart VM Service on Linux is available at: http://127.0.0.1:40371/****/";
        QTest::newRow("event line")
            << R"([{"event":"app.debugPort","params":{"port":1,"wsUri":"ws://127.0.0.1:1/Ab9=/ws"}}])"
            << R"([{"event":"app.debugPort","params":{"port":1,"wsUri":"ws://127.0.0.1:1/****/ws"}}])";
        QTest::newRow("paths are not addresses")
            << "Launching lib/main.dart on Linux in debug mode..." << "Launching lib/main.dart on Linux in debug mode...";
        // The path opens the line, where addressForLog would accept an address without a scheme.
        // In running text it must stay as it is.
        QTest::newRow("a path first") << "lib/main.dart:12: error" << "lib/main.dart:12: error";
        QTest::newRow("service without codes") << "at ws://127.0.0.1:1/ws" << "at ws://127.0.0.1:1/ws";
    }

    void toolOutputLinesKeepTheirTextButNotTheCode()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QCOMPARE(maskAuthCodesInText(line), shown);
    }

    // No row removes both extensions: either one is enough to make an isolate the right one.
    void connectsToTheFirstIsolateThatCarriesTheExtensions_data()
    {
        QTest::addColumn<QStringList>("targetArguments");
        QTest::newRow("both extensions") << QStringList{};
        QTest::newRow("command only") << QStringList{QStringLiteral("--no-ping")};
        QTest::newRow("ping only") << QStringList{QStringLiteral("--no-command")};
    }

    void connectsToTheFirstIsolateThatCarriesTheExtensions()
    {
        QFETCH(QStringList, targetArguments);
        DemoTarget target(targetArguments);
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        // Created before connect so that no change made during the connect is missed.
        QSignalSpy changed(&session, &VmServiceSession::stateChanged);

        // The tool prints the http form; the session turns it into ws.
        await(session.connect(target.httpUri()));

        const QStringList ids = isolateIds(target.wsUri());
        QCOMPARE(ids.size(), 2);
        // The session has to pass over ids[0] and settle on the second isolate. One that simply
        // took the first in the list would fail here.
        QCOMPARE(session.isolateId(), ids[1]);
        QVERIFY(session.state().connected);
        QCOMPARE(session.state().isolateId, ids[1]);
        QCOMPARE(session.state().messages, QStringList{QStringLiteral("Engine initialized.")});
        QVERIFY(session.client() && session.client()->isOpen());
        // The whole connect shows up as one change, not one for each step on the way.
        QCOMPARE(changed.count(), 1);
        // The log names the address in the http form that was passed in, with its code masked, not
        // the ws form the session derives from it.
        QCOMPARE(f.logMessages(), (QStringList{
                                      QStringLiteral("DUD Ozerir: Connecting to Target App at %1...")
                                          .arg(VmServiceSession::addressForLog(target.httpUri())),
                                      QStringLiteral("DUD Ozerir: Connected to UI Isolate: %1").arg(ids[1]),
                                  }));
        QCOMPARE(f.context->logStore().history().front().effectiveLevel(), LogLevel::info);
    }

    void aTargetWithoutTheExtensionsFailsWithTheNotFoundSentence()
    {
        DemoTarget target({QStringLiteral("--no-ping"), QStringLiteral("--no-command")});
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        QCOMPARE(failureText(session.connect(target.wsUri())), kNotFound);
        QCOMPARE(f.logMessages().last(), QStringLiteral("DUD Ozerir: Connection failed: ") + kNotFound);
        QCOMPARE(session.state().lastError, kNotFound);
        QVERIFY(!session.state().connected);
        // Attached but not ready: the client stays, no isolate.
        QVERIFY(session.client());
        QVERIFY(!session.isolateId());
    }

    void unreachableAddressesFailAndAreRecorded_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expectedStart");
        // Picked while the rows are built, because both the address and the expected message
        // contain the port.
        const QString port = QString::number(closedPort());
        QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/abc=/").arg(port)
                                 << QStringLiteral("Exception: Could not connect to the VM Service at 127.0.0.1:%1: ").arg(port);
        QTest::newRow("empty") << QString() << QStringLiteral("Exception: \"/ws\" is not a VM Service address");
    }

    void unreachableAddressesFailAndAreRecorded()
    {
        QFETCH(QString, address);
        QFETCH(QString, expectedStart);
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        const QString text = failureText(session.connect(address));
        // Only the start is compared. What follows the address in the message is left open.
        QVERIFY2(text.startsWith(expectedStart), qPrintable(text));
        QCOMPARE(session.state().lastError, text);
        QCOMPARE(f.logMessages().last(), QStringLiteral("DUD Ozerir: Connection failed: ") + text);
        // A connection that never opened leaves no client, unlike a target without the extensions,
        // where the client stays.
        QVERIFY(!session.client());
    }

    void aWrongAuthCodeIsRefused()
    {
        DemoTarget target;
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        const QString port = QUrl(target.httpUri()).authority();
        const QString text = failureText(session.connect(QStringLiteral("http://%1/AAAAAAAAAAA=/").arg(port)));
        QVERIFY2(text.startsWith(QStringLiteral("Exception: Could not connect to the VM Service at %1: ").arg(port)), qPrintable(text));
        // 403 is the HTTP status for a forbidden request: the refusal comes while the WebSocket is
        // being opened, so it is reported as a failed connection and not as a failed call.
        QVERIFY(text.contains(QLatin1StringView("403")));
    }

    void badPeerRepliesFailTheConnectAndALaterConnectWorks_data()
    {
        QTest::addColumn<QString>("getVmReply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no isolate list") << R"({"type":"VM"})" << "The VM Service's getVM reply has no isolate list";
        QTest::newRow("isolate without id") << R"({"type":"VM","isolates":[{"name":"main"}]})"
                                            << "The VM Service listed an isolate without an id";
        // Valid JSON that is a string and not an object has to end in the same sentence as an
        // object without the list.
        QTest::newRow("not an object") << R"("VM")" << "The VM Service's getVM reply has no isolate list";
    }

    void badPeerRepliesFailTheConnectAndALaterConnectWorks()
    {
        QFETCH(QString, getVmReply);
        QFETCH(QString, expected);
        FakeVmService peer;
        peer.answerAll = true;
        // The same result goes out whatever is asked. The captured reference stays valid because
        // getVmReply is declared before peer and so outlives it.
        peer.handler = [&getVmReply](QWebSocket &socket, const ordered_json &request) {
            FakeVmService::reply(socket, request, ordered_json::parse(getVmReply.toStdString()));
        };
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        QCOMPARE(failureText(session.connect(peer.wsUri())), expected);

        // The same session now meets a working target, which shows that the rejected reply left
        // nothing behind that blocks a new connect.
        DemoTarget target;
        await(session.connect(target.wsUri()));
        QVERIFY(session.state().connected);
        // A successful connect does not clear lastError, so it still holds the text of the failure
        // before it.
        QCOMPARE(session.state().lastError, expected);
    }

    void aCollectedIsolateCountsAsOneWithoutExtensions()
    {
        FakeVmService peer;
        peer.answerAll = true;
        // The VM Service answers with a Sentinel, a normal result and not an error, when an
        // isolate is gone. The session has to read it as an isolate without extensions and go on
        // to isolates/2.
        peer.handler = [](QWebSocket &socket, const ordered_json &request) {
            if (request["method"] == "getVM")
                FakeVmService::reply(socket, request, {{"type", "VM"}, {"isolates", {{{"id", "isolates/1"}}, {{"id", "isolates/2"}}}}});
            else if (request["params"]["isolateId"] == "isolates/1")
                FakeVmService::reply(socket, request, {{"type", "Sentinel"}, {"kind", "Collected"}});
            else
                FakeVmService::reply(socket, request, {{"type", "Isolate"}, {"extensionRPCs", {"ext.flutter.tevra_tests.ping"}}});
        };
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        await(session.connect(peer.wsUri()));
        QCOMPARE(session.isolateId(), QStringLiteral("isolates/2"));
        // One request at a time, in order.
        QCOMPARE(peer.requests().size(), 3);
        // The three requests are getVM and one isolate query for each id, so index 1 is the query
        // for isolates/1.
        QVERIFY(peer.requests()[1]["params"] == (ordered_json{{"isolateId", "isolates/1"}}));
    }

    void disconnectReturnsToIdleAndKeepsTheLastError()
    {
        DemoTarget target;
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        // Fails on purpose first, so that there is a lastError for the later steps to keep.
        QVERIFY(!failureText(session.connect(QStringLiteral("http://127.0.0.1:%1/x=/").arg(closedPort()))).isEmpty());
        await(session.connect(target.wsUri()));
        const auto lastError = session.state().lastError;
        QVERIFY(lastError);

        await(session.disconnect());
        QVERIFY(!session.state().connected);
        QVERIFY(!session.state().isolateId);
        QCOMPARE(session.state().lastError, lastError);
        QVERIFY(!session.client());
        QVERIFY(!session.isolateId());
        // Only the last two entries are compared, because the failed and the successful connect
        // have logged before them.
        QCOMPARE(f.logMessages().mid(f.logMessages().size() - 2),
                 (QStringList{QStringLiteral("DUD Ozerir: Disconnecting from target app..."), QStringLiteral("DUD Ozerir: Disconnected.")}));

        // A later connect works.
        await(session.connect(target.wsUri()));
        QVERIFY(session.state().connected);
    }

    void aNewConnectClosesTheConnectionItReplaces()
    {
        FakeVmService first;
        FakeVmService second;
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        await(session.connect(first.wsUri()));
        // A QPointer becomes null when its object is deleted, which is how the test can see the
        // old client go.
        QPointer<JsonRpcClient> old = session.client();
        await(session.connect(second.wsUri()));
        QVERIFY(session.client() != old);
        // The old client may be deleted only after connect has finished, so this keeps the event
        // loop running until the pointer is null.
        QTRY_VERIFY(!old);
        QVERIFY(session.client()->isOpen());
    }

    // With no client there is nothing to leave, so the "Disconnecting" line that comes before this
    // one after a real connection is absent.
    void disconnectWithoutAConnectionOnlyLogsDisconnected()
    {
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        await(session.disconnect());
        QCOMPARE(f.logMessages(), QStringList{QStringLiteral("DUD Ozerir: Disconnected.")});
    }

    void theTargetGoingAwayFailsLaterCallsAsDisposed()
    {
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        {
            // The inner block ends the target while the fixture and its session live on.
            DemoTarget target;
            await(session.connect(target.wsUri()));
        }
        // The session keeps its client after the peer is gone, merely closed, so the pointer can
        // still be used. The closing arrives through the event loop, hence the retry.
        QTRY_VERIFY(!session.client()->isOpen());
        const QString text = failureText(session.sendCommand({{"action", "find"}}));
        QCOMPARE(text, QStringLiteral("ext.flutter.tevra_tests.command: (-32000) Service connection disposed"));
    }
};

// Runs with a core application only: the sockets need an event loop but no display. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(VmServiceSessionTest)
#include "tst_session.moc"
