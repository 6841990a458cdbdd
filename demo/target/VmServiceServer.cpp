/*
 * Plays the Dart VM behind a simulated app: a TCP connection whose request line is right becomes a
 * WebSocket, and each text message then passes through onText to dispatch, which answers it or
 * hands it to the inspector, the screenshot or the command runner. Refusals are thrown as
 * RpcFailure and become JSON-RPC errors in onText. Requests are handled one at a time to the end,
 * which is why m_caller and m_replyDelayMs can be plain members that hold for the request in hand.
 * Commands and window taps change m_tree, and afterScreenChange then has to bring the elements up
 * to date. Inspector signals go out as stream events to the subscribed sockets.
 */
#include "VmServiceServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include "ScreenPainter.h"

namespace demo {

using nlohmann::ordered_json;

namespace {

constexpr char kPing[] = "ext.flutter.tevra_tests.ping";
constexpr char kCommand[] = "ext.flutter.tevra_tests.command";
constexpr char kVmScreenshot[] = "_flutter.screenshot";
constexpr char kInspectorScreenshot[] = "ext.flutter.inspector.screenshot";

// What the VM answers with in a JSON-RPC error.
struct RpcFailure {
    int code;
    std::string message;
    // Null leaves the "data" member out of the error that onText builds.
    ordered_json data;
};

// The method name goes in front of the details: for getIsolate without an id, details reads
// "getIsolate: missing isolateId parameter".
RpcFailure invalidParams(const std::string &method, const std::string &details)
{
    return {-32602, "Invalid params", {{"details", method + ": " + details}}};
}

// The VM's close codes for frames it cannot take.
enum CloseCode : int { notJson = 4000, binaryFrame = 4001, notAnObject = 4002, badRequest = 4003 };

} // namespace

// The header declares m_tree, m_elements and m_inspector in this order, so they are destroyed in
// reverse and the inspector goes before the elements it was made from. Keep that order when adding
// members.
VmServiceServer::VmServiceServer(WidgetTree tree, ServerOptions options, QObject *parent)
    : QObject(parent), m_tree(std::move(tree)), m_options(options),
      m_webSockets(QStringLiteral("demo-target"), QWebSocketServer::NonSecureMode),
      m_startMillis(QDateTime::currentMSecsSinceEpoch())
{
    // 8 random bytes make the 12-character URL-safe base64 code the VM uses.
    quint32 words[2];
    QRandomGenerator::system()->fillRange(words);
    // 8 bytes are two groups of three and a rest of two, so the last of the 12 characters is the
    // padding sign '='. It stays part of the path.
    const QByteArray bytes(reinterpret_cast<const char *>(words), sizeof words);
    m_authCode = QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
    // The bound itself is excluded, so the numbers run from 1000000000000000 to 9999999999999998
    // and have 16 digits throughout.
    for (quint64 &number : m_isolateNumbers)
        number = 1000000000000000ULL + QRandomGenerator::global()->bounded(quint64(8999999999999999ULL));

    // Made without the inspector extensions too, because vmScreenshot paints from its root and
    // afterScreenChange refreshes it.
    m_elements = std::make_unique<InspectorTree>(m_tree, options.filler);
    // Without the option m_inspector stays null, and the methods below test for that before they
    // use it.
    if (options.inspectorExtensions) {
        m_inspector = std::make_unique<InspectorService>(*m_elements, options.rootWidgetTree);
        // What Flutter posts: _postExtensionStateChangedEvent on the Extension
        // stream, and developer.inspect(object) on the Debug stream.
        connect(m_inspector.get(), &InspectorService::extensionStateChanged, this, [this](const QString &extension, bool value) {
            postEvent("Extension", "Extension",
                      {{"extensionKind", "Flutter.ServiceExtensionStateChanged"}, {"extensionData", {{"extension", extension.toStdString()}, {"value", value}}}});
        });
        connect(m_inspector.get(), &InspectorService::inspected, this,
                [this](const ordered_json &inspectee) { postEvent("Debug", "Inspect", {{"inspectee", inspectee}}); });
        switch (options.screenshots) {
        case Screenshots::All:
            // The root is asked for at the time of the call, not captured here, so the picture
            // comes from the elements as last refreshed.
            m_inspector->setScreenRenderer([this](const QRectF &source, double pixelRatio, const QRectF &debugOutline) {
                return renderScreen(m_tree, *m_elements->root(), source, pixelRatio, debugOutline);
            });
            break;
        case Screenshots::VmOnly:
            // What a renderer that cannot record the layers gives: no picture.
            m_inspector->setScreenRenderer([](const QRectF &, double, const QRectF &) { return QImage(); });
            break;
        case Screenshots::None:
            // Scene.toImage failing in the engine: _futurize throws.
            m_inspector->setScreenRenderer([](const QRectF &, double, const QRectF &) -> QImage {
                // ExtensionException is the type that dispatch catches around the inspector's call
                // and turns into a "Server error" reply.
                throw ExtensionException{"Exception: Could not rasterize the scene (demo-target --screenshots=none)",
                                         "#0      _futurize (dart:ui/painting.dart:7426:5)\n"
                                         "#1      Scene.toImage (dart:ui/compositing.dart:36:12)\n"
                                         "#2      OffsetLayer.toImage (package:flutter/src/rendering/layer.dart:1603:33)\n"
                                         "#3      _ScreenshotPaintingContext.toImage (package:flutter/src/widgets/widget_inspector.dart:587:42)\n"
                                         "#4      WidgetInspectorService.initServiceExtensions.<anonymous closure> "
                                         "(package:flutter/src/widgets/widget_inspector.dart:1300:37)\n"
                                         "<asynchronous suspension>\n"};
            });
            break;
        }
    }

    // m_webSockets never listens on a port itself: it gets its sockets from checkHandshake, after
    // the path has been checked.
    connect(&m_tcp, &QTcpServer::newConnection, this, &VmServiceServer::onTcpConnection);
    connect(&m_webSockets, &QWebSocketServer::newConnection, this, &VmServiceServer::onWebSocket);
}

bool VmServiceServer::listen()
{
    // Port 0 lets the system pick a free port, so httpUri has the real port only after this has
    // succeeded.
    return m_tcp.listen(QHostAddress::LocalHost, 0);
}

QString VmServiceServer::httpUri() const
{
    const QString path = m_options.authCodes ? QStringLiteral("/%1/").arg(m_authCode) : QStringLiteral("/");
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_tcp.serverPort()).arg(path);
}

