#pragma once

#include <QByteArray>
#include <QHttpServer>
#include <QHttpServerResponder>
#include <QList>
#include <QTcpServer>
#include <QUrl>

// A release server on 127.0.0.1 that publishes one appcast at the path the
// app's feed URL uses and remembers the requests it answered.
class FeedServer {
public:
    FeedServer();

    void publish(QByteArray body, QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok);
    QUrl feedUrl() const;
    int requestCount() const { return int(m_requestHeaders.size()); }
    // The value of `name` in the latest request, matched case-insensitively.
    QByteArray lastHeader(const QByteArray &name) const;

private:
    QHttpServer m_server;
    quint16 m_port = 0;
    QByteArray m_body;
    QHttpServerResponder::StatusCode m_status = QHttpServerResponder::StatusCode::NotFound;
    QList<QList<QPair<QByteArray, QByteArray>>> m_requestHeaders;
};

// A port on 127.0.0.1 where nothing listens: connecting is refused.
QUrl refusingFeedUrl();

// Accepts connections and never answers, so only the transfer timeout ends a request.
class SilentServer {
public:
    SilentServer();
    QUrl feedUrl() const;

private:
    QTcpServer m_server;
};
