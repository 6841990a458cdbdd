#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "telemetry/TelemetryQueue.h"

namespace tevra {

class Clock;
class TelemetryUploader;
struct UploadRequest;

struct AnalyticsConfig {
    QUrl endpoint;      // Measurement Protocol base URL; empty: nothing is sent
    QString apiSecret;
    QString appId;      // sent as firebase_app_id
    QString dataFolder; // the app's data folder
    std::chrono::milliseconds transferTimeout{30000};
    std::function<QDateTime()> currentTime; // UTC; empty: the system clock

    static AnalyticsConfig fromBuildSettings();
};

// Sends analytics events as GA4 Measurement Protocol requests. Events wait
// in a bounded queue on disk (written before sending, so a crash or a
// network outage loses nothing), expire after 72 hours and go out in
// batches. While collection is off, events are dropped, not kept for later.
class AnalyticsClient : public QObject {
    Q_OBJECT
public:
    AnalyticsClient(AnalyticsConfig config, Clock &clock, QObject *parent = nullptr);
    ~AnalyticsClient() override;

    // Collection starts switched off. Switching it off also discards the
    // events still waiting: the user no longer wants them sent.
    QCoro::Task<> setCollectionEnabled(bool enabled);
    // Never fails: an event that cannot be stored or sent is lost.
    QCoro::Task<> logEvent(QString name, QList<std::pair<QString, QString>> params);

    bool isCollectionEnabled() const { return m_collectionEnabled; }
    // Endpoint, secret and app id are all set.
    bool isConfigured() const { return m_configured; }
    int queuedEvents() const { return m_queue.count(); }
    // 32 hex digits, created once and kept in the data folder.
    QString appInstanceId();

private:
    UploadRequest buildRequest(const QList<QueuedItem> &items);
    QDateTime now() const;

    AnalyticsConfig m_config;
    bool m_configured;
    bool m_collectionEnabled = false;
    TelemetryQueue m_queue;
    QString m_appInstanceId;
    std::unique_ptr<TelemetryUploader> m_uploader;
};

} // namespace tevra
