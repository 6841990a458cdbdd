/*
 * Speaks JSON-RPC with the VM Service over one WebSocket. A request is stored under a counted id
 * and waits until the reply with that id settles it, while stream events are passed on as signals.
 * Incoming text is first sorted by readRpcFrame, which does not touch the client, and then acted
 * on by onTextMessage. A client serves one connection: open() works only from idle and call() only
 * while open. Whichever way the connection ends, the waiting calls are failed so that their
 * callers do not wait forever.
 */
#include "connection/JsonRpcClient.h"

#include <QWebSocket>

#include "connection/AuthCode.h"
#include "connection/ConnectionErrors.h"
#include "model/JsonText.h"

namespace tevra {

using nlohmann::ordered_json;

namespace {

// Gives for example `getVM: (100) text`, with the details on a line of their own when there are
// any.
QString errorTextOf(const QString &method, int code, const QString &message, const QString &details)
{
    QString text = QStringLiteral("%1: (%2) %3").arg(method).arg(code).arg(message);
    if (!details.isEmpty())
        text += QLatin1Char('\n') + details;
    return text;
}

// Flutter's extensions put their reason into data.details; other errors may
// carry any data, which is shown as JSON text.
QString detailsOf(const ordered_json &error)
{
    const auto data = error.find("data");
    if (data == error.end() || data->is_null())
        return {};
    // A `details` string wins over everything else in the object. `request` alone gives nothing,
    // but with a further member beside it the whole object is shown.
    if (data->is_object()) {
        const auto details = data->find("details");
        if (details != data->end() && details->is_string())
            return QString::fromStdString(details->get<std::string>());
        if (data->contains("request") && data->size() == 1)
            return {}; // only the echo of our own call
    }
    // Written out only when shallow enough for the recursive writer.
    if (jsonDepth(*data) > kMaxJsonDepth)
        return {};
    // Data that cannot be written is dropped, so the caller still gets the RPC error itself and
    // not a JsonWriteError.
    try {
        return QString::fromStdString(writeJson(*data));
    } catch (const JsonWriteError &) {
        return {};
    }
}

std::exception_ptr disposedError(const QString &method)
{
    return std::make_exception_ptr(RpcError(method, RpcError::kServerError, QString::fromLatin1(RpcError::kDisposed)));
}

} // namespace

// what() holds the full text including the details; m_message keeps the bare message without
// method or code.
RpcError::RpcError(const QString &method, int code, const QString &message, const QString &details)
    : std::runtime_error(errorTextOf(method, code, message, details).toStdString()),
      m_method(method), m_code(code), m_message(message)
{
}

JsonRpcClient::JsonRpcClient(QObject *parent) : QObject(parent), m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this))
{
    // Going over the limit ends the connection, and onDisconnected recognises that by the close
    // code.
    m_socket->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
    m_socket->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
    QObject::connect(m_socket, &QWebSocket::connected, this, [this] {
        m_state = State::open;
        if (m_opened)
            m_opened->resolve(true);
    });
    QObject::connect(m_socket, &QWebSocket::disconnected, this, &JsonRpcClient::onDisconnected);
    QObject::connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) {
        // Only a failure to open is handled here. Once the connection is open, the cleanup is left
        // to the `disconnected` signal.
        if (m_state == State::opening && m_opened) {
            m_opened->reject(std::make_exception_ptr(AppException(
                QStringLiteral("Could not connect to the VM Service at %1: %2").arg(m_peer, m_socket->errorString()))));
        }
    });
    QObject::connect(m_socket, &QWebSocket::textMessageReceived, this, &JsonRpcClient::onTextMessage);
    QObject::connect(m_socket, &QWebSocket::binaryMessageReceived, this,
                     [this] { protocolViolation(QStringLiteral("a binary frame")); });
}

JsonRpcClient::~JsonRpcClient()
{
    // Detached first, so that abort() cannot call handlers of an object being destroyed. The
    // waiters are then settled directly and not through markClosed, so closed() is not emitted
    // from here.
    m_socket->disconnect(this);
    m_socket->abort();
    if (m_opened)
        m_opened->reject(std::make_exception_ptr(AppException(QString::fromLatin1(RpcError::kDisposed))));
    failAll(disposedError);
    if (m_closedSignal)
        m_closedSignal->resolve(true);
}

QString JsonRpcClient::notAVmServiceAddress(const QString &address)
{
    return QStringLiteral("\"%1\" is not a VM Service address: it must begin with ws://, wss://, http:// or https:// and name a host")
        .arg(maskAuthCode(address));
}

