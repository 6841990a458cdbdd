/*
 * Mirrors one stored flag in a setting object: true at first, the stored value once the store is
 * loaded, false after disable().
 */
#include "core/ShowAnalyticsConsent.h"

#include "core/Async.h"
#include "core/SettingsStore.h"

namespace tevra {

ShowAnalyticsConsent::ShowAnalyticsConsent(SettingsStore &store) : BoolSetting(true), m_store(store)
{
    store.whenLoaded(this, [this] {
        replace(m_store.getBool(QString::fromLatin1(prefkeys::kShowAnalyticsConsent)).value_or(true));
    });
}

QCoro::Task<> ShowAnalyticsConsent::disable()
{
    // Awaited first, so a failed write throws and leaves the shown value as it was.
    co_await m_store.setBool(QString::fromLatin1(prefkeys::kShowAnalyticsConsent), false);
    replace(false);
}

void ShowAnalyticsConsent::requestDisable()
{
    startDetached(disable());
}

} // namespace tevra
