/*
 * Runs HTTP and TCP endpoints on the loopback address for update tests to use as feed addresses.
 * The answering server stores a request's headers before it replies with the body and status
 * published last, while the other helpers give a refused or an unanswered connection.
 */
#include "FeedServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>

namespace {

const QString kFeedPath = QStringLiteral("/tevratests_releases/appcast.xml");

QUrl localUrl(quint16 port)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(kFeedPath));
}

} // namespace

FeedServer::FeedServer()
{
    m_server.route(kFeedPath, [this](const QHttpServerRequest &request) {
        m_requestHeaders.append(request.headers());
        return QHttpServerResponse(QByteArrayLiteral("application/rss+xml"), m_body, m_status);
    });
    // No port is passed, so the system picks a free one and test programs running side by side do
    // not collide. A result of 0 means failure.
    m_port = m_server.listen(QHostAddress::LocalHost);
    if (m_port == 0)
        qFatal("The feed server could not listen on 127.0.0.1");
}

void FeedServer::publish(QByteArray body, QHttpServerResponder::StatusCode status)
{
    m_body = std::move(body);
    m_status = status;
}

QUrl FeedServer::feedUrl() const
{
    return localUrl(m_port);
}

QByteArray FeedServer::lastHeader(const QByteArray &name) const
{
    if (m_requestHeaders.isEmpty())
        return {};
    for (const auto &[key, value] : m_requestHeaders.last()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QUrl refusingFeedUrl()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        qFatal("No free port on 127.0.0.1");
    // Read the port before close, because a server that is not listening reports 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return localUrl(port);
}

SilentServer::SilentServer()
{
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("The silent server could not listen on 127.0.0.1");
}

QUrl SilentServer::feedUrl() const
{
    return localUrl(m_server.serverPort());
}