QCoro::Task<> JsonRpcClient::open(QUrl uri)
{
    if (m_state != State::idle)
        throw AppException(QStringLiteral("The VM Service client was already used"));
    const QString scheme = uri.scheme();
    if (!uri.isValid() || (scheme != QLatin1StringView("ws") && scheme != QLatin1StringView("wss")) || uri.host().isEmpty()) {
        throw AppException(notAVmServiceAddress(uri.toString()));
    }
    // Goes into error messages, so it holds only the host and, if given, the port; the path, which
    // may carry the auth code, is left out.
    m_peer = uri.port() >= 0 ? QStringLiteral("%1:%2").arg(uri.host()).arg(uri.port()) : uri.host();
    m_state = State::opening;
    // Set before the socket starts, so that the signal handlers have something to settle. The wait
    // below uses a local, not the member, which goes away with the client.
    m_opened.emplace();
    const Completion<bool> opened = *m_opened;
    m_socket->open(uri);
    co_await opened;
}

QCoro::Task<ordered_json> JsonRpcClient::call(QString method, ordered_json params)
{
    if (m_state != State::open)
        throw RpcError(method, RpcError::kServerError, QString::fromLatin1(RpcError::kDisposed));
    const std::string id = std::to_string(m_nextId++);
    ordered_json request = ordered_json::object();
    request["jsonrpc"] = "2.0";
    // Sent as a string, because readRpcFrame accepts only string ids in replies.
    request["id"] = id;
    request["method"] = method.toStdString();
    request["params"] = std::move(params);
    // Written before the call is registered, so a failure to write leaves no entry waiting for a
    // reply.
    const std::string text = writeJson(request);

    // Registered before sending, so the reply finds its entry; onTextMessage treats an unknown id
    // as a protocol violation.
    const Completion<ordered_json> reply = m_pending.emplace(id, PendingCall{method, {}}).first->second.reply;
    m_socket->sendTextMessage(QString::fromStdString(text));
    // Nothing after this point may touch `this`: the client can be gone by
    // the time the reply (or its failure) resumes the caller.
    co_return co_await reply;
}

QCoro::Task<> JsonRpcClient::close()
{
    // Closing an unused client also marks it closed and emits closed(), and it cannot be opened
    // afterwards. On a closed client the signal is not repeated.
    if (m_state == State::closed || m_state == State::idle) {
        markClosed();
        co_return;
    }
    // Created before the socket is told to close, so that markClosed finds it even if the
    // disconnect is reported at once.
    m_closedSignal.emplace();
    const Completion<bool> closedNow = *m_closedSignal;
    m_socket->close();
    // A socket that never finished opening may not report its end: treat
    // it as closed at once.
    if (m_state == State::opening)
        onDisconnected();
    co_await closedNow;
}

// Tells two kinds of bad message apart. A violation costs the whole connection; `malformed`, set
// once the id is known, fails only the call with that id. A message with a `method` that is not a
// usable stream event leaves the frame as it was created.
RpcFrame readRpcFrame(const QString &text)
{
    RpcFrame frame;
    const auto violation = [&frame](const char *what) {
        frame.kind = RpcFrame::Kind::violation;
        frame.violation = QString::fromLatin1(what);
        return frame;
    };
    std::optional<ordered_json> parsed = parseJsonText(text.toStdString(), JsonRpcClient::kMaxMessageDepth);
    if (!parsed)
        return violation("a message that is not JSON");
    if (!parsed->is_object())
        return violation("a message that is not a JSON object");
    ordered_json &message = *parsed;
    // Stream events; requests from the service are nothing we answer.
    if (const auto method = message.find("method"); method != message.end()) {
        const auto params = message.find("params");
        if (*method != "streamNotify" || params == message.end() || !params->is_object())
            return frame;
        const auto streamId = params->find("streamId");
        const auto event = params->find("event");
        if (streamId == params->end() || !streamId->is_string() || event == params->end() || !event->is_object())
            return frame;
        frame.kind = RpcFrame::Kind::event;
        frame.streamId = QString::fromStdString(streamId->get<std::string>());
        frame.event = std::move(*event);
        return frame;
    }
    const auto id = message.find("id");
    if (id == message.end() || !id->is_string())
        return violation("a reply without a usable id");
    frame.kind = RpcFrame::Kind::reply;
    frame.id = id->get<std::string>();

    // Looked at before `result`, so a message carrying both counts as an error.
    if (const auto error = message.find("error"); error != message.end()) {
        // When `error` is not an object both iterators are its end(), so the single check below
        // covers that case too.
        const auto code = error->is_object() ? error->find("code") : error->end();
        const auto messageText = error->is_object() ? error->find("message") : error->end();
        if (code == error->end() || !code->is_number_integer() || messageText == error->end() || !messageText->is_string()) {
            frame.malformed = QStringLiteral("the VM Service answered with a malformed error");
            return frame;
        }
        frame.errorCode = code->get<int>();
        frame.errorMessage = QString::fromStdString(messageText->get<std::string>());
        frame.errorDetails = detailsOf(*error);
        return frame;
    }
    const auto result = message.find("result");
    // Only a missing member is malformed; a null result is present and is delivered.
    if (result == message.end()) {
        frame.malformed = QStringLiteral("the VM Service answered with neither a result nor an error");
        return frame;
    }
    frame.result = std::move(*result);
    return frame;
}

