/*
 * Stores each queued item as one file whose name begins with its creation time, so the sorted
 * directory listing is the queue and no index has to be kept in step. enqueue() writes a file and
 * then trims, oldest() trims and then reads, and remove() deletes what the caller has finished
 * with; reading an item does not take it out of the queue. These three hold the folder's lock file
 * while they work, and trim() relies on its caller holding it.
 */
#include "telemetry/TelemetryQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <memory>

#include "telemetry/TelemetryLog.h"

namespace tevra {

namespace {

constexpr auto kItemSuffix = QLatin1StringView(".json");
constexpr int kLockWaitMs = 200;
// "000001717171717171-0a1b2c3d.json": creation time first, so that the
// sorted names are the queue's order and the age needs no file read.
constexpr int kTimeDigits = 15;

// The zero padding makes text order equal time order: 1717171717171 ms becomes "001717171717171".
// The random part tells apart items created in the same millisecond.
QString itemName(const QDateTime &createdAt)
{
    return QStringLiteral("%1-%2%3")
        .arg(createdAt.toMSecsSinceEpoch(), kTimeDigits, 10, QLatin1Char('0'))
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
        .arg(kItemSuffix);
}

// A name whose first 15 characters are not a number, such as "notes.json", gives an invalid date,
// which trim() treats as expired.
QDateTime createdAtOf(const QString &name)
{
    bool ok = false;
    const qint64 msecs = QStringView(name).left(kTimeDigits).toLongLong(&ok);
    return ok ? QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC) : QDateTime();
}

// Held only for file operations, never across a network request; so a
// short wait is enough and does not stall the UI thread noticeably.
std::unique_ptr<QLockFile> lockFolder(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("/.lock"));
    if (!lock->tryLock(kLockWaitMs)) {
        qCWarning(lcTelemetry) << "Telemetry queue" << QDir(folder).dirName() << "is locked; item skipped";
        return nullptr;
    }
    return lock;
}

} // namespace

TelemetryQueue::TelemetryQueue(QString folder, QueueLimits limits) : m_folder(std::move(folder)), m_limits(limits) {}

bool TelemetryQueue::enqueue(const QByteArray &content, const QDateTime &createdAt)
{
    // Trimming to make room for such an item would empty the queue and still not fit it, so it is
    // refused before the folder is touched.
    if (content.size() > m_limits.maxBytes) {
        qCWarning(lcTelemetry) << "Telemetry item of" << content.size() << "bytes is larger than its queue";
        return false;
    }
    if (!QDir().mkpath(m_folder)) {
        qCWarning(lcTelemetry) << "Cannot create the telemetry folder; item lost";
        return false;
    }
    // The lock file lives inside the folder, so mkpath() has to come first.
    const auto lock = lockFolder(m_folder);
    if (!lock)
        return false;
    QSaveFile file(QDir(m_folder).filePath(itemName(createdAt)));
    // Unbuffered, so that a short write on a nearly full disk shows here:
    // a buffered QSaveFile commits the truncated file without complaint.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(content) != content.size()
        || !file.commit()) {
        qCWarning(lcTelemetry) << "Cannot store a telemetry item:" << file.errorString();
        return false;
    }
    // The new file is on disk by now and counts towards the limits; its creation time serves as
    // the present for the age check.
    trim(createdAt);
    return true;
}

QList<QueuedItem> TelemetryQueue::oldest(int maxCount, const QDateTime &now)
{
    // Without a folder the lock could not be taken, and a merely empty queue would log a warning.
    if (!QFileInfo::exists(m_folder))
        return {};
    const auto lock = lockFolder(m_folder);
    if (!lock)
        return {};
    trim(now);
    QList<QueuedItem> items;
    const QDir dir(m_folder);
    for (const QString &name : itemNames()) {
        if (items.size() >= maxCount)
            break;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            // Unreadable items would block the queue for ever.
            QFile::remove(file.fileName());
            continue;
        }
        items.append(QueuedItem{name, createdAtOf(name), file.readAll()});
    }
    return items;
}

void TelemetryQueue::remove(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    const auto lock = lockFolder(m_folder);
    if (!lock)
        return;
    const QDir dir(m_folder);
    for (const QString &id : ids)
        QFile::remove(dir.filePath(id));
}

void TelemetryQueue::clear()
{
    if (!QFileInfo::exists(m_folder))
        return;
    // remove() takes the lock itself; holding it here as well would make that attempt time out.
    remove(itemNames());
}

int TelemetryQueue::count() const
{
    return int(itemNames().size());
}

QStringList TelemetryQueue::itemNames() const
{
    // The pattern leaves out the lock file and the temporary file of a QSaveFile not yet
    // committed.
    return QDir(m_folder).entryList({QStringLiteral("*") + kItemSuffix}, QDir::Files, QDir::Name);
}

// Deletes from the oldest end until count, bytes and age all fit. With maxBytes 100 and files of
// 40, 50 and 30 bytes, the total of 120 falls to 80 once the first is gone, and the other two
// stay.
void TelemetryQueue::trim(const QDateTime &now)
{
    const QDir dir(m_folder);
    QStringList names = itemNames();
    QList<qint64> sizes;
    qint64 total = 0;
    for (const QString &name : std::as_const(names)) {
        sizes << QFileInfo(dir.filePath(name)).size();
        total += sizes.last();
    }
    const QDateTime oldestAllowed = m_limits.maxAge.count() > 0
        ? now.addMSecs(-std::chrono::duration_cast<std::chrono::milliseconds>(m_limits.maxAge).count())
        : QDateTime();
    qsizetype first = 0;
    // A name without a readable time counts as too old even when items do not expire, but only
    // once it has reached the head.
    auto tooOld = [&](const QString &name) {
        const QDateTime createdAt = createdAtOf(name);
        return !createdAt.isValid() || (oldestAllowed.isValid() && createdAt < oldestAllowed);
    };
    while (first < names.size()
           && (names.size() - first > m_limits.maxItems || total > m_limits.maxBytes || tooOld(names[first]))) {
        QFile::remove(dir.filePath(names[first]));
        total -= sizes[first];
        ++first;
    }
}

} // namespace tevra
