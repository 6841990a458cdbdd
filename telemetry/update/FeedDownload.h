#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>

class QNetworkAccessManager;

namespace tevra {

struct FeedRequest {
    QUrl url;
    QString userAgent;
    std::chrono::milliseconds transferTimeout{std::chrono::seconds(30)};
    // A feed is a few kilobytes; anything near this is not a feed.
    qint64 maximumBytes = 5 * 1024 * 1024;
};

struct FeedResponse {
    QByteArray body;
    // A sentence saying why there is no body; empty on success.
    QString error;
};

// Fetches the appcast without blocking. `network` must outlive the request.
QCoro::Task<FeedResponse> downloadFeed(QNetworkAccessManager *network, FeedRequest request);

} // namespace tevra
