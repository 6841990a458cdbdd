#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

namespace tevra {

struct QueueLimits {
    int maxItems = 0;
    qint64 maxBytes = 0;
    std::chrono::hours maxAge{0}; // zero: items do not expire
};

struct QueuedItem {
    QString id; // the file name
    QDateTime createdAt;
    QByteArray content;
};

// Items waiting to leave the machine, one file each, in a folder that other
// running instances of the app may share (every change happens under a
// QLockFile). The queue is bounded by count and bytes; when an item does not
// fit, the oldest ones go. Storage failures lose the item and log a warning:
// telemetry is never worth failing the caller for.
class TelemetryQueue {
public:
    TelemetryQueue(QString folder, QueueLimits limits);

    const QString &folder() const { return m_folder; }
    const QueueLimits &limits() const { return m_limits; }

    // False when the item could not be stored.
    bool enqueue(const QByteArray &content, const QDateTime &createdAt);
    // Oldest first; expired items are removed on the way.
    QList<QueuedItem> oldest(int maxCount, const QDateTime &now);
    void remove(const QStringList &ids);
    void clear();
    int count() const;

private:
    QStringList itemNames() const;
    void trim(const QDateTime &now);

    QString m_folder;
    QueueLimits m_limits;
};

} // namespace tevra
