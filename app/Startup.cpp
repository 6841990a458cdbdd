#include "app/Startup.h"

#include "app/ErrorHandlers.h"
#include "core/AppContext.h"
#include "core/Async.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/AutoUpdater.h"
#include "telemetry/CrashReporter.h"
#include "telemetry/ServiceCore.h"
#include "ui/controls/AnimationRuntime.h"
#include "ui/sheets/AboutConsent.h"
#include "ui/sheets/NotificationSheets.h"

namespace tevra {

StartupOptions StartupOptions::fromBuild()
{
    return {ServiceOptions::fromBuildSettings(), releaseFeedUrl()};
}

AppStartup::AppStartup(AppContext &context) : AppStartup(context, StartupOptions::fromBuild()) {}

AppStartup::AppStartup(AppContext &context, StartupOptions options) : m_context(context), m_options(std::move(options))
{
}

AppStartup *AppStartup::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<AppStartup>(engine);
}

void AppStartup::start()
{
    if (m_started)
        return;
    m_started = true;
    startDetached(run());
}

QCoro::Task<> AppStartup::startupTask()
{
    co_await m_context.holder<ServiceCore>().initializeApp(m_options.services);
    co_await m_context.holder<SettingsStore>().load();
}

QCoro::Task<> AppStartup::run()
{
    // The result does not matter: scenes that cannot play show nothing.
    co_await m_context.holder<AnimationRuntime>().initialize();

    QString failure;
    try {
        co_await startupTask();
    } catch (...) {
        failure = ErrorValue::fromCurrentException().text;
    }
    if (!failure.isNull()) {
        // Nothing is retried: the logo stays with the error above it.
        setPhase(Phase::failed, failure);
        openNotificationSheet(m_context, ErrorNotification{QStringLiteral("Startup Error"), failure}, true);
        co_return;
    }
    wireRun();
    setPhase(Phase::running);
}

void AppStartup::wireRun()
{
    SettingsStore &settings = m_context.holder<SettingsStore>();
    m_context.holder<LogStore>();

    // Unlike everywhere else, a missing value means "on" here: collection
    // starts enabled until the user has decided.
    const bool collect = settings.getBool(QString::fromLatin1(prefkeys::kTelemetryEnabled)).value_or(true);
    startDetached(m_context.holder<CrashReporter>().setCollectionEnabled(collect));
    startDetached(m_context.holder<AnalyticsClient>().setCollectionEnabled(collect));

    m_context.holder<ErrorHandlers>().install();

    startDetached(initializeAutoUpdater(m_context, m_options.releaseFeed));
}

void AppStartup::setPhase(Phase phase, QString errorText)
{
    m_phase = phase;
    m_errorText = std::move(errorText);
    emit phaseChanged();
}

void AppStartup::shellShown()
{
    if (m_shellShown)
        return;
    m_shellShown = true;
    if (!shouldPromptForConsent(m_context))
        return;
    m_context.clock().callAfter(std::chrono::milliseconds(kConsentDelayMs), this, [this] { openConsentSheet(m_context); });
}

} // namespace tevra
