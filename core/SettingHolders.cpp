#include "core/SettingHolders.h"

#include "core/AppContext.h"
#include "core/Async.h"
#include "core/SettingsStore.h"

namespace tevra {

void BoolSetting::replace(bool value)
{
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT valueChanged(value);
}

TelemetryEnabled::TelemetryEnabled(AppContext &context)
    : BoolSetting(context.holder<SettingsStore>().getBool(QString::fromLatin1(prefkeys::kTelemetryEnabled)).value_or(false)),
      m_context(context)
{
}

QCoro::Task<> TelemetryEnabled::set(bool value)
{
    co_await m_context.holder<SettingsStore>().setBool(QString::fromLatin1(prefkeys::kTelemetryEnabled), value);
    if (m_switcher) {
        // A copy: the switcher may be replaced while this one works.
        const CollectionSwitcher switcher = m_switcher;
        co_await switcher(value);
    }
    replace(value);
}

void TelemetryEnabled::requestSet(bool value)
{
    startDetached(set(value));
}

ShowAnalyticsConsent::ShowAnalyticsConsent(AppContext &context)
    : BoolSetting(context.holder<SettingsStore>().getBool(QString::fromLatin1(prefkeys::kShowAnalyticsConsent)).value_or(true)),
      m_store(context.holder<SettingsStore>())
{
}

QCoro::Task<> ShowAnalyticsConsent::disable()
{
    co_await m_store.setBool(QString::fromLatin1(prefkeys::kShowAnalyticsConsent), false);
    replace(false);
}

void ShowAnalyticsConsent::requestDisable()
{
    startDetached(disable());
}

LoggingEnabled::LoggingEnabled(AppContext &) : BoolSetting(false) {}

void LoggingEnabled::toggle()
{
    replace(!value());
}

FlutterSdkPathField::FlutterSdkPathField(AppContext &context)
    : m_text(context.holder<FlutterSdkPath>().valueOrEmpty())
{
}

void FlutterSdkPathField::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

FlutterSdkPath::FlutterSdkPath(AppContext &context)
    : m_context(context),
      m_value(context.holder<SettingsStore>().getString(QString::fromLatin1(prefkeys::kFlutterSdkPath)))
{
}

QCoro::Task<> FlutterSdkPath::set(QString path)
{
    if (m_value != path) {
        m_value = path;
        Q_EMIT valueChanged();
    }
    m_context.holder<FlutterSdkPathField>().setText(path);
    co_await m_context.holder<SettingsStore>().setString(QString::fromLatin1(prefkeys::kFlutterSdkPath), path);
}

void FlutterSdkPath::requestSet(const QString &path)
{
    startDetached(set(path));
}

} // namespace tevra