void VmServiceServer::onTcpConnection()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied
    // here.
    while (QTcpSocket *socket = m_tcp.nextPendingConnection()) {
        socket->setParent(this);
        // The receiver is this server, so that checkHandshake can cut the connection with
        // disconnect(this). The deleteLater below has the socket as its receiver and survives that
        // cut.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { checkHandshake(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// The WebSocket upgrade is answered only on the auth-code path; anything
// else gets 403 like the VM, before the WebSocket server sees it.
void VmServiceServer::checkHandshake(QTcpSocket *socket)
{
    // Peeking leaves the bytes in the socket: the WebSocket server has to read the same request
    // again from its start.
    const QByteArray head = socket->peek(8192);
    // The head may come in pieces. Until its blank line is there, the next readyRead brings the
    // socket back here; a head that has no end within 8192 bytes is dropped.
    if (!head.contains("\r\n\r\n")) {
        if (head.size() >= 8192)
            socket->abort();
        return;
    }
    // The decision falls now, so later data, such as WebSocket frames, must not come back to this
    // method.
    socket->disconnect(this);
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray expected = m_options.authCodes ? "/" + m_authCode.toLatin1() + "/ws" : QByteArray("/ws");
    // The target is compared as a whole, so "/ws?x=1" is refused where "/ws" is expected, and so
    // is any method but GET.
    if (requestLine.size() != 3 || requestLine[0] != "GET" || requestLine[1] != expected) {
        socket->write("HTTP/1.1 403 Forbidden\r\ncontent-length: 0\r\nconnection: close\r\n\r\n");
        // Closes after the written answer has been sent; abort() would throw the answer away.
        socket->disconnectFromHost();
        return;
    }
    // From here the WebSocket server does the upgrade and reports the finished socket through
    // newConnection, which leads to onWebSocket.
    m_webSockets.handleConnection(socket);
}

void VmServiceServer::onWebSocket()
{
    while (QWebSocket *socket = m_webSockets.nextPendingConnection()) {
        socket->setParent(this);
        // Creates an empty set of streams, so a new client gets no events until it calls
        // streamListen.
        m_streams[socket];
        // The entry must go as soon as the client does: postEvent sends to the pointers in this
        // map, and the socket is deleted soon after.
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { m_streams.erase(socket); });
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) { onText(socket, text); });
        connect(socket, &QWebSocket::binaryMessageReceived, socket,
                [socket] { socket->close(QWebSocketProtocol::CloseCode(binaryFrame), QStringLiteral("Binary frames are not supported")); });
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Malformed messages close the connection with a code of their own, while a well-formed request
// that cannot be served gets an error reply and keeps the connection.
void VmServiceServer::onText(QWebSocket *socket, const QString &text)
{
    // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw.
    ordered_json request = ordered_json::parse(text.toStdString(), nullptr, false);
    if (request.is_discarded())
        return socket->close(QWebSocketProtocol::CloseCode(notJson), QStringLiteral("Message is not JSON"));
    if (!request.is_object())
        return socket->close(QWebSocketProtocol::CloseCode(notAnObject), QStringLiteral("Message is not a JSON object"));
    const auto id = request.find("id");
    const auto method = request.find("method");
    // An id may be missing, null, text or a number; true or [1] closes the connection with code
    // 4003.
    const bool idUsable = id == request.end() || id->is_string() || id->is_number() || id->is_null();
    if (!idUsable || method == request.end() || !method->is_string())
        return socket->close(QWebSocketProtocol::CloseCode(badRequest), QStringLiteral("Request has a bad id or no method"));

    ordered_json params = request.value("params", ordered_json::object());
    ordered_json reply = {{"jsonrpc", "2.0"}};
    // Both members belong to this request. Without the reset, a delay left by an earlier
    // screenshot or command would hold up this reply too.
    m_replyDelayMs = 0;
    m_caller = socket;
    try {
        if (!params.is_object())
            throw invalidParams(method->get<std::string>(), "params must be an object");
        // A notification is dispatched like the rest, so its effects take place although the
        // result is dropped below.
        reply["result"] = dispatch(method->get<std::string>(), params);
    } catch (const RpcFailure &failure) {
        reply["error"] = {{"code", failure.code}, {"message", failure.message}};
        if (!failure.data.is_null())
            reply["error"]["data"] = failure.data;
    }
    // A notification (no id, or a null id) gets no answer.
    if (id == request.end() || id->is_null())
        return;
    // The id goes back with the type it came with: 7 stays a number and "7" stays text.
    reply["id"] = *id;
    // The text is made before any wait, so a delayed reply tells the state at the time of the
    // request.
    const QString replyText = QString::fromStdString(reply.dump());
    // The socket is the timer's context object, so the send is dropped if the client is deleted
    // before the time is up.
    if (m_replyDelayMs > 0) {
        // Answered later without holding up other requests, like an app
        // busy with a slow screen.
        QTimer::singleShot(m_replyDelayMs, socket, [socket, replyText] { socket->sendTextMessage(replyText); });
        return;
    }
    socket->sendTextMessage(replyText);
}

