/*
 * Passes a choice on as a request and changes no value itself: what telemetryOn returns is read
 * from TelemetryEnabled, and bindings read it again when that object signals a change.
 */
#include "ui/sheets/UsageDataConsent.h"

#include "core/TelemetryEnabled.h"
#include "ui/controls/QmlBackends.h"

namespace tevra {

UsageDataConsent::UsageDataConsent(TelemetryEnabled &telemetry) : m_telemetry(telemetry)
{
    connect(&telemetry, &TelemetryEnabled::valueChanged, this, &UsageDataConsent::telemetryOnChanged);
}

UsageDataConsent *UsageDataConsent::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<UsageDataConsent>(engine);
}

bool UsageDataConsent::telemetryOn() const
{
    return m_telemetry.value();
}

void UsageDataConsent::chooseTelemetry(bool on)
{
    m_telemetry.requestSet(on);
}

} // namespace tevra
