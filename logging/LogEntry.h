#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

#include "core/ErrorValue.h"

namespace tevra {

// Declared in the order the Logs screen's level filter lists them; severity
// is a separate order (levelSeverity).
enum class LogLevel { error, critical, info, debug, verbose, warning };

QList<LogLevel> allLogLevels();
// "error", "critical", ...
QString levelName(LogLevel level);
// "LogLevel.error"
QString textForm(LogLevel level);
std::optional<LogLevel> logLevelNamed(QStringView name);
// 0 for critical (most severe) up to 5 for verbose.
int levelSeverity(LogLevel level);
// Index in the 256-colour terminal palette for a level name; 255 for any
// other key.
int colourForLevelName(QStringView name);

enum class LogEntryKind { test, step, error, connection, general, caughtError, caughtException };

// One log entry. The four application kinds (test, step, error, connection)
// fix their title, level and colour by kind; general entries carry theirs.
struct LogEntry {
    QDateTime time; // local time of making, millisecond resolution
    qint64 timeMicros = 0; // the same instant in microseconds since the epoch
    LogEntryKind kind = LogEntryKind::general;
    std::optional<QString> message;
    std::optional<LogLevel> level;
    std::optional<QString> key;
    QString title;
    std::optional<ErrorValue> exception;
    std::optional<ErrorValue> error;
    std::optional<QString> stackTrace;
    std::optional<int> colour;

    // The level used wherever one is needed: none counts as debug.
    LogLevel effectiveLevel() const { return level.value_or(LogLevel::debug); }
    bool isApplicationEntry() const { return title.startsWith(QLatin1StringView("TEVRA_")); }
};

// The current wall-clock time, as entries are stamped.
LogEntry stampedEntry(LogEntryKind kind);

LogEntry testEntry(const QString &message);
LogEntry stepEntry(const QString &message);
LogEntry errorEntry(const QString &message);
LogEntry connectionEntry(const QString &message);

// "9:05:07 42ms": hour unpadded, minute and second two digits, milliseconds
// unpadded.
QString entryTimeText(const QDateTime &time);
// "[TEVRA_STEP] | 9:05:07 42ms | message" with the attached value and stack
// trace on lines of their own.
QString entryText(const LogEntry &entry);

} // namespace tevra

Q_DECLARE_METATYPE(tevra::LogEntry)
