#pragma once

#include <QDateTime>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

#include "core/Clock.h"
#include "telemetry/RetryPolicy.h"
#include "telemetry/TelemetryQueue.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace tevra {

// One request built from the head of a queue.
struct UploadRequest {
    QNetworkRequest request;
    QByteArray body;
    QStringList itemIds;     // what the request carries
    QStringList unusableIds; // items that can never be sent (unreadable)
};

// Drains a TelemetryQueue to an HTTP endpoint: one request at a time, items
// deleted after a 2xx, dropped on a 4xx other than 408/429, kept and retried
// with back-off otherwise. Only one running instance of the app drains a
// given queue at a time (an upload lock next to the items).
class TelemetryUploader : public QObject {
    Q_OBJECT
public:
    using RequestBuilder = std::function<UploadRequest(const QList<QueuedItem> &items)>;

    struct Settings {
        int batchSize = 1;
        std::chrono::milliseconds transferTimeout{30000};
        std::chrono::milliseconds backoffBase{5000};
        std::chrono::milliseconds backoffCap{std::chrono::hours(1)};
        std::function<QDateTime()> currentTime;
    };

    TelemetryUploader(TelemetryQueue &queue, Clock &clock, Settings settings, RequestBuilder build,
                      QObject *parent = nullptr);
    ~TelemetryUploader() override;

    // Switching off cancels a waiting retry and aborts a request in flight,
    // so that nothing more leaves the machine.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Starts draining unless a drain runs already or a retry is waiting
    // (new items then wait for it too, so a failing server is not hammered).
    void requestUpload();

    bool isRetryPending() const { return m_retryTimer.has_value(); }

private:
    QCoro::Task<> drain();
    void scheduleRetry(std::optional<std::chrono::milliseconds> retryAfter);
    void cancelRetry();

    TelemetryQueue &m_queue;
    Clock &m_clock;
    Settings m_settings;
    RequestBuilder m_build;
    RetryBackoff m_backoff;
    QNetworkAccessManager *m_network; // child: its replies die with it
    QPointer<QNetworkReply> m_inFlight;
    std::optional<Clock::TimerId> m_retryTimer;
    bool m_enabled = false;
    bool m_draining = false;
};

} // namespace tevra
