#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

class QSettings;

namespace tevra {

// The keys the application keeps in the preferences store; there are no others.
namespace prefkeys {
inline constexpr char kSavedTestCases[] = "tevra_saved_test_cases";
inline constexpr char kFlutterSdkPath[] = "flutter_sdk_path";
inline constexpr char kTelemetryEnabled[] = "telemetry_enabled";
inline constexpr char kShowAnalyticsConsent[] = "show_analytics_consent";
} // namespace prefkeys

// Thrown when the preferences store cannot be read at start-up or a write
// cannot be persisted.
class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A typed view of the platform's preferences store (QSettings: the user
// defaults on macOS, ~/.config/TevraTests/TevraTests.conf on Linux).
//
// The store is read into memory once by load(). Reads come from memory;
// writes change memory at once and are persisted on a later turn of the event
// loop, in the order they were issued. The set operations complete when their
// value has been persisted, and fail with PreferencesError when it could not be.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    // The platform's store of this application.
    SettingsStore();
    // A store backed by the given INI file instead of the platform's.
    explicit SettingsStore(const QString &iniFilePath, QObject *parent = nullptr);
    // The platform's store of another program (the app's, read by a tool).
    static std::unique_ptr<SettingsStore> ofApplication(const QString &organization, const QString &application);
    ~SettingsStore() override;

    // Reads every known key into memory; a second call does nothing.
    QCoro::Task<> load();
    bool isLoaded() const { return m_loaded; }
    // Runs `read` once the values are in memory: now when they already are,
    // else when load() completes (not at all if `receiver` is gone by then).
    void whenLoaded(QObject *receiver, std::function<void()> read);

    // Throw std::logic_error before load() has completed.
    std::optional<bool> getBool(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    // Whether any value is kept under `key`, including keys outside the
    // known ones that an earlier run wrote.
    bool contains(const QString &key) const;

    QCoro::Task<> setBool(QString key, bool value);
    QCoro::Task<> setString(QString key, QString value);

    // Where the values live on disk (for support and tests).
    QString fileName() const;

Q_SIGNALS:
    void loaded();

private:
    struct WriteAwaiter;
    explicit SettingsStore(std::unique_ptr<QSettings> settings);
    QCoro::Task<> write(QString key, QVariant value);
    void scheduleFlush();
    void flush(const std::function<std::exception_ptr(const QString &error)> &outcome);
    void requireLoaded() const;

    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QVariant> m_values;
    bool m_loaded = false;

    struct PendingWrite {
        quint64 sequence;
        QString key;
        QVariant value;
        // The coroutine waiting for this write, and where to put the failure.
        std::coroutine_handle<> waiter;
        std::exception_ptr *failure = nullptr;
    };
    QList<PendingWrite> m_pending;
    quint64 m_nextSequence = 1;
    bool m_flushScheduled = false;
    bool m_closing = false;
};

} // namespace tevra
