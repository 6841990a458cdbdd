#include "logging/LogEntry.h"

#include <array>
#include <chrono>
#include <limits>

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
        if (name == QLatin1StringView(info.name))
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

namespace {

// The local offset from UTC at a wall-clock second. Resolving it makes Qt
// consult the system's zone (tzset, which stats /etc/localtime) on every call,
// the largest cost of making an entry; entries come in bursts, so the offset
// is resolved once per second and reused within it. A daylight-saving
// transition falls on a whole second, so entries on either side of it get
// their own offset; a change of the system's zone is followed from the next
// second on.
int utcOffsetAt(qint64 epochSecond)
{
    thread_local qint64 resolvedSecond = std::numeric_limits<qint64>::min();
    thread_local int offset = 0;
    if (epochSecond != resolvedSecond) {
        offset = QDateTime::fromSecsSinceEpoch(epochSecond).offsetFromUtc();
        resolvedSecond = epochSecond;
    }
    return offset;
}

} // namespace

LogEntry stampedEntry(LogEntryKind kind)
{
    using namespace std::chrono;
    LogEntry entry;
    entry.kind = kind;
    entry.timeMicros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const qint64 millis = entry.timeMicros / 1000;
    const qint64 second = millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
    // A fixed offset carries the local wall-clock time without another look
    // at the zone.
    entry.time = QDateTime::fromMSecsSinceEpoch(millis, Qt::OffsetFromUTC, utcOffsetAt(second));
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

namespace {

// "9:05:07 42ms" into `buffer`; returns its length.
qsizetype writeTimeText(char *buffer, const QTime &t)
{
    char *p = buffer;
    const auto put = [&](int value, bool pad) {
        if (value >= 100)
            *p++ = char('0' + value / 100);
        if (value >= 10 || pad)
            *p++ = char('0' + value / 10 % 10);
        *p++ = char('0' + value % 10);
    };
    put(t.hour(), false);
    *p++ = ':';
    put(t.minute(), true);
    *p++ = ':';
    put(t.second(), true);
    *p++ = ' ';
    put(t.msec(), false);
    *p++ = 'm';
    *p++ = 's';
    return p - buffer;
}

} // namespace

QString entryTimeText(const QDateTime &time)
{
    char buffer[24];
    return QString::fromLatin1(buffer, writeTimeText(buffer, time.time()));
}

QString entryText(const LogEntry &entry)
{
    QString text;
    text.reserve(64 + (entry.message ? entry.message->size() : 4));
    text += u'[';
    text += entry.title;
    text += QStringLiteral("] | ");
    char time[24];
    text += QLatin1StringView(time, writeTimeText(time, entry.time.time()));
    text += QStringLiteral(" | ");
    text += entry.message ? *entry.message : QStringLiteral("null");
    const std::optional<ErrorValue> &attached = entry.kind == LogEntryKind::caughtError ? entry.error : entry.exception;
    if (attached) {
        text += u'\n';
        text += attached->text;
    }
    if (entry.stackTrace && !entry.stackTrace->isEmpty()) {
        text += QStringLiteral("\nStackTrace: ");
        text += *entry.stackTrace;
    }
    return text;
}

} // namespace tevra
