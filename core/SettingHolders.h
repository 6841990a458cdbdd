#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tevra {

class AppContext;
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
    explicit TelemetryEnabled(AppContext &context);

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
    AppContext &m_context;
    CollectionSwitcher m_switcher;
};

// Whether the consent prompt may still be shown; persisted as
// show_analytics_consent (missing counts as true). Only ever switched off.
class ShowAnalyticsConsent : public BoolSetting {
    Q_OBJECT
public:
    explicit ShowAnalyticsConsent(AppContext &context);

    QCoro::Task<> disable();
    Q_INVOKABLE void requestDisable();

private:
    SettingsStore &m_store;
};

// Test logging: off at every launch, never persisted.
class LoggingEnabled : public BoolSetting {
    Q_OBJECT
public:
    explicit LoggingEnabled(AppContext &context);

    Q_INVOKABLE void toggle();
};

// The text of the settings screen's SDK path field; follows FlutterSdkPath
// and can be edited freely.
class FlutterSdkPathField : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    explicit FlutterSdkPathField(AppContext &context);

    QString text() const { return m_text; }
    void setText(const QString &text);

Q_SIGNALS:
    void textChanged();

private:
    QString m_text;
};

// The Flutter SDK folder the user chose, persisted as flutter_sdk_path; the
// tool that runs is <path>/bin/flutter.
class FlutterSdkPath : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString value READ valueOrEmpty NOTIFY valueChanged)
    Q_PROPERTY(bool isSet READ isSet NOTIFY valueChanged)
public:
    explicit FlutterSdkPath(AppContext &context);

    const std::optional<QString> &value() const { return m_value; }
    QString valueOrEmpty() const { return m_value.value_or(QString()); }
    bool isSet() const { return m_value.has_value(); }

    // Shows the path at once (here and in the field), then persists it.
    QCoro::Task<> set(QString path);
    Q_INVOKABLE void requestSet(const QString &path);

Q_SIGNALS:
    void valueChanged();

private:
    AppContext &m_context;
    std::optional<QString> m_value;
};

// The fixed limits of the test case store.
class SettingsLimits : public QObject {
    Q_OBJECT
    Q_PROPERTY(int maxTestCases READ maxTestCases CONSTANT)
    Q_PROPERTY(int maxStepsPerTestCase READ maxStepsPerTestCase CONSTANT)
public:
    static constexpr int kMaxTestCases = 10;
    static constexpr int kMaxStepsPerTestCase = 20;

    explicit SettingsLimits(AppContext &) {}

    int maxTestCases() const { return kMaxTestCases; }
    int maxStepsPerTestCase() const { return kMaxStepsPerTestCase; }
};

} // namespace tevra
