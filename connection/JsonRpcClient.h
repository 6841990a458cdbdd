#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "connection/Completion.h"

class QWebSocket;

namespace tevra {

// A JSON-RPC error answered by the VM Service, or the client's own
// "Service connection disposed". The text form follows the Dart client's
// "<method>: (<code>) <message>", with the error's details on a second line
// when the peer sent any, because they usually say what to fix.
class RpcError : public std::runtime_error {
public:
    static constexpr int kServerError = -32000;
    static constexpr char kDisposed[] = "Service connection disposed";

    RpcError(const QString &method, int code, const QString &message, const QString &details = {});
    int code() const { return m_code; }
    const QString &method() const { return m_method; }
    const QString &rpcMessage() const { return m_message; }

private:
    QString m_method;
    int m_code;
    QString m_message;
};

// The peer broke the protocol (a frame that is not a JSON object, a binary
// frame, a reply nobody asked for): the connection cannot be trusted to
// answer the calls in flight, so it is closed and they fail with this.
class RpcProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One text frame from the VM Service, read on its own: a reply to the call
// with `id` (its `result`, or the error it carries), an event of a stream the
// client listens to (`streamNotify`), a message the client does not wait for
// (a request from the service, an event it cannot read), or a breach of the
// protocol, said in `violation`.
struct RpcFrame {
    enum class Kind { reply, event, ignored, violation };
    Kind kind = Kind::ignored;
    std::string id;
    QString violation;
    // For an event: the stream's id and the event object.
    QString streamId;
    std::optional<nlohmann::ordered_json> event;
    // For a reply: exactly one of these.
    std::optional<nlohmann::ordered_json> result;
    std::optional<int> errorCode;
    QString errorMessage;
    QString errorDetails;
    // An error or result the client cannot use: an error without an integer
    // code or a text message, or a reply holding neither.
    QString malformed;
};
RpcFrame readRpcFrame(const QString &text);

// JSON-RPC 2.0 over one WebSocket, as the Dart VM Service speaks it: named
// parameters, string ids, replies matched by id so that several calls may be
// in flight. Everything runs on the event loop; nothing blocks.
class JsonRpcClient : public QObject {
    Q_OBJECT
public:
    explicit JsonRpcClient(QObject *parent = nullptr);
    ~JsonRpcClient() override;

    // Opens the WebSocket; fails with an AppException naming the host and
    // the reason (never the address's path, which holds the auth code).
    QCoro::Task<> open(QUrl uri);
    // The failure text for an address the client cannot open, with the
    // address as given (its auth code masked): an unparsable QUrl has lost it.
    static QString notAVmServiceAddress(const QString &address);

    // Sends one request and waits for its reply's `result`. Fails with
    // RpcError for an error reply or a closed connection, RpcProtocolError
    // when the peer broke the protocol.
    QCoro::Task<nlohmann::ordered_json> call(QString method, nlohmann::ordered_json params = nlohmann::ordered_json::object());

    // Closes the connection and waits until it is closed; calls still in
    // flight and every later call fail with "Service connection disposed".
    QCoro::Task<> close();

    // A peer may send frames and messages of any size; larger ones close the
    // connection (CloseCodeTooMuchData) instead of filling memory. The
    // replies the client waits for are a few kilobytes.
    static constexpr quint64 kMaxMessageBytes = 16 * 1024 * 1024;
    // Frames may also nest deeper than other JSON this program reads: the
    // widget inspector writes two levels per widget of a tree, and apps nest
    // widgets a thousand deep. Nothing walks a reply recursively.
    static constexpr std::size_t kMaxMessageDepth = 2600;

    bool isOpen() const { return m_state == State::open; }
    int callsInFlight() const { return int(m_pending.size()); }

Q_SIGNALS:
    void closed();
    // An event of a stream subscribed with streamListen.
    void streamEvent(const QString &streamId, const nlohmann::ordered_json &event);

private:
    enum class State { idle, opening, open, closed };
    struct PendingCall {
        QString method;
        Completion<nlohmann::ordered_json> reply;
    };

    void onTextMessage(const QString &text);
    void onDisconnected();
    void protocolViolation(const QString &what);
    void failAll(const std::function<std::exception_ptr(const QString &method)> &error);
    void markClosed();

    QWebSocket *m_socket;
    State m_state = State::idle;
    QString m_peer; // host:port, for error texts
    quint64 m_nextId = 1;
    std::map<std::string, PendingCall> m_pending;
    std::optional<Completion<bool>> m_opened;
    std::optional<Completion<bool>> m_closedSignal;
};

} // namespace tevra
