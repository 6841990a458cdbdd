#include "telemetry/TelemetrySettings.h"

#include <QPointer>

#include "core/AppContext.h"
#include "core/SettingHolders.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/CrashReporter.h"

namespace tevra {

TelemetrySettings::TelemetrySettings(AppContext &context) : m_context(context)
{
    connect(&context, &AppContext::holderCreated, this, &TelemetrySettings::follow);
    if (context.hasHolder<TelemetryEnabled>())
        follow(&context.holder<TelemetryEnabled>());
}

void TelemetrySettings::follow(QObject *holder)
{
    auto *setting = qobject_cast<TelemetryEnabled *>(holder);
    if (!setting)
        return;
    QPointer<TelemetrySettings> self(this);
    setting->setCollectionSwitcher([self](bool enabled) -> QCoro::Task<> {
        // A switch asked for after this object went away does nothing.
        if (!self)
            return []() -> QCoro::Task<> { co_return; }();
        return self->switchCollection(enabled);
    });
}

QCoro::Task<> TelemetrySettings::switchCollection(bool enabled)
{
    co_await m_context.holder<CrashReporter>().setCollectionEnabled(enabled);
    co_await m_context.holder<AnalyticsClient>().setCollectionEnabled(enabled);
}

} // namespace tevra
