/*
 * Attaches to a target app through one JsonRpcClient at a time: connect() opens the client, asks
 * the VM for its isolates and keeps the id of the first one that lists a companion extension.
 * Later isolate calls need both the client and that id, while VM calls and stream subscriptions
 * need the client alone. State changes go through publish(). The client can be deleted while a
 * coroutine waits for a reply, so coroutines hold it in a QPointer and not as a plain pointer.
 */
#include "connection/VmServiceSession.h"

#include "connection/AuthCode.h"
#include "connection/ConnectionErrors.h"
#include "connection/JsonRpcClient.h"
#include "connection/SessionError.h"
#include "logging/LogStore.h"

namespace tevra {

using nlohmann::ordered_json;

namespace {

const QString kLogPrefix = QStringLiteral("DUD Ozerir: ");

// One of the two extensions is enough. A missing or null list means that the isolate offers none,
// which is normal for a helper isolate, whereas a member of another type is a broken reply and
// throws.
bool listsCompanionExtension(const ordered_json &isolate)
{
    const auto extensions = isolate.find("extensionRPCs");
    if (extensions == isolate.end() || extensions->is_null())
        return false;
    if (!extensions->is_array())
        throw ReplyFormatError("The VM Service's getIsolate reply has an extensionRPCs member that is not a list");
    for (const auto name : {VmServiceSession::kPingExtension, VmServiceSession::kCommandExtension}) {
        for (const ordered_json &extension : *extensions) {
            if (extension.is_string() && extension.get_ref<const std::string &>() == name)
                return true;
        }
    }
    return false;
}

} // namespace

VmServiceSession::VmServiceSession(LogStore &logs) : m_logs(logs) {}

VmServiceSession::~VmServiceSession()
{
    // QObject's own child cleanup would run only after this class's members are destroyed. The
    // pointer may be null here, on which delete does nothing.
    delete m_client;
}

QString VmServiceSession::normalizeAddress(const QString &address)
{
    QString uri = address;
    if (uri.startsWith(QLatin1StringView("http:")))
        uri.replace(0, 5, QStringLiteral("ws:"));
    else if (uri.startsWith(QLatin1StringView("https:")))
        uri.replace(0, 6, QStringLiteral("wss:"));
    // The slash is added only where none ends the address, so that "/x/" does not turn into
    // "/x//ws".
    if (!uri.endsWith(QLatin1StringView("/ws")))
        uri += uri.endsWith(QLatin1Char('/')) ? QStringLiteral("ws") : QStringLiteral("/ws");
    return uri;
}

QString VmServiceSession::addressForLog(const QString &address)
{
    return maskAuthCode(address);
}

QCoro::Task<> VmServiceSession::connect(QString address)
{
    log(QStringLiteral("Connecting to Target App at %1...").arg(addressForLog(address)));
    try {
        const QString uri = normalizeAddress(address);
        const QUrl url(uri);
        if (!url.isValid())
            throw AppException(JsonRpcClient::notAVmServiceAddress(uri));
        // The new client stays out of m_client until it has opened, so an address that cannot be
        // opened leaves the earlier connection in place. If the session is destroyed during the
        // wait, it takes this child with it and the QPointer turns null, which makes the delete
        // below do nothing.
        auto *opening = new JsonRpcClient(this);
        QPointer<JsonRpcClient> client = opening;
        try {
            co_await opening->open(url);
        } catch (...) {
            delete client;
            throw;
        }
        replaceClient(client);

        const ordered_json vm = co_await client->call(QStringLiteral("getVM"));
        const auto isolates = vm.is_object() ? vm.find("isolates") : vm.end();
        if (isolates == vm.end() || !isolates->is_array())
            throw ReplyFormatError("The VM Service's getVM reply has no isolate list");

        for (const ordered_json &reference : *isolates) {
            const auto id = reference.is_object() ? reference.find("id") : reference.end();
            if (id == reference.end() || !id->is_string())
                throw ReplyFormatError("The VM Service listed an isolate without an id");
            const QString isolateId = QString::fromStdString(id->get<std::string>());
            // The client may have been deleted while the previous reply was awaited. The error is
            // then the same as for a call on a closed connection.
            if (!client)
                throw RpcError(QStringLiteral("getIsolate"), RpcError::kServerError, QString::fromLatin1(RpcError::kDisposed));
            ordered_json params = ordered_json::object();
            params["isolateId"] = id->get<std::string>();
            const ordered_json isolate = co_await client->call(QStringLiteral("getIsolate"), std::move(params));
            if (!isolate.is_object())
                throw ReplyFormatError("The VM Service's getIsolate reply is not an object");
            if (listsCompanionExtension(isolate)) {
                m_isolateId = isolateId;
                log(QStringLiteral("Connected to UI Isolate: %1").arg(isolateId));
                // Starting from a copy of m_state keeps `messages` and the last error across a new
                // connection.
                SessionState next = m_state;
                next.connected = true;
                next.isolateId = isolateId;
                publish(std::move(next));
                co_return;
            }
        }
        throw SessionError(QString::fromLatin1(kExtensionsNotFound));
    } catch (...) {
        const QString text = currentErrorText();
        log(QStringLiteral("Connection failed: %1").arg(text));
        SessionState next = m_state;
        next.lastError = text;
        publish(std::move(next));
        throw;
    }
}

QCoro::Task<> VmServiceSession::disconnect()
{
    try {
        if (m_client) {
            log(QStringLiteral("Disconnecting from target app..."));
            // Remembers which client is being closed, because a connect() that runs during the
            // wait may put another one into m_client.
            QPointer<JsonRpcClient> closing = m_client;
            co_await closing->close();
            if (m_client == closing) {
                m_client->deleteLater();
                m_client = nullptr;
            }
        }
        m_isolateId.reset();
        SessionState next = m_state;
        next.connected = false;
        next.isolateId.reset();
        publish(std::move(next));
        log(QStringLiteral("Disconnected."));
    } catch (...) {
        log(QStringLiteral("Error during disconnect: %1").arg(currentErrorText()));
    }
}

void VmServiceSession::log(const QString &message)
{
    m_logs.logMessage(kLogPrefix + message, LogLevel::info);
}

// An equal state emits nothing. The new state is stored before the signal, so a handler that reads
// state() sees it.
void VmServiceSession::publish(SessionState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void VmServiceSession::replaceClient(JsonRpcClient *client)
{
    // A connection that is replaced would otherwise stay open to the old
    // target for the rest of the run, out of everyone's reach.
    if (m_client && m_client != client)
        m_client->deleteLater();
    m_client = client;
    if (client) {
        // Signals are passed on from the session, so a listener connects to the session once and
        // need not know when the client is replaced.
        QObject::connect(client, &JsonRpcClient::streamEvent, this, &VmServiceSession::streamEvent);
        QObject::connect(client, &JsonRpcClient::closed, this, &VmServiceSession::connectionClosed);
    }
}

QCoro::Task<ordered_json> VmServiceSession::callOnUiIsolate(QString method, ordered_json params)
{
    if (!m_client || !m_isolateId)
        throw SessionError(QString::fromLatin1(kNotConnected));
    QPointer<JsonRpcClient> client = m_client;
    // `params` must be an object or null, as json's operator[] with a text key throws on other
    // types. An isolateId already in it is overwritten.
    params["isolateId"] = m_isolateId->toStdString();
    co_return co_await client->call(std::move(method), std::move(params));
}

QCoro::Task<ordered_json> VmServiceSession::callOnVm(QString method, ordered_json params)
{
    if (!m_client)
        throw SessionError(QString::fromLatin1(kNotConnected));
    QPointer<JsonRpcClient> client = m_client;
    co_return co_await client->call(std::move(method), std::move(params));
}

// Asks the VM again on each call and stores nothing. Unlike in connect(), a list that is missing
// or of the wrong type gives an empty result and no error.
QCoro::Task<QStringList> VmServiceSession::uiIsolateExtensions()
{
    const ordered_json isolate = co_await callOnUiIsolate(QStringLiteral("getIsolate"));
    QStringList names;
    const auto extensions = isolate.is_object() ? isolate.find("extensionRPCs") : isolate.end();
    if (extensions == isolate.end() || !extensions->is_array())
        co_return names;
    for (const ordered_json &extension : *extensions) {
        if (extension.is_string())
            names << QString::fromStdString(extension.get<std::string>());
    }
    co_return names;
}

QCoro::Task<> VmServiceSession::listenToStream(QString streamId)
{
    if (!m_client)
        throw SessionError(QString::fromLatin1(kNotConnected));
    QPointer<JsonRpcClient> client = m_client;
    ordered_json params = ordered_json::object();
    params["streamId"] = streamId.toStdString();
    try {
        co_await client->call(QStringLiteral("streamListen"), std::move(params));
    } catch (const RpcError &error) {
        constexpr int kStreamAlreadySubscribed = 103;
        // Subscribing twice on one connection happens when select mode is entered again. The
        // stream is then already delivering, so this one code counts as success and other codes
        // are passed on.
        if (error.code() != kStreamAlreadySubscribed)
            throw;
    }
}

} // namespace tevra
