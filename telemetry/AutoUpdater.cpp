#include "telemetry/AutoUpdater.h"

#include "BuildInfo.h"
#include "app/AppContext.h"
#include "logging/LogStore.h"
#include "telemetry/update/UpdateComponent.h"

namespace tevra {

QUrl releaseFeedUrl()
{
    return QUrl(QString::fromUtf8(build::kReleaseFeedUrl));
}

QCoro::Task<> initializeAutoUpdater(AppContext &context, QUrl feedUrl)
{
    LogStore &log = context.holder<LogStore>();
    std::optional<ErrorValue> failure;
    try {
        UpdateComponent &updater = context.holder<UpdateComponent>();
        // What the component finds out later, in scheduled checks, goes to the log too.
        QObject::connect(&updater, &UpdateComponent::logMessageRequested, &log,
                         [&log](const QString &message, bool isError) {
                             log.logMessage(message, isError ? LogLevel::error : LogLevel::info);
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
