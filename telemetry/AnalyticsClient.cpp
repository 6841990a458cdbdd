/*
 * Stores analytics events as JSON in the disk queue and packs them into Measurement Protocol
 * requests. An event is queued first, and only then is the uploader asked to send; the uploader
 * works on the same queue and calls back into buildRequest with the items to pack. The answer
 * lists the ids that went into the body and the ids that cannot be used. Both the collection
 * switch and the configuration must be in place before an event is stored or sending is enabled.
 */
#include "telemetry/AnalyticsClient.h"

#include <QDir>
#include <QFile>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "telemetry/MeasurementProtocol.h"
#include "telemetry/RandomId.h"
#include "telemetry/TelemetryFolders.h"
#include "telemetry/TelemetryLog.h"
#include "telemetry/TelemetryUploader.h"

namespace tevra {

namespace {

// Enough for a day of a misbehaving app; 72 hours expire the rest anyway.
constexpr QueueLimits kAnalyticsQueueLimits{.maxItems = 1000, .maxBytes = 1024 * 1024, .maxAge = mp::kMaxEventAge};

// Uppercase digits do not match, so a stored id that contains them is replaced by a new one.
bool isInstanceId(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

AnalyticsConfig AnalyticsConfig::fromBuildSettings()
{
    return AnalyticsConfig{
        .endpoint = QUrl(QString::fromUtf8(build::kAnalyticsEndpoint)),
        .apiSecret = QString::fromUtf8(build::kAnalyticsApiSecret),
        .appId = QString::fromUtf8(build::kFirebaseAppId),
        .dataFolder = defaultDataFolder(),
        .transferTimeout = std::chrono::milliseconds(30000),
        .currentTime = {},
    };
}

// The parameter is moved from first, so the later initializers read m_config. This relies on
// m_config being declared before m_configured and m_queue.
AnalyticsClient::AnalyticsClient(AnalyticsConfig config, Clock &clock, QObject *parent)
    : QObject(parent),
      m_config(std::move(config)),
      m_configured(!m_config.endpoint.isEmpty() && !m_config.apiSecret.isEmpty() && !m_config.appId.isEmpty()),
      m_queue(analyticsQueueFolder(m_config.dataFolder), kAnalyticsQueueLimits)
{
    // The default clock must be filled in before the settings copy it, so that the uploader and
    // now() use the same time source.
    if (!m_config.currentTime)
        m_config.currentTime = [] { return QDateTime::currentDateTimeUtc(); };
    TelemetryUploader::Settings settings;
    settings.batchSize = mp::kMaxEventsPerRequest;
    settings.transferTimeout = m_config.transferTimeout;
    settings.currentTime = m_config.currentTime;
    // The callback captures this. The uploader is the last member declared and therefore destroyed
    // first, while the queue and the id it reaches still exist.
    m_uploader = std::make_unique<TelemetryUploader>(m_queue, clock, std::move(settings),
                                                     [this](const QList<QueuedItem> &items) { return buildRequest(items); });
}

// Defined here because the header only forward-declares TelemetryUploader, and unique_ptr needs
// the complete type to delete it.
AnalyticsClient::~AnalyticsClient() = default;

QCoro::Task<> AnalyticsClient::setCollectionEnabled(bool enabled)
{
    m_collectionEnabled = enabled;
    m_uploader->setEnabled(enabled && m_configured);
    // Switching on asks for an upload at once, so events still on disk need not wait for the next
    // logEvent.
    if (enabled)
        m_uploader->requestUpload();
    else
        m_queue.clear();
    co_return;
}

QCoro::Task<> AnalyticsClient::logEvent(QString name, QList<std::pair<QString, QString>> params)
{
    if (!m_collectionEnabled || !m_configured)
        co_return;
    try {
        const auto event = mp::eventJson(name, params);
        if (!event) {
            qCWarning(lcTelemetry) << "Analytics event with an unusable name dropped:" << name;
            co_return;
        }
        // dump throws on text that is not valid UTF-8; the catch below turns that into a lost
        // event instead of an exception for the caller.
        if (m_queue.enqueue(QByteArray::fromStdString(event->dump()), now()))
            m_uploader->requestUpload();
    } catch (const std::exception &error) {
        qCWarning(lcTelemetry) << "Analytics event lost:" << error.what();
    }
}

QString AnalyticsClient::appInstanceId()
{
    if (!m_appInstanceId.isEmpty())
        return m_appInstanceId;
    const QString path = telemetryFolder(m_config.dataFolder) + QStringLiteral("/app_instance_id");
    QFile stored(path);
    if (stored.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromLatin1(stored.readAll()).trimmed();
        if (isInstanceId(text))
            return m_appInstanceId = text;
    }
    // The member is set before the file is written, so a failed write still leaves one id for the
    // whole run.
    m_appInstanceId = randomHexId();
    QDir().mkpath(telemetryFolder(m_config.dataFolder));
    // QSaveFile replaces the target only on commit, so an interrupted write leaves no partial id
    // behind.
    QSaveFile file(path);
    const QByteArray bytes = m_appInstanceId.toLatin1();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit())
        qCWarning(lcTelemetry) << "Cannot keep the analytics instance id; this run uses a new one";
    return m_appInstanceId;
}

UploadRequest AnalyticsClient::buildRequest(const QList<QueuedItem> &items)
{
    UploadRequest upload;
    auto body = nlohmann::ordered_json{{mp::key::kAppInstanceId, appInstanceId().toStdString()},
                                       {mp::key::kEvents, nlohmann::ordered_json::array()}};
    // The envelope around the events, and a comma per event.
    qsizetype size = qsizetype(body.dump().size());
    for (const QueuedItem &item : items) {
        // With exceptions switched off, broken text yields a discarded value, which is reported as
        // unusable without stopping the batch.
        auto event = nlohmann::ordered_json::parse(item.content.constBegin(), item.content.constEnd(), nullptr, false);
        if (event.is_discarded() || !event.is_object()) {
            upload.unusableIds << item.id;
            continue;
        }
        const qsizetype eventSize = item.content.size() + 1;
        // The first usable event is taken even when it exceeds the limit alone, otherwise it could
        // never leave in a request. With an 80-byte envelope and events of 300 and 500 bytes, size
        // grows to 381 and then 882; an event that would pass the limit ends the batch and appears
        // in neither id list.
        if (!upload.itemIds.isEmpty() && size + eventSize > mp::kMaxBodyBytes)
            break;
        size += eventSize;
        body[mp::key::kEvents].push_back(std::move(event));
        upload.itemIds << item.id;
    }
    upload.request = QNetworkRequest(mp::collectUrl(m_config.endpoint, m_config.appId, m_config.apiSecret));
    upload.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    upload.body = QByteArray::fromStdString(body.dump());
    return upload;
}

QDateTime AnalyticsClient::now() const
{
    return m_config.currentTime();
}

} // namespace tevra
