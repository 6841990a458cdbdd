#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "connection/JsonRpcClient.h"

namespace tevra {

class LogStore;

// What the session publishes; replaced as a whole, never changed in place.
struct SessionState {
    bool connected = false;
    std::optional<QString> isolateId;
    QStringList messages{QStringLiteral("Engine initialized.")};
    std::optional<QString> lastError; // kept across disconnects

    friend bool operator==(const SessionState &, const SessionState &) = default;
};

// A reply of the target that does not have the shape the protocol promises
// (a member missing or of the wrong type, text that is not JSON).
class ReplyFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The application's one attachment to a running target app: the VM Service
// client and the id of the isolate that carries the companion extensions.
class VmServiceSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ isConnected NOTIFY stateChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY stateChanged)
public:
    static constexpr char kPingExtension[] = "ext.flutter.tevra_tests.ping";
    static constexpr char kCommandExtension[] = "ext.flutter.tevra_tests.command";
    static constexpr char kExtensionsNotFound[] =
        "TevraTest extensions not found in target app. Make sure tevra_tests package is integrated correctly.";
    static constexpr char kNotConnected[] = "Not connected to a target app.";

    explicit VmServiceSession(LogStore &logs);
    ~VmServiceSession() override;

    const SessionState &state() const { return m_state; }
    bool isConnected() const { return m_state.connected; }
    QString lastErrorText() const { return m_state.lastError.value_or(QString()); }

    // "http:" becomes "ws:", "https:" becomes "wss:" (case-sensitive), and
    // the result ends in "/ws".
    static QString normalizeAddress(const QString &address);
    // The address as logs show it: the auth code masked ("ws://127.0.0.1:8181/****/ws").
    static QString addressForLog(const QString &address);

    // Opens the client and finds the UI isolate. A failure is logged,
    // recorded as lastError and rethrown unchanged; an app without the
    // companion extensions fails with SessionError.
    QCoro::Task<> connect(QString address);
    // Closes the client and returns to idle; never fails.
    QCoro::Task<> disconnect();

    // Sends one step command to the command extension of the UI isolate and
    // returns the decoded command result object. Fails with SessionError
    // when not connected, with CommandError when the companion package
    // reports a failure or no result, with ReplyFormatError when its reply
    // has the wrong shape; the client's own errors pass through unchanged.
    QCoro::Task<nlohmann::ordered_json> sendCommand(nlohmann::ordered_json payload);

    // Calls a service extension (or any isolate method) of the UI isolate:
    // `params` gain its isolateId. Fails like sendCommand when not
    // connected; the client's errors pass through unchanged.
    QCoro::Task<nlohmann::ordered_json> callOnUiIsolate(QString method, nlohmann::ordered_json params = nlohmann::ordered_json::object());
    // Calls a method of the VM service itself (no isolate); fails like
    // callOnUiIsolate.
    QCoro::Task<nlohmann::ordered_json> callOnVm(QString method, nlohmann::ordered_json params = nlohmann::ordered_json::object());
    // The UI isolate's service extensions as the VM lists them now (a
    // debug app registers Flutter's own while it starts).
    QCoro::Task<QStringList> uiIsolateExtensions();
    // Subscribes to a VM Service stream; its events arrive as streamEvent.
    // A stream this connection already listens to is not an error.
    QCoro::Task<> listenToStream(QString streamId);

    // A general info entry "DUD Ozerir: " + message.
    void log(const QString &message);

    JsonRpcClient *client() const { return m_client; }
    const std::optional<QString> &isolateId() const { return m_isolateId; }

Q_SIGNALS:
    void stateChanged();
    // The connection closed, whether by disconnect() or because the app
    // went away; the state may still say connected until someone notices.
    void connectionClosed();
    // An event of a stream this connection listens to.
    void streamEvent(const QString &streamId, const nlohmann::ordered_json &event);

private:
    void publish(SessionState state);
    void replaceClient(JsonRpcClient *client);

    LogStore &m_logs;
    QPointer<JsonRpcClient> m_client;
    std::optional<QString> m_isolateId;
    SessionState m_state;
};

} // namespace tevra
