#pragma once

#include <QByteArray>
#include <QHttpServer>
#include <QList>
#include <QUrl>
#include <QUrlQuery>

namespace tevra::test {

// A collector on 127.0.0.1 that records every request and answers from a
// script (200 once the script runs out): the analytics path /mp/collect
// and the crash envelope path /api/7/envelope/.
class CollectorServer {
public:
    struct Request {
        QString path;
        QUrlQuery query;
        QByteArray contentType;
        QByteArray body;
    };
    struct Reply {
        int status = 200;
        QByteArray retryAfter;
    };

    CollectorServer();

    QUrl baseUrl() const;
    QUrl envelopeUrl() const;
    void script(QList<Reply> replies) { m_script = std::move(replies); }
    const QList<Request> &requests() const { return m_requests; }

private:
    QHttpServerResponse answer(const QHttpServerRequest &request);

    QHttpServer m_server;
    quint16 m_port = 0;
    QList<Reply> m_script;
    QList<Request> m_requests;
};

} // namespace tevra::test
