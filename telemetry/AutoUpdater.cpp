#include "telemetry/AutoUpdater.h"

#include <QDebug>

#include "BuildInfo.h"
#include "logging/LogStore.h"
#include "telemetry/update/UpdateComponent.h"

namespace tevra {

QUrl releaseFeedUrl()
{
    return QUrl(QString::fromUtf8(build::kReleaseFeedUrl));
}

QCoro::Task<> initializeAutoUpdater(LogStore &log, UpdateComponent &updater, QUrl feedUrl)
{
    std::optional<ErrorValue> failure;
    try {
        // The component's own findings (a feed that could not be read in an
        // hourly check, a skipped feed entry) are diagnostics for developers:
        // in the log store every offline hour would become an error entry
        // and, with telemetry on, an analytics event.
        QObject::connect(&updater, &UpdateComponent::logMessageRequested, &updater,
                         [](const QString &message, bool isError) {
                             qDebug().noquote() << (isError ? "Auto updater error:" : "Auto updater:") << message;
                         });
        co_await updater.setFeedURL(feedUrl);
        co_await updater.checkForUpdates(false);
        co_await updater.setScheduledCheckInterval(kUpdateCheckIntervalSeconds);
        log.logMessage(QStringLiteral("Auto updater initialized and checking for updates"), LogLevel::info);
        co_return;
    } catch (...) {
        failure = ErrorValue::fromCurrentException();
    }
    log.logMessage(QStringLiteral("Failed to initialize auto updater"), LogLevel::error, failure);
}

} // namespace tevra