// Takes index 0 or 1, the two entries of m_isolateNumbers. The number is sent as text, both alone
// and inside the id.
ordered_json VmServiceServer::isolateReference(int index) const
{
    const std::string number = std::to_string(m_isolateNumbers[index]);
    return {{"type", "@Isolate"}, {"id", "isolates/" + number}, {"name", index == 0 ? "background_sync" : "main"},
            {"number", number}, {"isSystemIsolate", false}};
}

// Builds on the reference and overwrites its type, so that id, name and number are the same in
// getVM and getIsolate.
ordered_json VmServiceServer::isolate(int index) const
{
    ordered_json result = isolateReference(index);
    result["type"] = "Isolate";
    result["runnable"] = true;
    result["livePorts"] = 2;
    result["pauseOnExit"] = false;
    result["startTime"] = m_startMillis;
    // Just the UI isolate lists extensions, and the optional ones follow the same options that
    // dispatch tests before it answers them.
    if (index == 1) {
        ordered_json extensions = ordered_json::array({"ext.flutter.reassemble", "ext.flutter.exit", "ext.flutter.debugPaint"});
        if (m_options.pingExtension)
            extensions.push_back(kPing);
        if (m_options.commandExtension)
            extensions.push_back(kCommand);
        if (m_inspector) {
            for (const std::string &name : m_inspector->extensions())
                extensions.push_back(name);
        }
        result["extensionRPCs"] = extensions;
    }
    return result;
}

