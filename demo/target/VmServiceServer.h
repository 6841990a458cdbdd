#pragma once

#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QWebSocketServer>

#include <nlohmann/json.hpp>

#include "WidgetTree.h"

class QTcpSocket;
class QWebSocket;

namespace demo {

struct ServerOptions {
    bool authCodes = true;
    // Which companion extensions the UI isolate registers.
    bool pingExtension = true;
    bool commandExtension = true;
};

// The part of the Dart VM Service protocol that a test tool uses: getVM,
// getIsolate, getVersion and service extension calls, JSON-RPC 2.0 over a
// WebSocket on 127.0.0.1 behind an auth-code path. Two isolates: a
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

private:
    void onTcpConnection();
    void checkHandshake(QTcpSocket *socket);
    void onWebSocket();
    void onText(QWebSocket *socket, const QString &text);
    nlohmann::ordered_json dispatch(const std::string &method, const nlohmann::ordered_json &params);
    nlohmann::ordered_json isolateReference(int index) const;
    nlohmann::ordered_json isolate(int index) const;
    nlohmann::ordered_json runCommand(const nlohmann::ordered_json &params);

    WidgetTree m_tree;
    ServerOptions m_options;
    QTcpServer m_tcp;
    QWebSocketServer m_webSockets;
    QString m_authCode;
    qint64 m_startMillis;
    quint64 m_isolateNumbers[2];
    // Set by the command being dispatched: how long its reply waits.
    int m_replyDelayMs = 0;
};

} // namespace demo
