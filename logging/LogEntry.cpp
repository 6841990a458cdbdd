#include "logging/LogEntry.h"

#include <array>
#include <chrono>

namespace tevra {

namespace {

struct LevelInfo {
    LogLevel level;
    const char *name;
    int severity;
    int colour;
};

constexpr std::array<LevelInfo, 6> kLevels{{
    {LogLevel::error, "error", 1, 1},
    {LogLevel::critical, "critical", 0, 1},
    {LogLevel::info, "info", 3, 4},
    {LogLevel::debug, "debug", 4, 255},
    {LogLevel::verbose, "verbose", 5, 255},
    {LogLevel::warning, "warning", 2, 3},
}};

const LevelInfo &infoOf(LogLevel level)
{
    return kLevels[std::size_t(level)];
}

struct KindInfo {
    const char *title;
    std::optional<LogLevel> level;
    std::optional<int> colour;
};

KindInfo kindInfo(LogEntryKind kind)
{
    switch (kind) {
    case LogEntryKind::test:
        return {"TEVRA_TEST", std::nullopt, 4};
    case LogEntryKind::step:
        return {"TEVRA_STEP", std::nullopt, 6};
    case LogEntryKind::error:
        return {"TEVRA_ERROR", LogLevel::error, 1};
    case LogEntryKind::connection:
        return {"TEVRA_CONN", LogLevel::info, 3};
    case LogEntryKind::caughtError:
        return {"error", LogLevel::error, std::nullopt};
    case LogEntryKind::caughtException:
        return {"exception", LogLevel::error, std::nullopt};
    case LogEntryKind::general:
        break;
    }
    return {"", std::nullopt, std::nullopt};
}

LogEntry applicationEntry(LogEntryKind kind, const QString &message)
{
    LogEntry entry = stampedEntry(kind);
    const KindInfo info = kindInfo(kind);
    entry.message = message;
    entry.title = QString::fromLatin1(info.title);
    entry.level = info.level;
    entry.colour = info.colour;
    return entry;
}

} // namespace

QList<LogLevel> allLogLevels()
{
    QList<LogLevel> levels;
    for (const LevelInfo &info : kLevels)
        levels << info.level;
    return levels;
}

QString levelName(LogLevel level)
{
    return QString::fromLatin1(infoOf(level).name);
}

QString textForm(LogLevel level)
{
    return QStringLiteral("LogLevel.") + levelName(level);
}

std::optional<LogLevel> logLevelNamed(QStringView name)
{
    for (const LevelInfo &info : kLevels) {
        if (name == QLatin1String(info.name))
            return info.level;
    }
    return std::nullopt;
}

int levelSeverity(LogLevel level)
{
    return infoOf(level).severity;
}

int colourForLevelName(QStringView name)
{
    const auto level = logLevelNamed(name);
    return level ? infoOf(*level).colour : 255;
}

LogEntry stampedEntry(LogEntryKind kind)
{
    using namespace std::chrono;
    LogEntry entry;
    entry.kind = kind;
    entry.timeMicros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    entry.time = QDateTime::fromMSecsSinceEpoch(entry.timeMicros / 1000);
    return entry;
}

LogEntry testEntry(const QString &message)
{
    return applicationEntry(LogEntryKind::test, message);
}

LogEntry stepEntry(const QString &message)
{
    return applicationEntry(LogEntryKind::step, message);
}

LogEntry errorEntry(const QString &message)
{
    return applicationEntry(LogEntryKind::error, message);
}

LogEntry connectionEntry(const QString &message)
{
    return applicationEntry(LogEntryKind::connection, message);
}

QString entryTimeText(const QDateTime &time)
{
    const QTime t = time.time();
    return QStringLiteral("%1:%2:%3 %4ms")
        .arg(t.hour())
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.msec());
}

QString entryText(const LogEntry &entry)
{
    QString text;
    text.reserve(64 + (entry.message ? entry.message->size() : 4));
    text += u'[';
    text += entry.title;
    text += QLatin1String("] | ");
    text += entryTimeText(entry.time);
    text += QLatin1String(" | ");
    text += entry.message ? *entry.message : QStringLiteral("null");
    const std::optional<ErrorValue> &attached = entry.kind == LogEntryKind::caughtError ? entry.error : entry.exception;
    if (attached) {
        text += u'\n';
        text += attached->text;
    }
    if (entry.stackTrace && !entry.stackTrace->isEmpty()) {
        text += QLatin1String("\nStackTrace: ");
        text += *entry.stackTrace;
    }
    return text;
}

} // namespace tevra
