/*
 * Listens on a loopback port and sends both routes through one function, which stores the request
 * and then takes the next scripted reply, so a test sets the script before sending and reads the
 * requests afterwards.
 */
#include "CollectorServer.h"

#include <QHostAddress>

namespace tevra::test {

CollectorServer::CollectorServer()
{
    const auto handler = [this](const QHttpServerRequest &request) { return answer(request); };
    m_server.route(QStringLiteral("/mp/collect"), handler);
    m_server.route(QStringLiteral("/api/7/envelope/"), handler);
    // No port is given, so the system picks a free one, and both URLs are built from it.
    m_port = m_server.listen(QHostAddress::LocalHost);
}

QUrl CollectorServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl CollectorServer::envelopeUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/api/7/envelope/?sentry_key=public-key").arg(m_port));
}

QHttpServerResponse CollectorServer::answer(const QHttpServerRequest &request)
{
    m_requests.append(Request{request.url().path(), request.query(), request.value("Content-Type"), request.body()});
    // With two scripted replies, the third request gets status 200 and no Retry-After.
    const Reply reply = m_script.isEmpty() ? Reply{} : m_script.takeFirst();
    QHttpServerResponse response(QHttpServerResponse::StatusCode(reply.status));
    if (!reply.retryAfter.isEmpty())
        response.addHeader(QByteArrayLiteral("Retry-After"), reply.retryAfter);
    return response;
}

} // namespace tevra::test
