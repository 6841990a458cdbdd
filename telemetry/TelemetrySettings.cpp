#include "app/settings/TelemetrySettings.h"

#include "app/AppContext.h"
#include "app/settings/SettingsStore.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/CrashReporter.h"

namespace tevra {

TelemetrySettings::TelemetrySettings(AppContext &context) : m_context(context) {}

QCoro::Task<> TelemetrySettings::setTelemetryEnabled(bool value)
{
    co_await m_context.holder<SettingsStore>().setBool(QString::fromLatin1(prefkeys::kTelemetryEnabled), value);
    co_await m_context.holder<CrashReporter>().setCollectionEnabled(value);
    co_await m_context.holder<AnalyticsClient>().setCollectionEnabled(value);
}

} // namespace tevra