// Methods of the VM as a whole come first, since they need no isolateId. What is left is looked up
// on the isolate it names. Errors are thrown as RpcFailure for onText to catch.
ordered_json VmServiceServer::dispatch(const std::string &method, const ordered_json &params)
{
    if (method == "getVersion")
        return {{"type", "Version"}, {"major", 4}, {"minor", 16}};
    if (method == "getVM") {
        return {{"type", "VM"}, {"name", "vm"}, {"architectureBits", 64}, {"hostCPU", "demo"}, {"operatingSystem", "linux"},
                {"targetCPU", "x64"}, {"version", "3.4.0 (demo-target)"}, {"pid", QCoreApplication::applicationPid()},
                {"startTime", m_startMillis}, {"isolates", {isolateReference(0), isolateReference(1)}},
                {"systemIsolates", ordered_json::array()}};
    }

    // These change the subscriptions of one client, which is the socket onText has stored in
    // m_caller.
    if (method == "streamListen" || method == "streamCancel")
        return listen(m_caller, method, params);
    // The engine registers it with the VM on its own, outside any isolate;
    // a VM without it knows no such method.
    if (method == kVmScreenshot) {
        // Set before the check below, so that the "Method not found" answer waits just as long as
        // a picture would.
        m_replyDelayMs = m_options.screenshotDelayMs;
        if (m_options.screenshots == Screenshots::None)
            throw RpcFailure{-32601, "Method not found", {{"request", {{"method", method}, {"params", params}}}}};
        return vmScreenshot(params);
    }

    // Everything else addresses one isolate.
    const auto isolateId = params.find("isolateId");
    if (isolateId == params.end() || !isolateId->is_string())
        throw invalidParams(method, "missing isolateId parameter");
    const std::string idText = isolateId->get<std::string>();
    // Stays -1 for an id that neither isolate has.
    int index = -1;
    for (int i = 0; i < 2; ++i) {
        if (idText == isolateReference(i)["id"])
            index = i;
    }
    // An unknown id is judged by its form. "abc" is an invalid parameter, while "isolates/5" could
    // be an isolate that has gone: getIsolate then answers with a Sentinel, and other methods end
    // in "Method not found".
    if (index < 0 && idText.rfind("isolates/", 0) != 0)
        throw invalidParams(method, "invalid 'isolateId' parameter: " + idText);

    if (method == "getIsolate") {
        if (index < 0)
            return {{"type", "Sentinel"}, {"kind", "Collected"}, {"valueAsString", "<collected>"}};
        return isolate(index);
    }
    if (index == 1 && m_inspector && m_inspector->provides(method)) {
        if (method == kInspectorScreenshot)
            m_replyDelayMs = m_options.screenshotDelayMs;
        ordered_json result;
        try {
            result = m_inspector->call(method, params);
        } catch (const ExtensionException &failure) {
            // ServiceExtensionResponse.error(extensionError, detail): the
            // detail text, itself JSON, goes to data.details.
            const ordered_json detail = {{"exception", failure.exception}, {"stack", failure.stack}, {"method", method}};
            // The detail is dumped to text first, so a client has to parse data.details a second
            // time.
            throw RpcFailure{-32000, "Server error", {{"details", detail.dump()}}};
        }
        result["type"] = "_extensionType";
        result["method"] = method;
        return result;
    }
    // Past this test the method is one of the two companion extensions, called on the UI isolate
    // and switched on.
    const bool registered = index == 1 && ((method == kPing && m_options.pingExtension) || (method == kCommand && m_options.commandExtension));
    if (!registered)
        throw RpcFailure{-32601, "Method not found", {{"request", {{"method", method}, {"params", params}}}}};
    // "success" is the text "true" here, not a boolean, as in runCommand.
    if (method == kPing)
        return {{"type", "_extensionType"}, {"method", kPing}, {"success", "true"}};
    return runCommand(params);
}

// Shell::OnServiceProtocolScreenshot (flutter/engine shell/common/shell.cc):
// the last frame as a base64 PNG at the device's pixel size, which for the
// demo is the viewport at one pixel a point.
ordered_json VmServiceServer::vmScreenshot(const ordered_json &)
{
    // At ratio 1.0 a viewport of 400 by 800 gives a picture of 400 by 800 pixels.
    const QImage image = renderScreen(m_tree, *m_elements->root(), m_tree.viewport(), 1.0);
    // renderScreen gives a null image for a size it cannot use; the null data keeps "data" out of
    // the error.
    if (image.isNull())
        throw RpcFailure{-32000, "Could not capture image screenshot.", nullptr};
    return {{"type", "Screenshot"}, {"screenshot", pngBytes(image).toBase64().toStdString()}};
}

