#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/ErrorValue.h"
#include "telemetry/TelemetryQueue.h"

namespace tevra {

class Clock;
class TelemetryUploader;
struct CrashReport;
struct UploadRequest;

struct CrashReporterConfig {
    // Where reports are posted as Sentry envelopes, including any key the
    // collector wants in the query; empty: reports stay on this machine.
    QUrl endpoint;
    QString dataFolder; // the app's data folder
    QString appVersion;
    QString appBuild;
    QString bundleId;
    std::chrono::milliseconds transferTimeout{30000};
    std::function<QDateTime()> currentTime; // UTC; empty: the system clock

    static CrashReporterConfig fromBuildSettings();
};

// Records error reports as JSON files in a bounded queue on disk and uploads
// them while collection is on. With collection off they stay on disk until
// it is switched on again (or they are deleted).
class CrashReporter : public QObject {
    Q_OBJECT
public:
    CrashReporter(CrashReporterConfig config, Clock &clock, QObject *parent = nullptr);
    ~CrashReporter() override;

    // Collection starts switched off. The first call also picks up the raw
    // reports that fatal signals of earlier runs left behind.
    QCoro::Task<> setCollectionEnabled(bool enabled);
    // Neither ever fails: a report that cannot be stored is lost.
    QCoro::Task<> recordError(ErrorValue value, QString stackTrace, std::optional<QString> reason, bool fatal);
    // A fatal error of the UI framework with the lines of detail it supplies.
    QCoro::Task<> recordFrameworkError(ErrorValue value, QString stackTrace, QStringList information);

    // Turns the raw reports of crashed runs into queued reports; a raw file
    // that a live process still holds is left alone. Returns how many.
    int collectRawReports();
    void deleteUnsentReports();

    bool isCollectionEnabled() const { return m_collectionEnabled; }
    bool isConfigured() const { return !m_config.endpoint.isEmpty(); }
    // The folder to hand to installFatalSignalHandler().
    QString reportsFolder() const { return m_queue.folder(); }
    // Oldest first.
    QList<QJsonObject> pendingReports() const;

private:
    void store(CrashReport report);
    UploadRequest buildRequest(const QList<QueuedItem> &items);
    QDateTime now() const { return m_config.currentTime(); }

    CrashReporterConfig m_config;
    bool m_collectionEnabled = false;
    bool m_rawReportsCollected = false;
    TelemetryQueue m_queue;
    std::unique_ptr<TelemetryUploader> m_uploader;
};

} // namespace tevra
