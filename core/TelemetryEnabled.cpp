/*
 * Ties a boolean setting to its stored value and to the telemetry layer: false at first, then the
 * stored value, then whatever set() has carried through.
 */
#include "core/TelemetryEnabled.h"

#include "core/Async.h"
#include "core/SettingsStore.h"

namespace tevra {

TelemetryEnabled::TelemetryEnabled(SettingsStore &store) : BoolSetting(false), m_store(store)
{
    store.whenLoaded(this, [this] {
        replace(m_store.getBool(QString::fromLatin1(prefkeys::kTelemetryEnabled)).value_or(false));
    });
}

QCoro::Task<> TelemetryEnabled::set(bool value)
{
    co_await m_store.setBool(QString::fromLatin1(prefkeys::kTelemetryEnabled), value);
    if (m_switcher) {
        // A copy: the switcher may be replaced while this one works.
        const CollectionSwitcher switcher = m_switcher;
        // By now the store holds the value; an exception here skips replace().
        co_await switcher(value);
    }
    replace(value);
}

void TelemetryEnabled::requestSet(bool value)
{
    startDetached(set(value));
}

} // namespace tevra
