/*
 * Exercises the JSON-RPC client over a WebSocket, against a fake service whose handler decides
 * what goes back for a request. A typical test installs the handler, opens a client on the peer's
 * address, makes a call, then checks either the decoded result or the text of the failure. Replies
 * out of order, error replies, protocol breaches, dropped connections and failed opens are
 * covered. Slots ending in _data supply the rows that Qt Test feeds to the slot of the same name
 * without that suffix.
 */
#include <QTest>

#include "connection/JsonRpcClient.h"
#include "ConnectionFixtures.h"

using namespace tevra;
using namespace tevra::testing;
using nlohmann::ordered_json;

namespace {

// Waits for open() to finish before handing the client over, so tests can call at once. Callers
// declare the peer first; locals are destroyed in reverse order, so the client goes before the
// peer it talks to.
std::unique_ptr<JsonRpcClient> openClient(const QString &uri)
{
    auto client = std::make_unique<JsonRpcClient>();
    await(client->open(QUrl(uri)));
    return client;
}

} // namespace

class JsonRpcClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void repliesAreMatchedByIdWhateverTheirOrder()
    {
        FakeVmService peer;
        peer.answerAll = true;
        QList<ordered_json> held;
        peer.handler = [&held](QWebSocket &socket, const ordered_json &request) {
            held << request;
            // The first request stays unanswered until the second arrives, which forces both calls
            // to be in flight together.
            if (held.size() < 2)
                return;
            // Answer the second request first.
            for (int i = 1; i >= 0; --i)
                FakeVmService::reply(socket, held[i], {{"type", "Echo"}, {"method", held[i]["method"]}});
        };
        auto client = openClient(peer.wsUri());

        ordered_json first, second;
        int done = 0;
        // The captured reference lives in the lambda object, not in the coroutine frame, so
        // collect must stay a named local that outlives both tasks.
        auto collect = [&done](QCoro::Task<ordered_json> task, ordered_json &out) -> QCoro::Task<> {
            out = co_await std::move(task);
            ++done;
        };
        // QCoro tasks start eagerly, so both calls are under way before the wait below. Awaiting
        // the first before making the second would stall, since the peer answers nothing until it
        // holds two requests.
        auto a = collect(client->call(QStringLiteral("getVM")), first);
        auto b = collect(client->call(QStringLiteral("getVersion")), second);
        QTRY_COMPARE(done, 2);
        // The peer echoes each request's method, so pairing replies by arrival would leave
        // "getVersion" in first.
        QVERIFY(first["method"] == "getVM");
        QVERIFY(second["method"] == "getVersion");
        // These check the request as it was sent: ids are distinct strings, and params is an
        // object even though the call passed none.
        QVERIFY(held[0]["jsonrpc"] == "2.0");
        QVERIFY(held[0]["id"].is_string());
        QVERIFY(held[0]["id"] != held[1]["id"]);
        QVERIFY(held[0]["params"].is_object());
    }

    void errorRepliesBecomeReadableErrors_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("expected");
        // The data member here has no details, so nothing is added to the text; in the next row,
        // details follow on a second line.
        QTest::newRow("plain") << R"({"code":-32601,"message":"Method not found","data":{"request":{"method":"getVM"}}})"
                               << "getVM: (-32601) Method not found";
        QTest::newRow("details") << R"({"code":-32000,"message":"Server error","data":{"details":"Bad state: no element"}})"
                                 << "getVM: (-32000) Server error\nBad state: no element";
        QTest::newRow("malformed") << R"({"code":"x"})" << "getVM: the VM Service answered with a malformed error";
    }

    void errorRepliesBecomeReadableErrors()
    {
        QFETCH(QString, error);
        QFETCH(QString, expected);
        FakeVmService peer;
        peer.answerAll = true;
        peer.handler = [&error](QWebSocket &socket, const ordered_json &request) {
            // The request's id is copied into the reply so that it reaches the waiting call; the
            // row's text is parsed first to embed it as a JSON object, not a string.
            socket.sendTextMessage(QString::fromStdString(
                ordered_json{{"jsonrpc", "2.0"}, {"error", ordered_json::parse(error.toStdString())}, {"id", request["id"]}}.dump()));
        };
        auto client = openClient(peer.wsUri());
        QCOMPARE(failureText(client->call(QStringLiteral("getVM"))), expected);
        // An error answer is not a protocol fault: the connection stays usable.
        QVERIFY(client->isOpen());
    }

    void aPeerThatBreaksTheProtocolFailsTheCallsInFlightAndClosesTheConnection_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QString>("what");
        QTest::newRow("not json") << "{oops" << false << "a message that is not JSON";
        QTest::newRow("not an object") << "[1,2]" << false << "a message that is not a JSON object";
        QTest::newRow("binary") << "{}" << true << "a binary frame";
        QTest::newRow("unknown id") << R"({"jsonrpc":"2.0","result":{},"id":"999"})" << false << "a reply to a request it was never sent";
        // Ids are sent as strings, so a numeric one is rejected as unusable rather than looked up
        // and reported as unknown.
        QTest::newRow("number id") << R"({"jsonrpc":"2.0","result":{},"id":1})" << false << "a reply without a usable id";
        QTest::newRow("no id") << R"({"jsonrpc":"2.0","result":{}})" << false << "a reply without a usable id";
        // Sent as one frame, then as a message of many frames; neither is
        // gathered past the limit.
        const QString tooLarge = QStringLiteral("a message larger than 16 MB");
        // The frame column stays empty because the handler builds these payloads itself, choosing
        // by row tag.
        QTest::newRow("frame too large") << QString() << false << tooLarge;
        QTest::newRow("message too large") << QString() << false << tooLarge;
    }

    void aPeerThatBreaksTheProtocolFailsTheCallsInFlightAndClosesTheConnection()
    {
        QFETCH(QString, frame);
        QFETCH(bool, binary);
        QFETCH(QString, what);
        FakeVmService peer;
        peer.answerAll = true;
        const QByteArray tag = QTest::currentDataTag();
        peer.handler = [&](QWebSocket &socket, const ordered_json &) {
            // Row tags steer this branch, so renaming a "too large" row means changing it here
            // too.
            if (tag.endsWith("too large")) {
                if (tag == "frame too large")
                    socket.setOutgoingFrameSize(JsonRpcClient::kMaxMessageBytes + 1);
                socket.sendTextMessage(QString(qsizetype(JsonRpcClient::kMaxMessageBytes + 1), QLatin1Char(' ')));
            } else if (binary)
                socket.sendBinaryMessage(frame.toUtf8());
            else
                socket.sendTextMessage(frame);
        };
        auto client = openClient(peer.wsUri());
        // Holds the whole authority, host and port together, as the error text quotes it.
        const QString port = QUrl(peer.wsUri()).authority();
        QCOMPARE(failureText(client->call(QStringLiteral("getVM"))),
                 QStringLiteral("getVM: the VM Service at %1 sent %2; the connection was closed").arg(port, what));
        QVERIFY(!client->isOpen());
        // Only the call in flight reports the breach; later ones get the general disposed error.
        QCOMPARE(failureText(client->call(QStringLiteral("getVersion"))), QStringLiteral("getVersion: (-32000) Service connection disposed"));
    }

    void streamEventsFromThePeerAreIgnored()
    {
        FakeVmService peer;
        peer.answerAll = true;
        peer.handler = [](QWebSocket &socket, const ordered_json &request) {
            // The event has a method and no id, and goes out ahead of the reply, so the client
            // must pass over it and keep waiting. A result without an id, by contrast, closes the
            // connection.
            socket.sendTextMessage(R"({"jsonrpc":"2.0","method":"streamNotify","params":{"streamId":"Extension"}})");
            FakeVmService::reply(socket, request, {{"type", "Version"}, {"major", 4}});
        };
        auto client = openClient(peer.wsUri());
        QVERIFY(awaitValue(client->call(QStringLiteral("getVersion")))["major"] == 4);
    }

    void aConnectionDroppedMidCallFailsTheCallAsDisposed()
    {
        FakeVmService peer;
        peer.answerAll = true;
        // abort() drops the socket without a closing handshake, while the call is still waiting.
        peer.handler = [](QWebSocket &socket, const ordered_json &) { socket.abort(); };
        auto client = openClient(peer.wsUri());
        QCOMPARE(failureText(client->call(QStringLiteral("getVM"))), QStringLiteral("getVM: (-32000) Service connection disposed"));
        QVERIFY(!client->isOpen());
    }

    void callsAfterCloseFailAsDisposed()
    {
        FakeVmService peer;
        auto client = openClient(peer.wsUri());
        await(client->close());
        QCOMPARE(failureText(client->call(QStringLiteral("getVM"))), QStringLiteral("getVM: (-32000) Service connection disposed"));
    }

    void openingFailsWithTheHostAndTheReason_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("expected");
        const QString port = QString::number(closedPort());
        // The expected text ends at the colon because the reason after it comes from the network
        // layer; the test therefore compares only the beginning.
        QTest::newRow("refused") << QStringLiteral("ws://127.0.0.1:%1/abcdefghijk=/ws").arg(port)
                                 << QStringLiteral("Exception: Could not connect to the VM Service at 127.0.0.1:%1: ").arg(port);
        QTest::newRow("no scheme") << QStringLiteral("/ws")
                                   << QStringLiteral("Exception: \"/ws\" is not a VM Service address: it must begin with ws://, wss://, http:// or https:// and name a host");
    }

    void openingFailsWithTheHostAndTheReason()
    {
        QFETCH(QString, uri);
        QFETCH(QString, expected);
        JsonRpcClient client;
        const QString text = failureText(client.open(QUrl(uri)));
        QVERIFY2(text.startsWith(expected), qPrintable(text));
        // The auth code is a secret: it stays out of error texts.
        QVERIFY(!text.contains(QLatin1StringView("abcdefghijk=")));
    }
};

// Provides a QCoreApplication, whose event loop the sockets and waits need, without requiring a
// display.
QTEST_GUILESS_MAIN(JsonRpcClientTest)
#include "tst_rpcclient.moc"
