// demo-target's screenshot calls, straight over its WebSocket: the widget
// inspector's ext.flutter.inspector.screenshot and getLayoutExplorerNode, the
// engine's _flutter.screenshot, and the options that take them away or make
// them slow (what a client's fallbacks and time limits are tried against).
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWebSocket>

#include <map>

#include "ConnectionFixtures.h"

using namespace tevra::testing;
using nlohmann::ordered_json;

namespace {

constexpr char kScreenshot[] = "ext.flutter.inspector.screenshot";
constexpr char kVmScreenshot[] = "_flutter.screenshot";

// A raw JSON-RPC client on demo-target's VM Service: requests go out as they
// are written, answers are kept by id.
class Peer {
public:
    explicit Peer(const QStringList &arguments) : m_target(arguments)
    {
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            ordered_json message = ordered_json::parse(text.toStdString());
            if (message.contains("id"))
                m_replies[message["id"].get<int>()] = message;
        });
        m_socket.open(QUrl(m_target.wsUri()));
        if (!QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 10000))
            qFatal("no WebSocket to demo-target");
        ordered_json vm = call("getVM")["result"];
        for (const auto &isolate : vm["isolates"]) {
            if (isolate["name"] == "main")
                m_uiIsolate = isolate["id"];
        }
    }

    int send(const std::string &method, ordered_json params = ordered_json::object())
    {
        const int id = m_nextId++;
        m_socket.sendTextMessage(QString::fromStdString(ordered_json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump()));
        return id;
    }
    bool answered(int id) const { return m_replies.contains(id); }
    // The whole answer: {"result": ...} or {"error": ...}.
    ordered_json reply(int id, int timeoutMs = 10000)
    {
        if (!QTest::qWaitFor([&] { return answered(id); }, timeoutMs))
            return nullptr;
        return m_replies.at(id);
    }
    ordered_json call(const std::string &method, ordered_json params = ordered_json::object()) { return reply(send(method, std::move(params))); }
    // An extension on the UI isolate, its parameters as text like every
    // extension parameter.
    ordered_json extension(const std::string &method, ordered_json params)
    {
        params["isolateId"] = m_uiIsolate;
        return call(method, std::move(params));
    }
    // What the extension's callback returned under "result".
    ordered_json extensionResult(const std::string &method, ordered_json params) { return extension(method, std::move(params))["result"]["result"]; }
    const std::string &uiIsolate() const { return m_uiIsolate; }

    // The valueIds of [root] and its first child (the View), in group "shots".
    std::pair<std::string, std::string> rootIds()
    {
        ordered_json root = extensionResult("ext.flutter.inspector.getRootWidgetTree",
                                                  {{"groupName", "shots"}, {"isSummaryTree", "false"}, {"withPreviews", "false"}});
        return {root["valueId"], root["children"][0]["valueId"]};
    }
    // The valueId of the element whose description is `description`.
    std::string idOf(const std::string &description)
    {
        ordered_json root = extensionResult("ext.flutter.inspector.getRootWidgetTree",
                                                  {{"groupName", "shots"}, {"isSummaryTree", "false"}, {"withPreviews", "false"}});
        std::vector<ordered_json> pending{root};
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

private:
    DemoTarget m_target;
    QWebSocket m_socket;
    std::string m_uiIsolate;
    int m_nextId = 1;
    std::map<int, ordered_json> m_replies;
};

// JSON as text, for comparisons that print what differs.
QString text(const ordered_json &value)
{
    return QString::fromStdString(value.dump());
}

// The picture in a base64 PNG text; null when it is not one.
QImage png(const ordered_json &base64)
{
    if (!base64.is_string())
        return {};
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(base64.get<std::string>()));
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    return QImage::fromData(bytes, "PNG");
}

ordered_json screenshotParams(const std::string &id, const char *width, const char *height, const char *maxPixelRatio)
{
    return {{"id", id}, {"width", width}, {"height", height}, {"maxPixelRatio", maxPixelRatio}};
}

// How many pixels of a region differ from white (dark ones: ink).
int inkIn(const QImage &image, const QRect &region)
{
    int ink = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
        }
    }
    return ink;
}

