#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <QTcpServer>
#include <QWebSocketServer>

#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "InspectorService.h"
#include "InspectorTree.h"
#include "WidgetTree.h"

class QTcpSocket;
class QWebSocket;

namespace demo {

// Which screenshot calls answer with a picture.
enum class Screenshots {
    All,    // ext.flutter.inspector.screenshot and _flutter.screenshot
    VmOnly, // the inspector's answers {"result":null}, as where it cannot render
    None,   // the inspector's fails with an extension error; no _flutter.screenshot
};

struct ServerOptions {
    bool authCodes = true;
    // Which companion extensions the UI isolate registers.
    bool pingExtension = true;
    bool commandExtension = true;
    // Flutter's widget inspector extensions: a debug build has them, a
    // release build none; getRootWidgetTree came with Flutter 3.24.
    bool inspectorExtensions = true;
    bool rootWidgetTree = true;
    FillerOptions filler;
    Screenshots screenshots = Screenshots::All;
    // How late both screenshot calls are answered (others meanwhile).
    int screenshotDelayMs = 0;
};

// The part of the Dart VM Service protocol that a test tool uses: getVM,
// getIsolate, getVersion, streamListen/streamCancel, the engine's
// _flutter.screenshot and service extension calls, JSON-RPC 2.0 over a WebSocket on 127.0.0.1 behind an auth-code
// path, with stream events to the clients that listen. Two isolates: a
// background one without extensions first, then the UI isolate.
class VmServiceServer : public QObject {
    Q_OBJECT
public:
    VmServiceServer(WidgetTree tree, ServerOptions options, QObject *parent = nullptr);

    // Listens on a free port; false with errorString() when it cannot.
    bool listen();
    QString errorString() const { return m_tcp.errorString(); }
    // http://127.0.0.1:<port>/<auth code>/ as the Dart VM prints it.
    QString httpUri() const;

    const WidgetTree &screen() const { return m_tree; }
    const InspectorTree &elements() const { return *m_elements; }
    // Null in a release build.
    InspectorService *inspector() const { return m_inspector.get(); }
    // A tap on the app's window outside select mode: taps what is there.
    void tapAt(QPointF point);

Q_SIGNALS:
    // Steps or taps changed what the screen shows.
    void screenChanged();

private:
    void onTcpConnection();
    void checkHandshake(QTcpSocket *socket);
    void onWebSocket();
    void onText(QWebSocket *socket, const QString &text);
    nlohmann::ordered_json dispatch(const std::string &method, const nlohmann::ordered_json &params);
    nlohmann::ordered_json isolateReference(int index) const;
    nlohmann::ordered_json isolate(int index) const;
    nlohmann::ordered_json runCommand(const nlohmann::ordered_json &params);
    // The engine's _flutter.screenshot: the screen at its physical size.
    nlohmann::ordered_json vmScreenshot(const nlohmann::ordered_json &params);
    nlohmann::ordered_json listen(QWebSocket *socket, const std::string &method, const nlohmann::ordered_json &params);
    // Sends an event to every client that listens to its stream.
    void postEvent(const std::string &streamId, const std::string &kind, const nlohmann::ordered_json &details);
    void afterScreenChange();

    WidgetTree m_tree;
    std::unique_ptr<InspectorTree> m_elements;
    std::unique_ptr<InspectorService> m_inspector;
    ServerOptions m_options;
    QTcpServer m_tcp;
    QWebSocketServer m_webSockets;
    QString m_authCode;
    qint64 m_startMillis;
    quint64 m_isolateNumbers[2];
    // The streams each connected client listens to.
    std::map<QWebSocket *, std::set<std::string>> m_streams;
    // The client whose request is being answered.
    QWebSocket *m_caller = nullptr;
    // Set by the command being dispatched: how long its reply waits.
    int m_replyDelayMs = 0;
};

} // namespace demo
