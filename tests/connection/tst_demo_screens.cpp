// demo-target's second screen and its select mode, straight over its
// WebSocket: "Log in" with an e-mail opens the welcome screen, commands and
// the widget inspector follow the screen shown, "Back" returns to the home
// screen as it was left, the inspector's select mode takes the pointer events
// of steps as it takes a click, and a text field's controller shows its value.
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <map>
#include <set>

#include "ConnectionFixtures.h"

using namespace tevra::testing;
using nlohmann::ordered_json;

namespace {

constexpr char kCommand[] = "ext.flutter.tevra_tests.command";
constexpr char kInspector[] = "ext.flutter.inspector.";

// A step command as the app sends it.
ordered_json command(const char *action, const char *elementType, const char *criteria, const std::string &argument,
                     ordered_json params = ordered_json::object())
{
    return {{"stepId", "s1"},
            {"action", action},
            {"enabled", true},
            {"subject", {{"elementType", elementType}, {"criteria", criteria}, {"argument", argument}}},
            {"params", std::move(params)}};
}

ordered_json tapKey(const std::string &key)
{
    return command("tap", "button", "key", key);
}

ordered_json find(const std::string &key)
{
    return command("find", "text", "key", key);
}

ordered_json verifyContent(const std::string &key, const std::string &text)
{
    return command("verify", "text", "key", key, {{"condition", "hasContent"}, {"text", text}});
}

ordered_json enterEmail(const std::string &text)
{
    return command("enterText", "textField", "key", "email_field", {{"text", text}});
}

ordered_json scrollUntilVisible(const std::string &list, const std::string &item)
{
    return command("scroll", "listView", "untilVisible", list, {{"scrollGoal", "untilVisible"}, {"distance", nullptr}, {"targetKey", item}});
}

ordered_json scrollBy(const std::string &list, double distance)
{
    return command("scroll", "listView", "byDistance", list, {{"scrollGoal", "byDistance"}, {"distance", distance}, {"targetKey", list}});
}

// A raw JSON-RPC client on demo-target's VM Service: answers are kept by id,
// stream events in the order they came.
class Peer {
public:
    explicit Peer(const QStringList &arguments = {}) : m_target(arguments + QStringList{QStringLiteral("--no-window")})
    {
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            ordered_json message = ordered_json::parse(text.toStdString());
            if (message.contains("id"))
                m_replies[message["id"].get<int>()] = message;
            else if (message.value("method", "") == "streamNotify")
                m_events.push_back(message["params"]["event"]);
        });
        m_socket.open(QUrl(m_target.wsUri()));
        if (!QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 10000))
            qFatal("no WebSocket to demo-target");
        const ordered_json vm = call("getVM");
        for (const auto &isolate : vm["result"]["isolates"]) {
            if (isolate["name"] == "main")
                m_uiIsolate = isolate["id"];
        }
    }

    ordered_json call(const std::string &method, ordered_json params = ordered_json::object())
    {
        const int id = m_nextId++;
        m_socket.sendTextMessage(QString::fromStdString(ordered_json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump()));
        if (!QTest::qWaitFor([&] { return m_replies.contains(id); }, 10000))
            return nullptr;
        return m_replies.at(id);
    }
    // A call on the UI isolate: the whole answer, {"result": ...} or {"error": ...}.
    ordered_json onUiIsolate(const std::string &method, ordered_json params)
    {
        params["isolateId"] = m_uiIsolate;
        return call(method, std::move(params));
    }
    // The map an extension's callback made (the VM adds type and method).
    ordered_json extension(const std::string &method, ordered_json params) { return onUiIsolate(method, std::move(params))["result"]; }
    ordered_json inspector(const std::string &name, ordered_json params) { return extension(kInspector + name, std::move(params))["result"]; }

    // A step: "" when it passed, else why it failed.
    QString step(const ordered_json &stepCommand)
    {
        const ordered_json answer = extension(kCommand, {{"command", stepCommand.dump()}});
        if (!answer.is_object() || answer.value("success", "") != "true")
            return QStringLiteral("(no answer from the companion)");
        const ordered_json result = ordered_json::parse(answer["result"].get<std::string>());
        if (result.value("success", false))
            return {};
        return QString::fromStdString(result.value("error", std::string("(failed without a reason)")));
    }

    void logIn(const std::string &email)
    {
        QCOMPARE(step(enterEmail(email)), QString());
        QCOMPARE(step(tapKey("login_button")), QString());
        QCOMPARE(step(find("greeting_text")), QString());
    }

    // The summary tree's Column (the screen's widgets) in group `group`.
    ordered_json column(const std::string &group)
    {
        ordered_json node = inspector("getRootWidgetSummaryTree", {{"objectGroup", group}});
        while (node.is_object() && node["description"] != "Column")
            node = node["children"][0];
        return node;
    }

    // The valueId of the element described so in the full tree, "" when none is.
    std::string idOf(const std::string &description, const std::string &group)
    {
        std::vector<ordered_json> pending{
            inspector("getRootWidgetTree", {{"groupName", group}, {"isSummaryTree", "false"}, {"withPreviews", "false"}})};
        while (!pending.empty()) {
            ordered_json node = pending.back();
            pending.pop_back();
            if (node["description"] == description)
                return node["valueId"];
            for (const auto &child : node.value("children", ordered_json::array()))
                pending.push_back(child);
        }
        return {};
    }

    // The controller property of the e-mail field's element in group "fields".
    ordered_json emailController()
    {
        const ordered_json properties = inspector("getProperties", {{"arg", idOf("TextField-[<'email_field'>]", "fields")}, {"objectGroup", "fields"}});
        for (const auto &property : properties) {
            if (property["name"] == "controller")
                return property;
        }
        return nullptr;
    }

    QImage vmScreenshot()
    {
        const QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(call("_flutter.screenshot")["result"]["screenshot"].get<std::string>()));
        return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
    }

    const std::vector<ordered_json> &events() const { return m_events; }

