/*
 * Holds the settings in memory, signals their changes and passes them on to the store. Each
 * persisted holder starts with a default and reads its stored value through whenLoaded(). The two
 * persisted booleans change only after their write has succeeded, whereas the SDK path shows at
 * once. The request methods start the same coroutines detached, so their errors go to the
 * uncaught-error handler.
 */
#include "core/SettingHolders.h"

#include "core/Async.h"
#include "core/SettingsStore.h"

namespace tevra {

void BoolSetting::replace(bool value)
{
    // Setting the same value again emits nothing.
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT valueChanged(value);
}

TelemetryEnabled::TelemetryEnabled(SettingsStore &store) : BoolSetting(false), m_store(store)
{
    store.whenLoaded(this, [this] {
        // A missing or unreadable value counts as false, which matches the initial value, so only
        // a stored true emits a signal here.
        replace(m_store.getBool(QString::fromLatin1(prefkeys::kTelemetryEnabled)).value_or(false));
    });
}

QCoro::Task<> TelemetryEnabled::set(bool value)
{
    co_await m_store.setBool(QString::fromLatin1(prefkeys::kTelemetryEnabled), value);
    if (m_switcher) {
        // A copy: the switcher may be replaced while this one works.
        const CollectionSwitcher switcher = m_switcher;
        co_await switcher(value);
    }
    // Reached only when both the write and the switcher succeeded; an exception from either leaves
    // the shown value alone.
    replace(value);
}

void TelemetryEnabled::requestSet(bool value)
{
    startDetached(set(value));
}

ShowAnalyticsConsent::ShowAnalyticsConsent(SettingsStore &store) : BoolSetting(true), m_store(store)
{
    store.whenLoaded(this, [this] {
        // The default is true here, so only a stored false changes the value and emits.
        replace(m_store.getBool(QString::fromLatin1(prefkeys::kShowAnalyticsConsent)).value_or(true));
    });
}

QCoro::Task<> ShowAnalyticsConsent::disable()
{
    co_await m_store.setBool(QString::fromLatin1(prefkeys::kShowAnalyticsConsent), false);
    // A failed write throws before this, so the prompt stays allowed.
    replace(false);
}

void ShowAnalyticsConsent::requestDisable()
{
    startDetached(disable());
}

LoggingEnabled::LoggingEnabled() : BoolSetting(false) {}

void LoggingEnabled::toggle()
{
    replace(!value());
}

FlutterSdkPath::FlutterSdkPath(SettingsStore &store) : m_store(store)
{
    store.whenLoaded(this, [this] {
        m_value = m_store.getString(QString::fromLatin1(prefkeys::kFlutterSdkPath));
        if (m_value)
            Q_EMIT valueChanged();
        // The field follows the loaded path, and becomes empty when none is stored.
        setFieldText(valueOrEmpty());
    });
}

QCoro::Task<> FlutterSdkPath::set(QString path)
{
    // An unset path differs from an empty one, so setting "" for the first time still emits and
    // makes isSet() true.
    if (m_value != path) {
        m_value = path;
        Q_EMIT valueChanged();
    }
    // Done even when the path is unchanged, because the field may hold edited text that differs
    // from it.
    setFieldText(path);
    co_await m_store.setString(QString::fromLatin1(prefkeys::kFlutterSdkPath), path);
}

void FlutterSdkPath::requestSet(const QString &path)
{
    startDetached(set(path));
}

void FlutterSdkPath::setFieldText(const QString &text)
{
    if (m_fieldText == text)
        return;
    m_fieldText = text;
    Q_EMIT fieldTextChanged();
}

} // namespace tevra
