/*
 * Caches preferences in memory and writes changes to QSettings in batches. load() fills the cache
 * and must succeed before any getter or write. A write updates the cache, joins the pending list
 * and suspends its coroutine until flush() has synced the batch, on the next pass of the event
 * loop or in the destructor. flush() then hands each writer its result and resumes it.
 */
#include "core/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

#include "core/Async.h"

namespace tevra {

namespace {

// load() copies only these keys into the cache. A key missing from this list reads as absent after
// a restart, even when the file holds it.
const char *const kKnownKeys[] = {
    prefkeys::kSavedTestCases,
    prefkeys::kFlutterSdkPath,
    prefkeys::kTelemetryEnabled,
    prefkeys::kShowAnalyticsConsent,
};

// An empty result means no error; load() and flush() both test for that.
QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::AccessError:
        return QStringLiteral("the preferences file could not be accessed");
    case QSettings::FormatError:
        return QStringLiteral("the preferences file is malformed");
    case QSettings::NoError:
        break;
    }
    return {};
}

} // namespace

// Without an organization name QSettings has no place to store anything, so the test name takes
// its role.
SettingsStore::SettingsStore()
    : QObject(nullptr),
      m_settings(std::make_unique<QSettings>(QCoreApplication::organizationName().isEmpty()
                                                 ? QStringLiteral("TevraTests")
                                                 : QCoreApplication::organizationName(),
                                             QStringLiteral("TevraTests")))
{
}

SettingsStore::SettingsStore(const QString &iniFilePath, QObject *parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat))
{
}

SettingsStore::SettingsStore(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

std::unique_ptr<SettingsStore> SettingsStore::ofApplication(const QString &organization, const QString &application)
{
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::make_unique<QSettings>(organization, application)));
}

// The flush timer dies with this object, so pending writes are flushed here. m_closing is set
// first because a resumed writer may try to write again: write() then throws instead of queueing
// an entry that nobody would flush.
SettingsStore::~SettingsStore()
{
    // Writes already issued still reach the disk. Their writers are resumed
    // with AbandonedError: whatever they meant to do next may be gone too.
    m_closing = true;
    if (!m_pending.isEmpty()) {
        flush([](const QString &) {
            return std::make_exception_ptr(AbandonedError("The preferences store was closed"));
        });
    }
}

QString SettingsStore::fileName() const
{
    return m_settings->fileName();
}

QCoro::Task<> SettingsStore::load()
{
    if (m_loaded)
        co_return;
    // QSettings reads lazily; make it read now so a broken file fails the load.
    m_settings->sync();
    // A failure throws before m_loaded is set, so getters go on throwing and loaded() is not
    // emitted.
    if (const QString problem = statusText(m_settings->status()); !problem.isEmpty())
        throw PreferencesError(QStringLiteral("Could not load preferences from %1: %2")
                                   .arg(QFileInfo(m_settings->fileName()).absoluteFilePath(), problem)
                                   .toStdString());
    for (const char *key : kKnownKeys) {
        const QString name = QString::fromLatin1(key);
        if (m_settings->contains(name))
            m_values.insert(name, m_settings->value(name));
    }
    // Set before the signal, since the readers it triggers call getters that require a loaded
    // store.
    m_loaded = true;
    Q_EMIT loaded();
}

void SettingsStore::whenLoaded(QObject *receiver, std::function<void()> read)
{
    // When already loaded, the reader runs at once, before whenLoaded() returns.
    if (m_loaded) {
        read();
        return;
    }
    // The lambda needs the connection that connect() only returns after the lambda is built, so
    // both share it through this pointer. With receiver as context, the read is dropped if the
    // receiver is destroyed first.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &SettingsStore::loaded, receiver, [connection, read = std::move(read)] {
        QObject::disconnect(*connection);
        read();
    });
}

void SettingsStore::requireLoaded() const
{
    // Using the store too early is a programming error, hence logic_error, which ErrorValue files
    // as a ProgramFault.
    if (!m_loaded)
        throw std::logic_error("The preferences store was used before it was loaded");
}

