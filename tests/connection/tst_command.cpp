/*
 * Checks sendCommand of the VM Service session from both sides: demo-target shows that step
 * commands have their effect on a real app, and FakeVmService shows the exact request and how odd
 * replies are treated. A test sets the peer's handler, connects a fixture's session, sends a
 * payload, and then compares the result or failure text together with the log lines. Functions
 * ending in _data fill a table, and the function of the same name runs once per row. Peers are
 * declared before the fixture, so the program is torn down while its peer still exists.
 */
#include <QTest>

#include <cmath>

#include "connection/VmServiceSession.h"
#include "ConnectionFixtures.h"

using namespace tevra;
using namespace tevra::testing;
using nlohmann::ordered_json;

namespace {

// Builds a step whose subject is found by criteria and argument. The step id is fixed, because no
// test here tells steps apart by it.
ordered_json command(const char *action, const char *elementType, const char *criteria, const char *argument,
                     ordered_json params = nullptr)
{
    ordered_json object = {{"stepId", "s1"},
                           {"action", action},
                           {"enabled", true},
                           {"subject", {{"elementType", elementType}, {"criteria", criteria}, {"argument", argument}}}};
    // Null parameters leave the member out altogether instead of sending "params": null.
    if (!params.is_null())
        object["params"] = std::move(params);
    return object;
}

// Rows whose result is itself JSON text use this, so that dump adds the inner escaping.
QString text(const ordered_json &value)
{
    return QString::fromStdString(value.dump());
}

ordered_json verifyContent(const char *key, const char *text)
{
    return command("verify", "text", "key", key, {{"condition", "hasContent"}, {"text", text}});
}

} // namespace

class CommandChannelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Step commands carried out by demo-target, each list run in order on
    // one screen.
    void demoTargetCarriesOutSteps_data()
    {
        QTest::addColumn<QList<ordered_json>>("steps");
        QTest::addColumn<QList<bool>>("outcomes");
        // A missing key must come back as an unsuccessful result, not as an exception, because the
        // test reads the result of each step.
        QTest::newRow("find by key and label") << QList<ordered_json>{command("find", "button", "key", "login_button"),
                                                                      command("find", "button", "withLabel", "Log in"),
                                                                      command("find", "button", "key", "no_such_key")}
                                               << QList<bool>{true, true, false};
        // The counter is checked before and after the tap, so a tap that reports success without
        // acting would still fail the row.
        QTest::newRow("tap changes the counter")
            << QList<ordered_json>{verifyContent("counter_text", "0"), command("tap", "button", "key", "increment_button"),
                                   verifyContent("counter_text", "1")}
            << QList<bool>{true, true, true};
        // The last false is deliberate: hasContent with an empty text reports failure on the
        // cleared field.
        QTest::newRow("enter and clear text")
            << QList<ordered_json>{command("enterText", "textField", "key", "email_field", {{"text", "a@b.c"}}),
                                   command("verify", "textField", "key", "email_field", {{"condition", "hasContent"}, {"text", "a@b.c"}}),
                                   command("clearText", "textArea", "key", "notes_area"),
                                   command("verify", "textArea", "key", "notes_area", {{"condition", "hasContent"}, {"text", ""}})}
            << QList<bool>{true, true, true, false};
        // product_30 cannot be found before the scroll and product_0 cannot be found after it,
        // which shows that the list really moved and that find sees only part of it.
        QTest::newRow("scroll until visible")
            << QList<ordered_json>{command("find", "text", "key", "product_30"),
                                   command("scroll", "listView", "untilVisible", "product_list",
                                           {{"scrollGoal", "untilVisible"}, {"distance", nullptr}, {"targetKey", "product_30"}}),
                                   command("verify", "text", "key", "product_30", {{"condition", "isVisible"}}),
                                   command("find", "text", "key", "product_0")}
            << QList<bool>{false, true, true, false};
        // After a scroll by 500, Product 15 is found and product_5 is gone, so both too short and
        // too long a movement can break the row.
        QTest::newRow("scroll by distance")
            << QList<ordered_json>{command("scroll", "listView", "byDistance", "product_list",
                                           {{"scrollGoal", "byDistance"}, {"distance", 500.0}, {"targetKey", "product_list"}}),
                                   command("find", "text", "withLabel", "Product 15"), command("find", "text", "key", "product_5")}
            << QList<bool>{true, true, false};
        // The second step checks the effect of the drop, and the third expects a drop onto
        // title_text to be refused.
        QTest::newRow("drag and drop")
            << QList<ordered_json>{command("dragAndDrop", "widget", "sourceToTarget", "drag_source -> basket",
                                           {{"sourceKey", "drag_source"}, {"targetKey", "basket"}}),
                                   verifyContent("basket", "Holds Apple"),
                                   command("dragAndDrop", "widget", "sourceToTarget", "basket -> title_text",
                                           {{"sourceKey", "basket"}, {"targetKey", "title_text"}})}
            << QList<bool>{true, true, false};
        // The same action succeeds at one point and fails at another, so the outcome has to depend
        // on the coordinates.
        QTest::newRow("tap a location") << QList<ordered_json>{command("tap", "location", "byCoordinates", "150.0,80.0", {{"x", 150.0}, {"y", 80.0}}),
                                                               command("tap", "location", "byCoordinates", "5.0,5.0", {{"x", 5.0}, {"y", 5.0}})}
                                        << QList<bool>{true, false};
    }

    void demoTargetCarriesOutSteps()
    {
        QFETCH(QList<ordered_json>, steps);
        QFETCH(QList<bool>, outcomes);
        // Each row starts its own process, so a counter or scroll position does not carry over to
        // the next row. Within a row it does, which is why the order of the steps matters.
        DemoTarget target;
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        await(session.connect(target.httpUri()));
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const ordered_json result = awaitValue(session.sendCommand(steps[i]));
            // The first wrong outcome ends the row, as later steps build on earlier ones. The
            // printed step index counts from 0.
            QVERIFY2(result["success"] == outcomes[i], qPrintable(QStringLiteral("step %1: %2").arg(i).arg(QString::fromStdString(result.dump()))));
            // An error member must be present exactly when the step failed.
            QCOMPARE(result.contains("error"), !outcomes[i]);
        }
        const QStringList logs = f.logMessages();
        // A completed command writes two lines, so the last two entries belong to the last step:
        // with 8 entries, index 6 is "Executing" and index 7 is "finished".
        QCOMPARE(logs[logs.size() - 2], QStringLiteral("DUD Ozerir: Executing command: %1").arg(QString::fromStdString(steps.last()["action"].get<std::string>())));
        QCOMPARE(logs.last(), QStringLiteral("DUD Ozerir: Command finished: %1").arg(outcomes.last() ? "SUCCESS" : "FAILURE"));
    }

    void theRequestCarriesTheCommandTextAndTheIsolate()
    {
        FakeVmService peer;
        peer.handler = [](QWebSocket &socket, const ordered_json &request) {
            // The reply is encoded twice: the outer success is the text "true", and result is a
            // string that holds another JSON object.
            FakeVmService::reply(socket, request, {{"success", "true"}, {"result", R"({"success":true})"}});
        };
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        await(session.connect(peer.wsUri()));
        const ordered_json payload = {{"action", "tap"}, {"subject", {{"argument", "k"}}}, {"x", 1.5}};
        awaitValue(session.sendCommand(payload));
        // The list also holds the requests made while connecting. The command is the last one
        // because sendCommand has already finished.
        const ordered_json &request = peer.requests().last();
        QVERIFY(request["method"] == "ext.flutter.tevra_tests.command");
        // Comparing dumps makes member order count, since ordered_json keeps insertion order. The
        // command travels as one compact string, not as a nested object.
        QCOMPARE(request["params"].dump(), ordered_json({{"command", R"({"action":"tap","subject":{"argument":"k"},"x":1.5})"},
                                                          {"isolateId", FakeVmService::kIsolateId}}).dump());
    }

    void repliesAreCheckedRowByRow_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("expectedError");
        QTest::addColumn<QString>("expectedResult");
        // Each row fills either expectedError or expectedResult; an empty expectedError means that
        // the call should return normally.
        QTest::newRow("engine error") << R"({"success":"false","error":"boom"})" << "Engine Error: boom" << "";
        QTest::newRow("engine error without text") << R"({"success":"false"})" << "Engine Error: Unknown error" << "";
        QTest::newRow("missing result") << R"({"success":"true"})" << "Missing result in success response" << "";
        // An object in result is refused even though its content would be valid, because the
        // session accepts text alone there.
        QTest::newRow("result not text") << R"({"success":"true","result":{"success":true}})"
                                         << "The target's command reply has a result that is not text" << "";
        QTest::newRow("result not json") << text({{"success", "true"}, {"result", "{nope"}})
                                         << "The target's command result is not valid JSON text" << "";
        QTest::newRow("result not an object") << R"({"success":"true","result":"[true]"})"
                                              << "The target's command result is not a JSON object" << "";
        QTest::newRow("success not boolean") << text({{"success", "true"}, {"result", R"({"success":"yes"})"}})
                                             << "The target's command result has no boolean success member" << "";
        // The outer success is a boolean here, not the text "false", so it does not count as an
        // engine error. The inner failure is returned to the caller as an ordinary result.
        QTest::newRow("boolean false is no engine error") << text({{"success", false}, {"result", R"({"success":false,"error":"hidden"})"}})
                                                          << "" << R"({"success":false,"error":"hidden"})";
        // The additional type and method members must not disturb the reading of success and
        // result.
        QTest::newRow("older extension reply") << text({{"success", "true"}, {"result", R"({"success":true})"}, {"type", "_extensionType"}, {"method", "ext.flutter.tevra_tests.command"}})
                                               << "" << R"({"success":true})";
    }

    void repliesAreCheckedRowByRow()
    {
        QFETCH(QString, reply);
        QFETCH(QString, expectedError);
        QFETCH(QString, expectedResult);
        FakeVmService peer;
        // Capturing reply by reference works because it is declared before the peer and so
        // outlives the handler.
        peer.handler = [&reply](QWebSocket &socket, const ordered_json &request) {
            FakeVmService::reply(socket, request, ordered_json::parse(reply.toStdString()));
        };
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        await(session.connect(peer.wsUri()));
        // Connecting writes log lines of its own, so later checks skip the entries counted here.
        const qsizetype logsBefore = f.logMessages().size();
        if (expectedError.isEmpty()) {
            QCOMPARE(QString::fromStdString(awaitValue(session.sendCommand({{"action", "tap"}})).dump()), expectedResult);
        } else {
            QCOMPARE(failureText(session.sendCommand({{"action", "tap"}})), expectedError);
            // A refused reply leaves the "Executing" line without a "finished" line after it.
            QCOMPARE(f.logMessages().mid(logsBefore), QStringList{QStringLiteral("DUD Ozerir: Executing command: tap")});
        }
    }

    void protocolErrorsPassThroughUnchanged()
    {
        FakeVmService peer;
        peer.handler = [](QWebSocket &socket, const ordered_json &request) {
            // Written by hand because reply() can only build a result member, and this case needs
            // a JSON-RPC error.
            socket.sendTextMessage(QString::fromStdString(
                ordered_json{{"jsonrpc", "2.0"}, {"error", {{"code", -32601}, {"message", "Method not found"}}}, {"id", request["id"]}}.dump()));
        };
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        await(session.connect(peer.wsUri()));
        QCOMPARE(failureText(session.sendCommand({{"action", "tap"}})),
                 QStringLiteral("ext.flutter.tevra_tests.command: (-32601) Method not found"));
    }

    void sendingWhileDisconnectedFailsAtOnceAndSendsNothing()
    {
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        QCOMPARE(failureText(session.sendCommand({{"action", "tap"}})), QStringLiteral("Not connected to a target app."));
        // An empty log shows that the connection check comes before the "Executing" line is
        // written.
        QVERIFY(f.logMessages().isEmpty());

        // Attached but without the extensions counts as not connected too.
        DemoTarget target({QStringLiteral("--no-ping"), QStringLiteral("--no-command")});
        QVERIFY(!failureText(session.connect(target.wsUri())).isEmpty());
        QCOMPARE(failureText(session.sendCommand({{"action", "tap"}})), QStringLiteral("Not connected to a target app."));
    }

    void logLinesNameTheActionOrNull()
    {
        FakeVmService peer;
        peer.handler = [](QWebSocket &socket, const ordered_json &request) {
            FakeVmService::reply(socket, request, {{"success", "true"}, {"result", R"({"success":false})"}});
        };
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        await(session.connect(peer.wsUri()));
        const qsizetype before = f.logMessages().size();
        // The payload has no action, so the log says null. The inner success of false is logged as
        // FAILURE, yet the call returns without throwing.
        awaitValue(session.sendCommand({{"stepId", "x"}}));
        QCOMPARE(f.logMessages().mid(before), (QStringList{QStringLiteral("DUD Ozerir: Executing command: null"),
                                                           QStringLiteral("DUD Ozerir: Command finished: FAILURE")}));
    }

    void anUnencodablePayloadIsLoggedAndFails()
    {
        FakeVmService peer;
        ConnectionFixture f;
        auto &session = f.context->vmServiceSession();
        await(session.connect(peer.wsUri()));
        const qsizetype requestsBefore = peer.requests().size();
        // The JSON library's dump would write NaN as null without complaint, so the failure has to
        // come from a check made by the session.
        const QString text = failureText(session.sendCommand({{"action", "tap"}, {"x", std::nan("")}, {"subject", {{"argument", "k"}}}}));
        QVERIFY(!text.isEmpty());
        // The logged form is not JSON: keys and texts have no quotes, and NaN stays visible, which
        // shows the reader which member was at fault.
        QCOMPARE(f.logMessages().last(), QStringLiteral("DUD Ozerir: JSON ENCODE FAILED. Payload was: {action: tap, x: NaN, subject: {argument: k}}"));
        // Gives a request sent by mistake real time to reach the peer before the counts are
        // compared.
        QTest::qWait(50);
        QCOMPARE(peer.requests().size(), requestsBefore);
    }
};

// These tests need an event loop but no windows. The moc include that follows is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(CommandChannelTest)
#include "tst_command.moc"
