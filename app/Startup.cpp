/*
 * Takes the application from launch to its routed screens in one coroutine: animations, services
 * and settings are awaited in turn, then crash, analytics and update work is set off detached, and
 * the outcome is announced through the phase. Store reports are held from start() until
 * shellShown() releases them. Each of these two calls has its own flag, so a repeat does nothing.
 */
#include "app/Startup.h"

#include "app/ErrorHandlers.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/AutoUpdater.h"
#include "telemetry/CrashReporter.h"
#include "telemetry/ServiceCore.h"
#include "ui/controls/AnimationRuntime.h"
#include "ui/sheets/AboutConsent.h"
#include "ui/controls/QmlBackends.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/sheets/ReportSheets.h"

namespace tevra {

StartupOptions StartupOptions::fromBuild()
{
    return {ServiceOptions::fromBuildSettings(), releaseFeedUrl()};
}

AppStartup::AppStartup(Parts parts, StartupOptions options) : m_parts(parts), m_options(std::move(options)) {}

AppStartup *AppStartup::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<AppStartup>(engine);
}

void AppStartup::start()
{
    if (m_started)
        return;
    m_started = true;
    // Comes before run(), because a QCoro task executes at once up to its first suspension.
    m_parts.reports.holdStoreReports(true);
    startDetached(run());
}

QCoro::Task<> AppStartup::startupTask()
{
    co_await m_parts.services.initializeApp(m_options.services);
    co_await m_parts.settings.load();
}

QCoro::Task<> AppStartup::run()
{
    // The result does not matter: scenes that cannot play show nothing.
    co_await m_parts.animations.initialize();

    // Null stands for success, so an exception whose text is empty but not null still counts as a
    // failure.
    QString failure;
    try {
        co_await startupTask();
    } catch (...) {
        failure = ErrorValue::fromCurrentException().text;
    }
    if (!failure.isNull()) {
        // Nothing is retried: the logo stays with the error above it.
        setPhase(Phase::failed, failure);
        openNotificationSheet(m_parts.navigator, m_parts.testCases, ErrorNotification{QStringLiteral("Startup Error"), failure}, true);
        co_return;
    }
    // Wired before the phase is announced, so that slots called directly by phaseChanged already
    // find the error handlers installed.
    wireRun();
    setPhase(Phase::running);
}

void AppStartup::wireRun()
{
    SettingsStore &settings = m_parts.settings;

    // Unlike everywhere else, a missing value means "on" here: collection
    // starts enabled until the user has decided.
    const bool collect = settings.getBool(QString::fromLatin1(prefkeys::kTelemetryEnabled)).value_or(true);
    startDetached(m_parts.crashes.setCollectionEnabled(collect));
    startDetached(m_parts.analytics.setCollectionEnabled(collect));

    m_parts.errorHandlers.install();

    startDetached(initializeAutoUpdater(m_parts.log, m_parts.updates, m_options.releaseFeed));
}

void AppStartup::setPhase(Phase phase, QString errorText)
{
    // Both fields change before the signal, as phase, errorText and running share it.
    m_phase = phase;
    m_errorText = std::move(errorText);
    Q_EMIT phaseChanged();
}

void AppStartup::shellShown()
{
    if (m_shellShown)
        return;
    m_shellShown = true;
    // Released ahead of the consent check, whose early return would otherwise leave the reports
    // held.
    m_parts.reports.holdStoreReports(false);
    if (!shouldPromptForConsent(m_parts.showConsent, m_parts.telemetry))
        return;
    m_parts.clock.callAfter(std::chrono::milliseconds(kConsentDelayMs), this,
                           [this] { openConsentSheet(m_parts.navigator, m_parts.showConsent); });
}

} // namespace tevra