private:
    DemoTarget m_target;
    QWebSocket m_socket;
    std::string m_uiIsolate;
    int m_nextId = 1;
    std::map<int, ordered_json> m_replies;
    std::vector<ordered_json> m_events;
};

QString text(const ordered_json &value)
{
    return QString::fromStdString(value.dump());
}

// The descriptions of a summary node's children.
QStringList descriptions(const ordered_json &node)
{
    QStringList list;
    for (const auto &child : node.value("children", ordered_json::array()))
        list << QString::fromStdString(child["description"].get<std::string>());
    return list;
}

// Every valueId in a tree.
std::set<std::string> valueIds(const ordered_json &node)
{
    std::set<std::string> ids{node["valueId"].get<std::string>()};
    for (const auto &child : node.value("children", ordered_json::array())) {
        const auto below = valueIds(child);
        ids.insert(below.begin(), below.end());
    }
    return ids;
}

// The Inspect events a client got, as the class of what they name.
QStringList inspected(const std::vector<ordered_json> &events)
{
    QStringList classes;
    for (const auto &event : events) {
        if (event["kind"] == "Inspect")
            classes << QString::fromStdString(event["inspectee"]["class"]["name"].get<std::string>());
    }
    return classes;
}

// The colour demo-target paints a button with.
bool isButtonFill(QRgb pixel)
{
    const QColor colour = QColor::fromRgba(pixel);
    return qAbs(colour.red() - 0xe8) <= 2 && qAbs(colour.green() - 0xde) <= 2 && qAbs(colour.blue() - 0xf8) <= 2;
}

} // namespace

class DemoScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "Log in" opens the welcome screen only while the e-mail field holds
    // text; the tap passes either way, as a real tap does.
    void logInOpensTheWelcomeScreenWithAnEmail_data()
    {
        QTest::addColumn<QList<ordered_json>>("before");
        QTest::addColumn<ordered_json>("tap");
        QTest::addColumn<QString>("greeting"); // "" when the home screen stays
        const ordered_json byKey = tapKey("login_button");
        QTest::newRow("no e-mail") << QList<ordered_json>{} << byKey << QString();
        QTest::newRow("e-mail entered, then cleared")
            << QList<ordered_json>{enterEmail("a@b.c"), command("clearText", "textField", "key", "email_field")} << byKey << QString();
        QTest::newRow("e-mail entered") << QList<ordered_json>{enterEmail("a@b.c")} << byKey << QStringLiteral("Welcome, a@b.c");
        QTest::newRow("e-mail entered, tap by label") << QList<ordered_json>{enterEmail("ada@example.com")}
                                                      << command("tap", "button", "withLabel", "Log in") << QStringLiteral("Welcome, ada@example.com");
    }
    void logInOpensTheWelcomeScreenWithAnEmail()
    {
        QFETCH(QList<ordered_json>, before);
        QFETCH(ordered_json, tap);
        QFETCH(QString, greeting);
        Peer peer;
        for (const ordered_json &step : before)
            QCOMPARE(peer.step(step), QString());
        QCOMPARE(peer.step(tap), QString());
        if (greeting.isEmpty()) {
            QCOMPARE(peer.step(verifyContent("title_text", "Demo Shop")), QString());
            QCOMPARE(peer.step(find("greeting_text")), QStringLiteral("No widget matches \"greeting_text\""));
        } else {
            QCOMPARE(peer.step(verifyContent("greeting_text", greeting.toStdString())), QString());
            QCOMPARE(peer.step(find("title_text")), QStringLiteral("No widget matches \"title_text\""));
        }
    }

    // On the welcome screen steps reach its widgets and none of the home
    // screen's: each list runs in order after logging in as a@b.c.
    void stepsActOnTheScreenShown_data()
    {
        QTest::addColumn<QList<ordered_json>>("steps");
        QTest::addColumn<QStringList>("failures"); // "" for a step that passes
        QTest::newRow("the greeting") << QList<ordered_json>{verifyContent("greeting_text", "Welcome, a@b.c"),
                                                             command("find", "text", "withLabel", "Greeting"),
                                                             verifyContent("greeting_text", "Welcome, {email_field}")}
                                      << QStringList{{}, {}, QStringLiteral("\"greeting_text\" shows \"Welcome, a@b.c\", not \"Welcome, {email_field}\"")};
        QTest::newRow("the home screen's keys are gone")
            << QList<ordered_json>{find("login_button"), tapKey("increment_button"), enterEmail("b@c.d"),
                                   command("find", "button", "withLabel", "Log in"), scrollUntilVisible("product_list", "product_30")}
            << QStringList{QStringLiteral("No widget matches \"login_button\""), QStringLiteral("No visible widget matches \"increment_button\""),
                           QStringLiteral("No visible text field matches \"email_field\""), QStringLiteral("No widget matches \"Log in\""),
                           QStringLiteral("No scrollable matches \"product_list\"")};
        QTest::newRow("the orders scroll until order_15 shows")
            << QList<ordered_json>{find("order_7"), find("order_15"), scrollUntilVisible("order_list", "order_15"),
                                   command("verify", "text", "key", "order_15", {{"condition", "isVisible"}}), verifyContent("order_15", "Order 15"),
                                   find("order_0")}
            << QStringList{{}, QStringLiteral("\"order_15\" is not visible"), {}, {}, {}, QStringLiteral("\"order_0\" is not visible")};
    }
    void stepsActOnTheScreenShown()
    {
        QFETCH(QList<ordered_json>, steps);
        QFETCH(QStringList, failures);
        Peer peer;
        peer.logIn("a@b.c");
        QStringList answers;
        for (const ordered_json &step : steps)
            answers << peer.step(step);
        QCOMPARE(answers, failures);
    }

    // "Back" returns to the home screen as it was left; the welcome screen
    // opened again starts afresh, greeting the e-mail entered now.
    void backReturnsHomeAsItWasLeft()
    {
        Peer peer;
        for (const ordered_json &step : {tapKey("increment_button"), scrollBy("product_list", 500),
                                         command("enterText", "textArea", "key", "notes_area", {{"text", "Bring cake"}})})
            QCOMPARE(peer.step(step), QString());
        peer.logIn("a@b.c");
        QCOMPARE(peer.step(scrollUntilVisible("order_list", "order_15")), QString());
        QCOMPARE(peer.step(tapKey("back_button")), QString());

        const QList<ordered_json> home{verifyContent("counter_text", "1"), verifyContent("email_field", "a@b.c"), verifyContent("notes_area", "Bring cake"),
                                       find("product_10"), find("product_0"), find("back_button")};
        QStringList answers;
        for (const ordered_json &step : home)
            answers << peer.step(step);
        QCOMPARE(answers, (QStringList{{}, {}, {}, {}, QStringLiteral("\"product_0\" is not visible"), QStringLiteral("No widget matches \"back_button\"")}));

        QCOMPARE(peer.step(enterEmail("b@c.d")), QString());
        QCOMPARE(peer.step(tapKey("login_button")), QString());
        QCOMPARE(peer.step(verifyContent("greeting_text", "Welcome, b@c.d")), QString());
        QCOMPARE(peer.step(find("order_0")), QString());
        QCOMPARE(peer.step(find("order_15")), QStringLiteral("\"order_15\" is not visible"));
    }

    // The element tree follows the screen: the welcome screen's widgets are
    // new elements under the same Column, the home screen's leave the tree
    // (their ids answer until their groups go, but no picture), and both
    // screenshots paint the screen shown.
    void theInspectorFollowsTheScreen()
    {
        Peer peer;
        const ordered_json home = peer.column("home");
        const QStringList homeWidgets = descriptions(home);
        QVERIFY2(homeWidgets.contains(QStringLiteral("ElevatedButton-[<'login_button'>]")), qPrintable(homeWidgets.join(u',')));
        const std::string login = peer.idOf("ElevatedButton-[<'login_button'>]", "held");
        QVERIFY(!peer.inspector("screenshot", {{"id", login}, {"width", "400"}, {"height", "800"}}).is_null());
        const QImage homePicture = peer.vmScreenshot();
        // Where the welcome screen has its Back button, the home screen its product list.
        QVERIFY(!isButtonFill(homePicture.pixel(30, 508)));

        peer.logIn("a@b.c");
        const ordered_json welcome = peer.column("welcome");
        QCOMPARE(text(welcome["valueId"]), text(home["valueId"]));
        QCOMPARE(descriptions(welcome),
                 (QStringList{QStringLiteral("Center"), QStringLiteral("ListView-[<'order_list'>]"), QStringLiteral("ElevatedButton-[<'back_button'>]")}));
        QCOMPARE(descriptions(welcome["children"][0]), QStringList{QStringLiteral("Text-[<'greeting_text'>]")});
        const std::set<std::string> homeIds = valueIds(home);
        for (const std::string &id : valueIds(welcome)) {
            if (id != welcome["valueId"])
                QVERIFY2(!homeIds.contains(id), id.c_str());
        }

        // The login button's element is gone from the tree but not from its groups.
        QVERIFY(!peer.inspector("getProperties", {{"arg", login}, {"objectGroup", "held"}}).empty());
        const ordered_json shot = peer.extension("ext.flutter.inspector.screenshot", {{"id", login}, {"width", "400"}, {"height", "800"}});
        QVERIFY(shot.contains("result"));
        QVERIFY(shot["result"].is_null());
        QVERIFY(peer.idOf("ElevatedButton-[<'login_button'>]", "later").empty());
        const QImage welcomePicture = peer.vmScreenshot();
        QVERIFY(isButtonFill(welcomePicture.pixel(30, 508)));
        const std::string root = peer.idOf("[root]", "later");
        const QByteArray rootPng = QByteArray::fromBase64(QByteArray::fromStdString(
            peer.inspector("screenshot", {{"id", root}, {"width", "400"}, {"height", "800"}}).get<std::string>()));
        QCOMPARE(QImage::fromData(rootPng, "PNG").convertToFormat(QImage::Format_ARGB32), welcomePicture);

        for (const char *group : {"home", "held"})
            QVERIFY(peer.extension("ext.flutter.inspector.disposeGroup", {{"objectGroup", group}}).contains("result"));
        const ordered_json gone = peer.onUiIsolate("ext.flutter.inspector.getProperties", {{"arg", login}, {"objectGroup", "held"}});
        QVERIFY2(gone.contains("error"), qPrintable(text(gone)));
        QCOMPARE(text(ordered_json::parse(gone["error"]["data"]["details"].get<std::string>())["exception"]), text("Id does not exist."));

        // Back home, the home screen's widgets are new elements again.
        QCOMPARE(peer.step(tapKey("back_button")), QString());
        const ordered_json again = peer.column("again");
        QCOMPARE(descriptions(again), homeWidgets);
        QVERIFY(!valueIds(again).contains(login));
    }

    // In select mode a step's tap selects what is under its point, as a
    // click does (an Inspect event naming the render object), and a drag
    // moves the selection without telling the tools; the app does not
    // change, while typing and checks work as usual. Each row: the e-mail
    // entered in select mode, the pointer step, then what shows the app
    // kept its state.
    void selectModeTakesTheStepsPointer_data()
    {
        QTest::addColumn<ordered_json>("pointerStep");
        QTest::addColumn<QString>("answer");   // "" when it passes
        QTest::addColumn<QString>("selected"); // getSelectedWidget's description, "" for none
        QTest::addColumn<QStringList>("inspectees");
        QTest::addColumn<QList<ordered_json>>("unchanged");
        const QStringList paragraph{QStringLiteral("RenderParagraph")};
        const QList<ordered_json> counterAtZero{verifyContent("counter_text", "0")};
        QTest::newRow("tap by key") << tapKey("increment_button") << QString() << QStringLiteral("RichText") << paragraph << counterAtZero;
        QTest::newRow("tap by label") << command("tap", "button", "withLabel", "Add one") << QString() << QStringLiteral("RichText") << paragraph
                                      << counterAtZero;
        QTest::newRow("tap at the button's middle")
            << command("tap", "location", "byCoordinates", "", {{"x", 192}, {"y", 84}}) << QString() << QStringLiteral("RichText") << paragraph
            << counterAtZero;
        QTest::newRow("tap on Log in with an e-mail") << tapKey("login_button") << QString() << QStringLiteral("RichText") << paragraph
                                                      << QList<ordered_json>{find("title_text")};
        // A scroll by 200 drags from the list's middle (200, 440) up to the notes.
        QTest::newRow("scroll by distance") << scrollBy("product_list", 200) << QString() << QStringLiteral("_Editable") << QStringList{}
                                            << QList<ordered_json>{find("product_0")};
        QTest::newRow("scroll until visible") << scrollUntilVisible("product_list", "product_30")
                                              << QStringLiteral("\"product_30\" is not visible after scrolling \"product_list\"")
                                              << QStringLiteral("Padding") << QStringList{} << QList<ordered_json>{find("product_0")};
        QTest::newRow("drag and drop") << command("dragAndDrop", "widget", "sourceToTarget", "", {{"sourceKey", "drag_source"}, {"targetKey", "basket"}})
                                       << QString() << QStringLiteral("RichText") << QStringList{}
                                       << QList<ordered_json>{verifyContent("basket", "Empty")};
    }
    void selectModeTakesTheStepsPointer()
    {
        QFETCH(ordered_json, pointerStep);
        QFETCH(QString, answer);
        QFETCH(QString, selected);
        QFETCH(QStringList, inspectees);
        QFETCH(QList<ordered_json>, unchanged);
        Peer peer;
        QCOMPARE(text(peer.call("streamListen", {{"streamId", "Debug"}})["result"]), text(ordered_json{{"type", "Success"}}));
        QCOMPARE(text(peer.extension("ext.flutter.inspector.show", {{"enabled", "true"}})["enabled"]), text("true"));
        QCOMPARE(peer.step(enterEmail("a@b.c")), QString());
        QCOMPARE(peer.step(verifyContent("email_field", "a@b.c")), QString());

        QCOMPARE(peer.step(pointerStep), answer);
        // The event goes out before the step's answer, on the same socket.
        QCOMPARE(inspected(peer.events()), inspectees);
        const ordered_json selection = peer.inspector("getSelectedWidget", {{"objectGroup", "picked"}});
        QCOMPARE(selection.is_null() ? QString() : QString::fromStdString(selection["description"].get<std::string>()), selected);
        for (const ordered_json &step : unchanged)
            QCOMPARE(peer.step(step), QString());

        // Out of select mode the same step reaches the app again.
        QCOMPARE(text(peer.extension("ext.flutter.inspector.show", {{"enabled", "false"}})["enabled"]), text("false"));
        QCOMPARE(peer.step(tapKey("increment_button")), QString());
        QCOMPARE(peer.step(verifyContent("counter_text", "1")), QString());
        QCOMPARE(inspected(peer.events()), inspectees);
    }

    // getProperties of a TextField has the controller TextField
    // .debugFillProperties adds, described by TextEditingValue.toString; its
    // hash stays while the field's screen is open, across screens above it.
    void theControllerShowsTheFieldsText_data()
    {
        QTest::addColumn<ordered_json>("edit");
        QTest::addColumn<QString>("value");
        QTest::newRow("typed") << enterEmail("a@b.c")
                               << QStringLiteral(u"TextEditingValue(text: \u2524a@b.c\u251C, selection: TextSelection.collapsed(offset: 5, affinity: "
                                                 u"TextAffinity.downstream, isDirectional: false), composing: TextRange(start: -1, end: -1))");
        // The offset counts UTF-16 code units, as a Dart String's length does.
        QTest::newRow("typed beyond the BMP")
            << enterEmail("\xf0\x9f\x98\x80@b.c")
            << QStringLiteral(u"TextEditingValue(text: \u2524\U0001F600@b.c\u251C, selection: TextSelection.collapsed(offset: 6, affinity: "
                              u"TextAffinity.downstream, isDirectional: false), composing: TextRange(start: -1, end: -1))");
        QTest::newRow("cleared") << command("clearText", "textField", "key", "email_field")
                                 << QStringLiteral(u"TextEditingValue(text: \u2524\u251C, selection: TextSelection.collapsed(offset: 0, affinity: "
                                                   u"TextAffinity.downstream, isDirectional: false), composing: TextRange(start: -1, end: -1))");
    }
    void theControllerShowsTheFieldsText()
    {
        QFETCH(ordered_json, edit);
        QFETCH(QString, value);
        Peer peer;
        const ordered_json before = peer.emailController();
        QVERIFY(before.is_object());
        const QString description = QString::fromStdString(before["description"].get<std::string>());
        const QRegularExpression untouched(QStringLiteral(u"^TextEditingController#([0-9a-f]{5})\\(TextEditingValue\\(text: \u2524\u251C, selection: "
                                                          u"TextSelection.invalid, composing: TextRange\\(start: -1, end: -1\\)\\)\\)$"));
        const QRegularExpressionMatch match = untouched.match(description);
        QVERIFY2(match.hasMatch(), qPrintable(description));
        const QString identity = QStringLiteral("TextEditingController#") + match.captured(1);

        QCOMPARE(peer.step(edit), QString());
        const ordered_json after = peer.emailController();
        QCOMPARE(QString::fromStdString(after["description"].get<std::string>()), identity + u'(' + value + u')');
        QStringList keys;
        for (const auto &[key, member] : after.items())
            keys << QString::fromStdString(key);
        QCOMPARE(keys, (QStringList{QStringLiteral("description"), QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("style"),
                                    QStringLiteral("allowNameWrap"), QStringLiteral("valueId"), QStringLiteral("defaultValue"),
                                    QStringLiteral("missingIfNull"), QStringLiteral("propertyType"), QStringLiteral("defaultLevel")}));
        QCOMPARE(text(after["type"]), text("DiagnosticsProperty<TextEditingController>"));
        QCOMPARE(text(after["propertyType"]), text("TextEditingController"));
        QCOMPARE(text(after["defaultValue"]), text("null"));
        QCOMPARE(text(after["valueId"]), text(before["valueId"]));

        // Another screen opens above and closes: a new element, the same controller.
        QCOMPARE(peer.step(enterEmail("a@b.c")), QString());
        QCOMPARE(peer.step(tapKey("login_button")), QString());
        QCOMPARE(peer.step(tapKey("back_button")), QString());
        QVERIFY(QString::fromStdString(peer.emailController()["description"].get<std::string>()).startsWith(identity + u'('));
    }

    // A tree whose screens do not fit together is refused at start.
    void badScreensAreRefused_data()
    {
        QTest::addColumn<QByteArray>("tree");
        QTest::addColumn<QString>("message");
        const QByteArray button = R"({"key": "go", "type": "button", "label": "Go", "rect": [0, 0, 100, 40])";
        QTest::newRow("screens not an object") << QByteArray(R"({"widgets": [], "screens": []})")
                                               << QStringLiteral("\"screens\" is not an object of screens by name");
        QTest::newRow("an unknown screen") << QByteArray(R"({"widgets": [)" + button + R"(, "opens": "nowhere"}]})")
                                           << QStringLiteral("widget \"go\" of screen \"home\" opens an unknown screen \"nowhere\"");
        QTest::newRow("a screen called home") << QByteArray(R"({"widgets": [], "screens": {"home": {"widgets": []}}})")
                                              << QStringLiteral("\"screens\" names a screen \"home\": that is the top-level \"widgets\"");
        QTest::newRow("a screen without widgets") << QByteArray(R"({"widgets": [], "screens": {"next": {"title": "Next"}}})")
                                                  << QStringLiteral("screen \"next\" has no \"widgets\" list");
        QTest::newRow("waits for no field")
            << QByteArray(R"({"widgets": [)" + button + R"(, "opens": "next", "opensWhenFilled": "go"}], "screens": {"next": {"widgets": []}}})")
            << QStringLiteral("widget \"go\" of screen \"home\" waits for \"go\", which is no text field of its screen");
        QTest::newRow("fills from no field")
            << QByteArray(R"({"widgets": [], "screens": {"next": {"widgets": [{"key": "hi", "type": "text", "text": "Hi {name}", "rect": [0, 0, 9, 9]}]}}})")
            << QStringLiteral("widget \"hi\" of screen \"next\" fills {name} from no text field");
    }
    void badScreensAreRefused()
    {
        QFETCH(QByteArray, tree);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("widget_tree.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(tree);
        file.close();
        QProcess target;
        target.start(demoTargetPath(), {QStringLiteral("--no-window"), QStringLiteral("--tree"), file.fileName()});
        QVERIFY(target.waitForFinished(30000));
        QCOMPARE(target.exitStatus(), QProcess::NormalExit);
        QCOMPARE(target.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(target.readAllStandardError()).trimmed(),
                 QStringLiteral("demo-target: %1: %2").arg(file.fileName(), message));
        QVERIFY(target.readAllStandardOutput().isEmpty());
    }
};

QTEST_GUILESS_MAIN(DemoScreensTest)
#include "tst_demo_screens.moc"