bool sameColour(QRgb pixel, QColor expected)
{
    const QColor colour = QColor::fromRgba(pixel);
    return qAbs(colour.red() - expected.red()) <= 2 && qAbs(colour.green() - expected.green()) <= 2 && qAbs(colour.blue() - expected.blue()) <= 2
           && colour.alpha() == 255;
}

} // namespace

class DemoScreenshotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The root and its first child render the whole window, scaled to fit,
    // and show what the screen shows; the VM's picture is the same screen.
    void theRootsPictureIsTheScreen()
    {
        Peer peer({QStringLiteral("--no-window")});
        const auto [root, view] = peer.rootIds();
        for (const std::string &id : {root, view}) {
            const QImage full = png(peer.extensionResult(kScreenshot, screenshotParams(id, "400", "800", "1")));
            QCOMPARE(full.size(), QSize(400, 800));
            const QImage half = png(peer.extensionResult(kScreenshot, screenshotParams(id, "200", "400", "1")));
            QCOMPARE(half.size(), QSize(200, 400));
            // maxPixelRatio caps the scale a larger box would allow.
            const QImage capped = png(peer.extensionResult(kScreenshot, screenshotParams(id, "4000", "8000", "1.5")));
            QCOMPARE(capped.size(), QSize(600, 1200));

            // The screen's white background, the title's ink, the "Log in" button's fill.
            QVERIFY(sameColour(full.pixel(4, 4), Qt::white));
            QVERIFY(inkIn(full, QRect(150, 20, 100, 32)) > 20);
            QCOMPARE(inkIn(full, QRect(16, 700, 368, 90)), 0);
            QVERIFY(sameColour(full.pixel(280, 84), QColor(0xe8, 0xde, 0xf8)));
            QVERIFY(sameColour(half.pixel(140, 42), QColor(0xe8, 0xde, 0xf8)));
        }

        ordered_json vm = peer.call(kVmScreenshot)["result"];
        QCOMPARE(text(vm["type"]), text("Screenshot"));
        const QImage device = png(vm["screenshot"]);
        QCOMPARE(device.size(), QSize(400, 800));
        const QImage inspector = png(peer.extensionResult(kScreenshot, screenshotParams(view, "400", "800", "1")));
        QCOMPARE(device.convertToFormat(QImage::Format_ARGB32), inspector.convertToFormat(QImage::Format_ARGB32));

        // Steps change the picture as they change the screen.
        const QRect email(24, 142, 352, 22);
        QCOMPARE(inkIn(device, email), 0);
        ordered_json entered = peer.extension(
            "ext.flutter.tevra_tests.command",
            {{"command", ordered_json{{"action", "enterText"}, {"subject", {{"criteria", "withKey"}, {"argument", "email_field"}}}, {"params", {{"text", "ada@example.com"}}}}.dump()}});
        QCOMPARE(text(entered["result"]["success"]), text("true"));
        const QImage after = png(peer.call(kVmScreenshot)["result"]["screenshot"]);
        QVERIFY(inkIn(after, email) > 20);
    }

    // A smaller widget is its own box cropped from the screen; layout
    // explorer nodes carry the sizes Flutter writes; ids fail as elsewhere.
    void aWidgetsPictureIsItsBox()
    {
        Peer peer({QStringLiteral("--no-window")});
        const std::string login = peer.idOf("ElevatedButton-[<'login_button'>]");
        QVERIFY(!login.empty());
        const QImage button = png(peer.extensionResult(kScreenshot, screenshotParams(login, "1000", "1000", "2")));
        QCOMPARE(button.size(), QSize(240, 80));
        QVERIFY(sameColour(button.pixel(30, 40), QColor(0xe8, 0xde, 0xf8)));
        ordered_json withMargin = screenshotParams(login, "1000", "1000", "1");
        withMargin["margin"] = "4";
        QCOMPARE(png(peer.extensionResult(kScreenshot, withMargin)).size(), QSize(128, 48));

        ordered_json unknown = peer.extension(kScreenshot, screenshotParams("inspector-99999", "400", "800", "1"));
        QCOMPARE(text(unknown["error"]["code"]), text(-32000));
        ordered_json details = ordered_json::parse(unknown["error"]["data"]["details"].get<std::string>());
        QCOMPARE(text(details["exception"]), text("Id does not exist."));
        QCOMPARE(text(details["method"]), text(kScreenshot));

        const auto [root, view] = peer.rootIds();
        ordered_json layout = peer.extensionResult("ext.flutter.inspector.getLayoutExplorerNode",
                                                         {{"id", view}, {"groupName", "shots"}, {"subtreeDepth", "1"}});
        QCOMPARE(text(layout["valueId"]), text(view));
        QCOMPARE(text(layout["size"]), text(ordered_json{{"width", "400.0"}, {"height", "800.0"}}));
        ordered_json buttonLayout = peer.extensionResult("ext.flutter.inspector.getLayoutExplorerNode",
                                                               {{"id", login}, {"groupName", "shots"}, {"subtreeDepth", "0"}});
        QCOMPARE(text(buttonLayout["isBox"]), text(true));
        QCOMPARE(text(buttonLayout["size"]), text(ordered_json{{"width", "120.0"}, {"height", "40.0"}}));
        QVERIFY(!buttonLayout.contains("children"));
    }

    // The client's fallbacks: an inspector that cannot render, an app with
    // no screenshot at all, a release build.
    void screenshotsCanBeMissing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("inspector"); // "picture", "null", "error", "absent"
        QTest::addColumn<bool>("vmPicture");
        QTest::newRow("vm-only") << QStringList{QStringLiteral("--screenshots=vm-only")} << "null" << true;
        QTest::newRow("none") << QStringList{QStringLiteral("--screenshots=none")} << "error" << false;
        QTest::newRow("release build") << QStringList{QStringLiteral("--release-build")} << "absent" << true;
    }
    void screenshotsCanBeMissing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, inspector);
        QFETCH(bool, vmPicture);
        Peer peer(arguments + QStringList{QStringLiteral("--no-window")});
        // Ids from the tree where there is one; a release build has none to give.
        const std::string id = inspector == QLatin1StringView("absent") ? std::string("inspector-0") : peer.rootIds().second;
        ordered_json answer = peer.extension(kScreenshot, screenshotParams(id, "400", "800", "1"));
        if (inspector == QLatin1StringView("null")) {
            QVERIFY(answer.contains("result"));
            QVERIFY(answer["result"].contains("result"));
            QVERIFY(answer["result"]["result"].is_null());
        } else if (inspector == QLatin1StringView("error")) {
            QCOMPARE(text(answer["error"]["code"]), text(-32000));
            ordered_json details = ordered_json::parse(answer["error"]["data"]["details"].get<std::string>());
            QCOMPARE(text(details["method"]), text(kScreenshot));
            QVERIFY(!details["exception"].get<std::string>().empty());
        } else {
            QCOMPARE(text(answer["error"]["code"]), text(-32601));
        }

        ordered_json vm = peer.call(kVmScreenshot);
        if (vmPicture) {
            QCOMPARE(png(vm["result"]["screenshot"]).size(), QSize(400, 800));
        } else {
            QCOMPARE(text(vm["error"]["code"]), text(-32601));
            QCOMPARE(text(vm["error"]["message"]), text("Method not found"));
        }
    }

    // Late screenshots hold up nothing else.
    void screenshotsCanBeLate()
    {
        Peer peer({QStringLiteral("--no-window"), QStringLiteral("--screenshot-delay-ms"), QStringLiteral("1500")});
        const std::string view = peer.rootIds().second;
        QElapsedTimer clock;
        clock.start();
        ordered_json params = screenshotParams(view, "400", "800", "1");
        params["isolateId"] = peer.uiIsolate();
        const int inspectorShot = peer.send(kScreenshot, params);
        const int vmShot = peer.send(kVmScreenshot);
        ordered_json version = peer.call("getVersion");
        QCOMPARE(text(version["result"]["type"]), text("Version"));
        QVERIFY(!peer.answered(inspectorShot));
        QVERIFY(!peer.answered(vmShot));
        QCOMPARE(png(peer.reply(inspectorShot)["result"]["result"]).size(), QSize(400, 800));
        QCOMPARE(png(peer.reply(vmShot)["result"]["screenshot"]).size(), QSize(400, 800));
        QVERIFY(clock.elapsed() >= 1400);
    }
};

QTEST_GUILESS_MAIN(DemoScreenshotsTest)
#include "tst_demo_screenshots.moc"
