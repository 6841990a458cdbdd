/*
 * Registers itself as the callback through which the telemetry setting switches collection on and
 * off.
 */
#include "telemetry/TelemetrySettings.h"

#include <QPointer>

#include "core/TelemetryEnabled.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/CrashReporter.h"

namespace tevra {

TelemetrySettings::TelemetrySettings(TelemetryEnabled &telemetry, CrashReporter &crashes, AnalyticsClient &analytics)
    : m_crashes(crashes), m_analytics(analytics)
{
    QPointer<TelemetrySettings> self(this);
    // The callback may outlive this object, so it holds a QPointer instead of a bare this. It is
    // no coroutine itself; it only passes on a task, hence the empty one for the case that the
    // object is gone.
    telemetry.setCollectionSwitcher([self](bool enabled) -> QCoro::Task<> {
        // A switch asked for after this object went away does nothing.
        if (!self)
            return []() -> QCoro::Task<> { co_return; }();
        return self->switchCollection(enabled);
    });
}

QCoro::Task<> TelemetrySettings::switchCollection(bool enabled)
{
    co_await m_crashes.setCollectionEnabled(enabled);
    co_await m_analytics.setCollectionEnabled(enabled);
}

} // namespace tevra
