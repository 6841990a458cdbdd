#include "telemetry/TelemetryUploader.h"

#include <QLockFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <qcoro/qcoronetworkreply.h>

#include "telemetry/TelemetryLog.h"

namespace tevra {

TelemetryUploader::TelemetryUploader(TelemetryQueue &queue, Clock &clock, Settings settings, RequestBuilder build,
                                     QObject *parent)
    : QObject(parent),
      m_queue(queue),
      m_clock(clock),
      m_settings(std::move(settings)),
      m_build(std::move(build)),
      m_backoff(m_settings.backoffBase, m_settings.backoffCap),
      m_network(new QNetworkAccessManager(this))
{
    if (!m_settings.currentTime)
        m_settings.currentTime = [] { return QDateTime::currentDateTimeUtc(); };
}

TelemetryUploader::~TelemetryUploader()
{
    // A request in flight is aborted while the uploader is still whole: its
    // finished() resumes drain(), which then ends. The network manager would
    // otherwise delete the reply unfinished and leave the drain suspended
    // for good, its frame and the upload lock never released.
    m_enabled = false;
    cancelRetry();
    if (m_inFlight)
        m_inFlight->abort();
}

void TelemetryUploader::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        return;
    cancelRetry();
    m_backoff.reset();
    if (m_inFlight)
        m_inFlight->abort();
}

void TelemetryUploader::requestUpload()
{
    if (!m_enabled || m_draining || m_retryTimer)
        return;
    drain(); // runs on by itself; it reports nothing to a caller
}

QCoro::Task<> TelemetryUploader::drain()
{
    m_draining = true;
    QPointer<TelemetryUploader> self(this);
    QLockFile uploadLock(m_queue.folder() + QStringLiteral("/.upload.lock"));
    // Only a dead owner makes the lock stale: an upload may take a while.
    uploadLock.setStaleLockTime(0);
    bool locked = false;

    while (m_enabled) {
        QList<QueuedItem> items = m_queue.oldest(m_settings.batchSize, m_settings.currentTime());
        if (items.isEmpty())
            break;
        if (!locked && !(locked = uploadLock.tryLock(0))) {
            // Another instance is sending these very items; look again later.
            scheduleRetry(std::nullopt);
            break;
        }
        UploadRequest upload = m_build(items);
        m_queue.remove(upload.unusableIds);
        if (upload.itemIds.isEmpty()) {
            if (upload.unusableIds.isEmpty())
                break;
            continue;
        }
        upload.request.setTransferTimeout(int(m_settings.transferTimeout.count()));
        QNetworkReply *reply = m_network->post(upload.request, upload.body);
        m_inFlight = reply;
        co_await reply;
        if (!self)
            co_return; // the uploader went away with its network manager
        m_inFlight = nullptr;
        reply->deleteLater();

        if (!m_enabled)
            break; // switched off while the request was out; the items stay
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        switch (verdictForStatus(status)) {
        case UploadVerdict::Delivered:
            m_queue.remove(upload.itemIds);
            m_backoff.reset();
            continue;
        case UploadVerdict::Rejected:
            // Never the URL or the error string: both can carry the secret.
            qCWarning(lcTelemetry) << "Telemetry upload rejected with HTTP" << status << "-" << upload.itemIds.size()
                                   << "item(s) dropped";
            m_queue.remove(upload.itemIds);
            m_backoff.reset();
            continue;
        case UploadVerdict::RetryLater:
            qCInfo(lcTelemetry) << "Telemetry upload failed (HTTP" << status << "network error" << reply->error()
                                << "); will retry";
            scheduleRetry(parseRetryAfter(reply->rawHeader("Retry-After"), m_settings.currentTime()));
            break;
        }
        break;
    }
    m_draining = false;
}

void TelemetryUploader::scheduleRetry(std::optional<std::chrono::milliseconds> retryAfter)
{
    cancelRetry();
    const auto delay = m_backoff.nextDelay(retryAfter);
    m_retryTimer = m_clock.callAfter(delay, this, [this] {
        m_retryTimer.reset();
        requestUpload();
    });
}

void TelemetryUploader::cancelRetry()
{
    if (m_retryTimer) {
        m_clock.cancel(*m_retryTimer);
        m_retryTimer.reset();
    }
}

} // namespace tevra