std::optional<bool> SettingsStore::getBool(const QString &key) const
{
    requireLoaded();
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    // INI files keep booleans as the texts "true" and "false".
    if (it->typeId() == QMetaType::Bool)
        return it->toBool();
    if (it->typeId() == QMetaType::QString) {
        const QString text = it->toString();
        if (text == QLatin1StringView("true"))
            return true;
        if (text == QLatin1StringView("false"))
            return false;
    }
    // Any other type or text, such as "1" or "True", counts as missing, so the caller's default
    // applies.
    return std::nullopt;
}

std::optional<QString> SettingsStore::getString(const QString &key) const
{
    requireLoaded();
    const auto it = m_values.constFind(key);
    // A value of another type is treated as missing, not converted.
    if (it == m_values.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

bool SettingsStore::contains(const QString &key) const
{
    requireLoaded();
    // Also asks QSettings, so this can be true for a key outside kKnownKeys that the getters
    // report as missing.
    return m_values.contains(key) || m_settings->contains(key);
}

QCoro::Task<> SettingsStore::setBool(QString key, bool value)
{
    co_await write(std::move(key), QVariant(value));
}

QCoro::Task<> SettingsStore::setString(QString key, QString value)
{
    co_await write(std::move(key), QVariant(std::move(value)));
}

// Suspends the writing coroutine until flush() has persisted its write.
struct SettingsStore::WriteAwaiter {
    SettingsStore *store;
    quint64 sequence;
    // Lives in the suspended coroutine's frame, so the pointer flush() writes through stays valid
    // until the coroutine is resumed.
    std::exception_ptr failure;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Searches by sequence and not by key, because two pending writes may share a key. The
        // entry is still there: the flush runs from the event loop, which gets no turn between
        // queueing and suspending.
        for (PendingWrite &write : store->m_pending) {
            if (write.sequence == sequence) {
                write.waiter = handle;
                write.failure = &failure;
                return;
            }
        }
    }
    void await_resume() const
    {
        // Rethrows in the writing coroutine, so a failed save surfaces at its co_await.
        if (failure)
            std::rethrow_exception(failure);
    }
};

QCoro::Task<> SettingsStore::write(QString key, QVariant value)
{
    requireLoaded();
    if (m_closing)
        throw AbandonedError("The preferences store was closed");
    // Getters see the new value at once, before it is on disk.
    m_values.insert(key, value);
    const quint64 sequence = m_nextSequence++;
    // The last two fields, the waiter and the place for its failure, are filled in by
    // await_suspend().
    m_pending.append({sequence, std::move(key), std::move(value), {}, nullptr});
    scheduleFlush();
    co_await WriteAwaiter{this, sequence, {}};
}

void SettingsStore::scheduleFlush()
{
    // One timer serves all writes made before it fires, so they share a single sync.
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QTimer::singleShot(0, this, [this] {
        flush([](const QString &error) {
            // An empty error becomes a null exception_ptr, which lets the waiter continue
            // normally.
            return error.isEmpty() ? std::exception_ptr() : std::make_exception_ptr(PreferencesError(error.toStdString()));
        });
    });
}

void SettingsStore::flush(const std::function<std::exception_ptr(const QString &error)> &outcome)
{
    // Cleared, and the list emptied, before anyone is resumed: a writer that writes again starts a
    // new batch with its own timer instead of changing the one being walked.
    m_flushScheduled = false;
    const QList<PendingWrite> batch = std::exchange(m_pending, {});
    if (batch.isEmpty())
        return;
    // Applied in the order they were issued, so for true and then false under one key, false is
    // what stays.
    for (const PendingWrite &write : batch)
        m_settings->setValue(write.key, write.value);
    m_settings->sync();
    QString error = statusText(m_settings->status());
    if (!error.isEmpty()) {
        error = QStringLiteral("Could not save preferences to %1: %2").arg(m_settings->fileName(), error);
        // QSettings keeps its first error for good; start afresh so that a
        // later write (after the disk has room again) can succeed.
        const QString file = m_settings->fileName();
        const QSettings::Format format = m_settings->format();
        m_settings = std::make_unique<QSettings>(file, format);
    }
    // Resuming may run arbitrary code, even destroy this store: touch nothing
    // of ours once it starts.
    for (const PendingWrite &write : batch) {
        // Results are all handed out before the first resume, as a waiter reads its own as soon as
        // it continues.
        if (write.failure)
            *write.failure = outcome(error);
    }
    for (const PendingWrite &write : batch) {
        if (write.waiter)
            write.waiter.resume();
    }
}

} // namespace tevra
