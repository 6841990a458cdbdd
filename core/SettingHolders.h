#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tevra {

class SettingsStore;

// Base of the boolean settings: a value QML can bind to.
class BoolSetting : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool value READ value NOTIFY valueChanged)
public:
    bool value() const { return m_value; }

Q_SIGNALS:
    void valueChanged(bool value);

protected:
    explicit BoolSetting(bool initial) : m_value(initial) {}
    void replace(bool value);

private:
    bool m_value;
};

// Whether the user allows telemetry; persisted as telemetry_enabled
// (missing counts as false).
class TelemetryEnabled : public BoolSetting {
    Q_OBJECT
public:
    // False until the store has loaded, then the stored value.
    explicit TelemetryEnabled(SettingsStore &store);

    // Stores the value, switches the collections through the switcher,
    // then shows it. If a step fails the value stays as it was and the
    // error propagates.
    QCoro::Task<> set(bool value);
    Q_INVOKABLE void requestSet(bool value);

    // How a new choice reaches crash reporting and analytics; set by the
    // telemetry layer. Without one, set() only stores and shows the value.
    using CollectionSwitcher = std::function<QCoro::Task<>(bool enabled)>;
    void setCollectionSwitcher(CollectionSwitcher switcher) { m_switcher = std::move(switcher); }

private:
    SettingsStore &m_store;
    CollectionSwitcher m_switcher;
};

// Whether the consent prompt may still be shown; persisted as
// show_analytics_consent (missing counts as true). Only ever switched off.
class ShowAnalyticsConsent : public BoolSetting {
    Q_OBJECT
public:
    // True until the store has loaded, then the stored value.
    explicit ShowAnalyticsConsent(SettingsStore &store);

    QCoro::Task<> disable();
    Q_INVOKABLE void requestDisable();

private:
    SettingsStore &m_store;
};

// Test logging: off at every launch, never persisted.
class LoggingEnabled : public BoolSetting {
    Q_OBJECT
public:
    LoggingEnabled();

    Q_INVOKABLE void toggle();
};

// The Flutter SDK folder the user chose, persisted as flutter_sdk_path; the
// tool that runs is <path>/bin/flutter. Also holds the text of the settings
// screen's SDK path field, which follows the path and can be edited freely.
class FlutterSdkPath : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString value READ valueOrEmpty NOTIFY valueChanged)
    Q_PROPERTY(bool isSet READ isSet NOTIFY valueChanged)
    Q_PROPERTY(QString fieldText READ fieldText WRITE setFieldText NOTIFY fieldTextChanged)
public:
    // No path until the store has loaded, then the stored one (and the
    // field shows it).
    explicit FlutterSdkPath(SettingsStore &store);

    const std::optional<QString> &value() const { return m_value; }
    QString valueOrEmpty() const { return m_value.value_or(QString()); }
    bool isSet() const { return m_value.has_value(); }

    // Shows the path at once (here and in the field), then persists it.
    QCoro::Task<> set(QString path);
    Q_INVOKABLE void requestSet(const QString &path);

    QString fieldText() const { return m_fieldText; }
    void setFieldText(const QString &text);

Q_SIGNALS:
    void valueChanged();
    void fieldTextChanged();

private:
    SettingsStore &m_store;
    std::optional<QString> m_value;
    QString m_fieldText;
};

// The fixed limits of the test case store.
struct SettingsLimits {
    static constexpr int kMaxTestCases = 10;
    static constexpr int kMaxStepsPerTestCase = 20;
};

} // namespace tevra
