#include "telemetry/update/FeedDownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace tevra {

namespace {

// The reply's own finished signal resumes the coroutine, so it must not be
// deleted on the spot.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

FeedResponse failure(QString message)
{
    return FeedResponse{{}, std::move(message)};
}

QString tooLargeMessage(qint64 maximumBytes)
{
    return QStringLiteral("The update feed is larger than %1 MB.").arg(maximumBytes / (1024 * 1024));
}

} // namespace

QCoro::Task<FeedResponse> downloadFeed(QNetworkAccessManager *network, FeedRequest request)
{
    QNetworkRequest httpRequest(request.url);
    httpRequest.setRawHeader("Accept", "application/rss+xml,*/*;q=0.1");
    httpRequest.setHeader(QNetworkRequest::UserAgentHeader, request.userAgent);
    httpRequest.setTransferTimeout(int(request.transferTimeout.count()));

    const std::unique_ptr<QNetworkReply, DeleteLater> reply(network->get(httpRequest));
    const auto tooLarge = std::make_shared<bool>(false);
    // Stop a runaway body as soon as it passes the cap, not after buffering
    // all of it; the declared length alone is enough to give up early.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [tooLarge, maximum = request.maximumBytes, raw = reply.get()](qint64 received, qint64 total) {
                         if (*tooLarge || (received <= maximum && total <= maximum))
                             return;
                         *tooLarge = true;
                         QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
                     });

    co_await reply.get();

    if (*tooLarge)
        co_return failure(tooLargeMessage(request.maximumBytes));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        QString message = QStringLiteral("The update server answered HTTP %1").arg(status);
        if (!reason.isEmpty())
            message += u' ' + reason;
        co_return failure(message + u'.');
    }
    // Nothing else cancels the request, so a cancellation is the transfer timeout.
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        co_return failure(QStringLiteral("The update server did not answer within %1 seconds.")
                              .arg(double(request.transferTimeout.count()) / 1000.0));
    }
    if (reply->error() != QNetworkReply::NoError)
        co_return failure(QStringLiteral("Could not reach the update server: %1.").arg(reply->errorString()));

    QByteArray body = reply->readAll();
    if (body.size() > request.maximumBytes)
        co_return failure(tooLargeMessage(request.maximumBytes));
    co_return FeedResponse{std::move(body), {}};
}

} // namespace tevra