void JsonRpcClient::onTextMessage(const QString &text)
{
    RpcFrame frame = readRpcFrame(text);
    if (frame.kind == RpcFrame::Kind::ignored)
        return;
    if (frame.kind == RpcFrame::Kind::event)
        return Q_EMIT streamEvent(frame.streamId, *frame.event);
    if (frame.kind == RpcFrame::Kind::violation)
        return protocolViolation(frame.violation);
    const auto pending = m_pending.find(frame.id);
    if (pending == m_pending.end())
        return protocolViolation(QStringLiteral("a reply to a request it was never sent"));

    // Taken out of the map before it is settled. The resumed caller may start another call or
    // destroy the client, so from the settling on only locals are used.
    PendingCall call = std::move(pending->second);
    m_pending.erase(pending);
    if (!frame.malformed.isEmpty()) {
        call.reply.reject(std::make_exception_ptr(
            RpcProtocolError(QStringLiteral("%1: %2").arg(call.method, frame.malformed).toStdString())));
        return;
    }
    if (frame.errorCode) {
        call.reply.reject(std::make_exception_ptr(RpcError(call.method, *frame.errorCode, frame.errorMessage, frame.errorDetails)));
        return;
    }
    call.reply.resolve(std::move(*frame.result));
}

void JsonRpcClient::protocolViolation(const QString &what)
{
    const QString reason = QStringLiteral("the VM Service at %1 sent %2; the connection was closed").arg(m_peer, what);
    // The waiting calls fail first, so they get this reason; markClosed would give them the
    // general disposed error, and now finds none left.
    failAll([&reason](const QString &method) {
        return std::make_exception_ptr(RpcProtocolError(QStringLiteral("%1: %2").arg(method, reason).toStdString()));
    });
    m_socket->close(QWebSocketProtocol::CloseCodeProtocolError);
    markClosed();
}

void JsonRpcClient::onDisconnected()
{
    // protocolViolation sets the state to closed, so a further `disconnected` signal does not
    // enter this branch again.
    if (m_state == State::open && m_socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
        return protocolViolation(QStringLiteral("a message larger than %1 MB").arg(kMaxMessageBytes / (1024 * 1024)));
    }
    // open() is still waiting in this state and would never resume if the connection ended without
    // a rejection.
    if (m_state == State::opening && m_opened) {
        m_opened->reject(std::make_exception_ptr(AppException(
            QStringLiteral("Could not connect to the VM Service at %1: %2").arg(m_peer, m_socket->errorString()))));
    }
    markClosed();
}

void JsonRpcClient::failAll(const std::function<std::exception_ptr(const QString &method)> &error)
{
    // Emptied before anything is rejected, so a resumed caller that changes m_pending cannot
    // disturb the loop.
    auto pending = std::exchange(m_pending, {});
    for (auto &[id, call] : pending)
        call.reply.reject(error(call.method));
}

void JsonRpcClient::markClosed()
{
    const bool wasClosed = m_state == State::closed;
    // Set before the calls are failed: a caller that reacts by calling again is refused by call()
    // instead of adding an entry that no reply would settle.
    m_state = State::closed;
    failAll(disposedError);
    if (m_closedSignal)
        m_closedSignal->resolve(true);
    // Several paths can lead here for one connection, but only the first emits. It comes last,
    // when everything that waited has been settled.
    if (!wasClosed)
        Q_EMIT closed();
}

} // namespace tevra
