#pragma once

#include <QAbstractListModel>

#include <deque>

#include "logging/LogEntry.h"

namespace tevra {

// The recorded entries, oldest first, bounded by a capacity: appending to a
// full history drops the oldest row first. Views follow it row by row.
class LogHistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1, // "TEVRA_STEP", "info", ...
        TimeTextRole,                 // "9:05:07 42ms"
        MessageRole,                  // the message, or "null"
        LevelNameRole,                // level name; "debug" when the entry has none
        HasLevelRole,                 // false for test and step entries
        TextRole,                     // the whole entry text
        IsApplicationEntryRole,       // title begins with "TEVRA_"
        ClockTextRole,                // "09:05:07": padded, without milliseconds
        LevelIconRole,                // Material icon name for the level
        HasDetailsRole,               // an exception or a stack trace is attached
        ExceptionTextRole,            // the attached exception's text, or empty
        StackTraceRole,               // the stack trace, or empty
    };
    Q_ENUM(Role)

    explicit LogHistoryModel(int capacity, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::deque<LogEntry> &entries() const { return m_entries; }
    int capacity() const { return m_capacity; }

    void append(LogEntry entry);
    void clear();

    // The icon the logs screen draws a level with; entries without one (test
    // and step entries) have a neutral icon.
    static QString levelIcon(std::optional<LogLevel> level);

private:
    int m_capacity;
    std::deque<LogEntry> m_entries;
};

} // namespace tevra