// The companion package's answer: "success" is text, "result" the JSON text
// of {success, error}; a command it cannot read at all is an engine error.
ordered_json VmServiceServer::runCommand(const ordered_json &params)
{
    const auto command = params.find("command");
    // A command that cannot be read is still a JSON-RPC result, with success "false", and not a
    // thrown RpcFailure. The screen is not touched.
    if (command == params.end() || !command->is_string())
        return {{"success", "false"}, {"error", "Missing command parameter"}};
    // The command arrives as JSON text inside a JSON string, so it takes a second parse.
    const ordered_json parsed = ordered_json::parse(command->get<std::string>(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return {{"success", "false"}, {"error", "Command is not a JSON object"}};
    // In select mode Flutter's WidgetInspector wraps the app in a
    // GestureDetector over IgnorePointer(ignoring: true): the pointer events a
    // step dispatches select instead of reaching the app. The step's answer
    // does not change (Flutter's test controller only warns that a tap
    // would miss its widget).
    const bool pointerTaken = m_inspector && m_inspector->selectMode();
    const WidgetTree::Outcome outcome = m_tree.execute(parsed, pointerTaken);
    m_replyDelayMs = outcome.replyDelayMs;
    // Runs after failed commands as well. It comes before the gesture is passed on, so the
    // inspector picks from refreshed elements.
    afterScreenChange();
    // A gesture is there when select mode took the pointer: the tree stayed as it was, and the
    // inspector gets the point where the tap or drag ended.
    if (outcome.gesture && m_inspector) {
        if (outcome.gesture->drag)
            m_inspector->dragInSelectMode(outcome.gesture->to);
        else
            m_inspector->tapInSelectMode(outcome.gesture->to);
    }
    ordered_json result = {{"success", outcome.success}};
    if (!outcome.success)
        result["error"] = outcome.error.toStdString();
    // The outer "true" says that the command was run. Whether the step itself succeeded is in the
    // result text, for example {"success":false,"error":"..."}.
    return {{"success", "true"}, {"result", result.dump()}};
}

// The VM keeps each client's streams apart: an event reaches only the
// clients that listen to its stream.
ordered_json VmServiceServer::listen(QWebSocket *socket, const std::string &method, const ordered_json &params)
{
    const auto streamId = params.find("streamId");
    if (streamId == params.end() || !streamId->is_string())
        throw invalidParams(method, "missing 'streamId' parameter");
    std::set<std::string> &streams = m_streams[socket];
    const std::string stream = streamId->get<std::string>();
    if (method == "streamListen") {
        // insert reports false in second when the stream was there already, and the set is then
        // unchanged.
        if (!streams.insert(stream).second)
            throw RpcFailure{103, "Stream already subscribed", nullptr};
    } else if (streams.erase(stream) == 0) {
        throw RpcFailure{104, "Stream not subscribed", nullptr};
    }
    return {{"type", "Success"}};
}

void VmServiceServer::postEvent(const std::string &streamId, const std::string &kind, const ordered_json &details)
{
    // Events are posted in the name of the UI isolate, index 1, whatever their stream.
    ordered_json event = {{"type", "Event"}, {"kind", kind}, {"isolate", isolateReference(1)}, {"timestamp", QDateTime::currentMSecsSinceEpoch()}};
    // The details become members of the event itself, beside kind and timestamp; one with the same
    // name would replace it.
    for (const auto &[key, value] : details.items())
        event[key] = value;
    const ordered_json notification = {{"jsonrpc", "2.0"}, {"method", "streamNotify"}, {"params", {{"streamId", streamId}, {"event", event}}}};
    // Dumped once, as all listeners get the same text.
    const QString text = QString::fromStdString(notification.dump());
    for (const auto &[socket, streams] : m_streams) {
        if (streams.contains(streamId))
            socket->sendTextMessage(text);
    }
}

// The refresh comes before the signal, so whoever repaints on screenChanged finds elements that
// match the tree.
void VmServiceServer::afterScreenChange()
{
    m_elements->refresh();
    Q_EMIT screenChanged();
}

// Turns the point into a key and runs an ordinary tap command on it, so a click in the window has
// the same effects as a test step. Where nothing lies, or what lies there has no key, nothing
// happens and no signal is sent.
void VmServiceServer::tapAt(QPointF point)
{
    const QString key = m_tree.keyAt(point);
    if (key.isEmpty())
        return;
    m_tree.execute({{"action", "tap"}, {"subject", {{"criteria", "withKey"}, {"argument", key.toStdString()}}}});
    afterScreenChange();
}

} // namespace demo
