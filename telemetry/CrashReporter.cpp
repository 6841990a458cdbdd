/*
 * Keeps error reports in a disk queue and sends them one per request. Reports come in two ways:
 * errors recorded by the running app pass through store, and raw files left by an earlier crashed
 * run are converted by collectRawReports on the first setCollectionEnabled call. Both end up as
 * the same JSON in the same queue, from which the uploader has buildRequest make envelopes. The
 * collection switch governs sending, not storing, so reports recorded while it is off are still
 * queued.
 */
#include "telemetry/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkRequest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "BuildInfo.h"
#include "telemetry/CrashReport.h"
#include "telemetry/FatalSignalHandler.h"
#include "telemetry/RandomId.h"
#include "telemetry/RawCrashReport.h"
#include "telemetry/TelemetryFolders.h"
#include "telemetry/TelemetryLog.h"
#include "telemetry/TelemetryUploader.h"

namespace tevra {

namespace {

// A crash loop must not fill the disk; the newest reports say the most.
constexpr QueueLimits kCrashQueueLimits{.maxItems = 20, .maxBytes = 4 * 1024 * 1024, .maxAge = std::chrono::hours(24 * 30)};

// A raw report still open in a live process (this one, or another running
// instance) is locked; a crashed process's lock is gone with it.
#ifdef Q_OS_UNIX
class RawReportClaim {
public:
    // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and holding the
    // lock after this object is gone.
    explicit RawReportClaim(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        // LOCK_NB makes flock return at once instead of waiting for a live process to exit. A file
        // that cannot be opened counts as not claimed.
        m_claimed = m_fd >= 0 && flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    // Closing the descriptor also gives up the lock, so the claim has to outlive the work on the
    // file.
    ~RawReportClaim()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    RawReportClaim(const RawReportClaim &) = delete;
    RawReportClaim &operator=(const RawReportClaim &) = delete;
    bool claimed() const { return m_claimed; }

private:
    int m_fd;
    bool m_claimed = false;
};
#else
// Takes no lock and counts each path as claimed, so collectRawReports needs no platform branch.
class RawReportClaim {
public:
    explicit RawReportClaim(const QString &) {}
    bool claimed() const { return true; }
};
#endif

} // namespace

CrashReporterConfig CrashReporterConfig::fromBuildSettings()
{
    return CrashReporterConfig{
        .endpoint = QUrl(QString::fromUtf8(build::kCrashEndpoint)),
        .dataFolder = defaultDataFolder(),
        .appVersion = QString::fromUtf8(build::kVersion),
        .appBuild = QString::fromUtf8(build::kBuildNumber),
        .bundleId = QString::fromUtf8(build::kBundleId),
        .transferTimeout = std::chrono::milliseconds(30000),
        .currentTime = {},
    };
}

CrashReporter::CrashReporter(CrashReporterConfig config, Clock &clock, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_queue(crashReportsFolder(m_config.dataFolder), kCrashQueueLimits)
{
    if (!m_config.currentTime)
        m_config.currentTime = [] { return QDateTime::currentDateTimeUtc(); };
    TelemetryUploader::Settings settings;
    // An envelope holds one event, and buildRequest reads just the first item it is given.
    settings.batchSize = 1;
    settings.transferTimeout = m_config.transferTimeout;
    settings.currentTime = m_config.currentTime;
    m_uploader = std::make_unique<TelemetryUploader>(m_queue, clock, std::move(settings),
                                                     [this](const QList<QueuedItem> &items) { return buildRequest(items); });
}

CrashReporter::~CrashReporter() = default;

QCoro::Task<> CrashReporter::setCollectionEnabled(bool enabled)
{
    // Runs before the switch is applied and whatever its value, so crashes of earlier runs reach
    // the queue even when sending stays off. The flag keeps later calls from scanning the folder
    // again.
    if (!m_rawReportsCollected) {
        m_rawReportsCollected = true;
        collectRawReports();
    }
    m_collectionEnabled = enabled;
    // Switching off leaves the waiting reports in the queue; deleteUnsentReports is what discards
    // them.
    m_uploader->setEnabled(enabled && isConfigured());
    m_uploader->requestUpload();
    co_return;
}

namespace {

// Fills in what the error itself tells. The callers add how it was caught, and store adds the id,
// time and versions.
CrashReport reportOf(const ErrorValue &value, const QString &stackTrace)
{
    CrashReport report;
    report.type = value.typeName;
    report.value = value.text;
    report.frames = parseStackTrace(stackTrace);
    return report;
}

} // namespace

QCoro::Task<> CrashReporter::recordError(ErrorValue value, QString stackTrace, std::optional<QString> reason, bool fatal)
{
    CrashReport report = reportOf(value, stackTrace);
    report.reason = std::move(reason);
    report.fatal = fatal;
    report.mechanism = QStringLiteral("generic");
    store(std::move(report));
    co_return;
}

QCoro::Task<> CrashReporter::recordFrameworkError(ErrorValue value, QString stackTrace, QStringList information)
{
    CrashReport report = reportOf(value, stackTrace);
    report.information = std::move(information);
    // A framework error has no fatal parameter: it is recorded as fatal, which also makes its JSON
    // say unhandled.
    report.fatal = true;
    report.mechanism = QStringLiteral("framework");
    store(std::move(report));
    co_return;
}

// Completes the report and queues it. Standard exceptions end in the log, so recording an error
// does not raise another one for the caller.
void CrashReporter::store(CrashReport report)
{
    try {
        report.eventId = randomHexId();
        // The same time goes into the JSON and to the queue, so an item's age is counted from the
        // error itself.
        report.timestamp = now();
        report.appVersion = m_config.appVersion;
        report.appBuild = m_config.appBuild;
        report.bundleId = m_config.bundleId;
        if (m_queue.enqueue(QByteArray::fromStdString(crashReportToJson(report).dump()), report.timestamp))
            m_uploader->requestUpload();
    } catch (const std::exception &error) {
        qCWarning(lcTelemetry) << "Error report lost:" << error.what();
    }
}

// Moves raw crash files into the queue and returns how many were queued. Files passed over with
// continue stay on disk for a later run; the others are removed at the end of their turn.
int CrashReporter::collectRawReports()
{
    const QDir folder(m_queue.folder());
    int collected = 0;
    // QDir::Time sorts newest first, so Reversed makes the oldest crash enter the queue first.
    const auto rawFiles = folder.entryInfoList({QStringLiteral("*") + QLatin1StringView(kRawReportSuffix)}, QDir::Files,
                                               QDir::Time | QDir::Reversed);
    for (const QFileInfo &info : rawFiles) {
        // Lives until the end of the loop body, so where locks are used the file stays locked
        // through its removal.
        const RawReportClaim claim(info.filePath());
        if (!claim.claimed())
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        file.close();
        // An empty file is the prepared report of a run that ended well.
        if (const auto report = crashReportFromRaw(text, info.lastModified()); report) {
            // The version and build are kept as the raw report gave them, because the run that
            // crashed may have been another version than this one.
            CrashReport complete = *report;
            complete.eventId = randomHexId();
            complete.bundleId = m_config.bundleId;
            try {
                if (!m_queue.enqueue(QByteArray::fromStdString(crashReportToJson(complete).dump()), complete.timestamp))
                    continue; // no room now: try again next start
                ++collected;
            } catch (const std::exception &error) {
                // Execution goes on to the removal below, so a report that cannot be serialized
                // does not come back at each start.
                qCWarning(lcTelemetry) << "Raw crash report unreadable:" << error.what();
            }
        }
        QFile::remove(info.filePath());
    }
    if (collected > 0)
        m_uploader->requestUpload();
    return collected;
}

void CrashReporter::deleteUnsentReports()
{
    m_queue.clear();
}

QList<QJsonObject> CrashReporter::pendingReports() const
{
    QList<QJsonObject> reports;
    // Reads through a second queue object on the same folder, leaving m_queue itself alone.
    // Content that is not a JSON object shows up as an empty object.
    TelemetryQueue queue(m_queue.folder(), m_queue.limits());
    for (const QueuedItem &item : queue.oldest(m_queue.limits().maxItems, now()))
        reports << QJsonDocument::fromJson(item.content).object();
    return reports;
}

UploadRequest CrashReporter::buildRequest(const QList<QueuedItem> &items)
{
    UploadRequest upload;
    // Needs at least one item, since first() on an empty list is not allowed.
    const QueuedItem &item = items.first();
    const auto json = nlohmann::ordered_json::parse(item.content.constBegin(), item.content.constEnd(), nullptr, false);
    // A failed parse gives a discarded value, which is not an object either, so this one test
    // covers broken text and other kinds of JSON.
    if (!json.is_object()) {
        upload.unusableIds << item.id;
        return upload;
    }
    upload.itemIds << item.id;
    upload.request = QNetworkRequest(m_config.endpoint);
    upload.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    // The sending time is taken when the request is built, while the timestamp inside the payload
    // remains that of the error.
    upload.body = crashReportEnvelope(item.content, now());
    return upload;
}

} // namespace tevra
