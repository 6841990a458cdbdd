#include "logging/LogStore.h"

#include <cstdio>
#include <utility>

#include "core/LoggingEnabled.h"
#include "core/TelemetryEnabled.h"
#include "logging/ConsoleBlock.h"

namespace tevra {

namespace {

void writeToStandardOutput(std::string_view block)
{
    std::fwrite(block.data(), 1, block.size(), stdout);
    std::fputc('\n', stdout);
}

} // namespace

LogStore::LogStore(LoggingEnabled &logging, TelemetryEnabled &telemetry)
    : m_logging(logging),
      m_telemetry(telemetry),
      m_history(new LogHistoryModel(kCapacity, this)),
      m_consoleWriter(&writeToStandardOutput)
{
    connect(&logging, &LoggingEnabled::valueChanged, this, &LogStore::replaceStore);
    connect(&telemetry, &TelemetryEnabled::valueChanged, this, &LogStore::replaceStore);
    m_enabled = computeEnabled();
}

LogStore::~LogStore() = default;

bool LogStore::computeEnabled() const
{
    return m_logging.value() || m_telemetry.value();
}

void LogStore::replaceStore()
{
    // A new store: empty history, and entries of the old one that are still
    // to be announced are not.
    ++m_generation;
    m_unannounced.clear();
    m_history->clear();
    m_enabled = computeEnabled();
    Q_EMIT storeReplaced();
}

void LogStore::setConsoleWriter(ConsoleWriter writer)
{
    m_consoleWriter = writer ? std::move(writer) : ConsoleWriter(&writeToStandardOutput);
}

// One queued call per turn of the event loop, however many entries the turn
// records: posting an event per entry costs a system call each.
void LogStore::announce(const LogEntry &entry)
{
    m_unannounced.push_back(entry);
    if (m_unannounced.size() == 1)
        QMetaObject::invokeMethod(this, &LogStore::announcePending, Qt::QueuedConnection);
}

void LogStore::announcePending()
{
    // The batch's memory is kept for the next one, so that a busy log does
    // not allocate (and fault in) a fresh batch on every turn.
    std::vector<LogEntry> batch = std::exchange(m_unannounced, std::move(m_spareBatch));
    m_unannounced.clear();
    const quint64 generation = m_generation;
    for (const LogEntry &entry : batch) {
        // A watcher may switch a setting, which replaces this store: the
        // old store's entries are not announced any more.
        if (generation != m_generation)
            break;
        Q_EMIT entryAdded(entry);
    }
    batch.clear();
    m_spareBatch = std::move(batch);
}

void LogStore::record(LogEntry entry, int consoleColour)
{
    announce(entry);
    const QString text = entryText(entry);
    m_history->append(std::move(entry));
    m_consoleWriter(consoleBlock(text, consoleColour));
}

void LogStore::addEntry(LogEntry entry)
{
    if (!m_enabled)
        return;
    if (entry.key) {
        entry.title = *entry.key;
        entry.colour = colourForLevelName(*entry.key);
    }
    Q_EMIT entryRecording(entry);
    const int colour = entry.colour.value_or(consoleColourForLevel(levelSeverity(entry.effectiveLevel())));
    record(std::move(entry), colour);
}

void LogStore::logMessage(const QString &message, LogLevel level, std::optional<ErrorValue> attached)
{
    LogEntry entry = stampedEntry(LogEntryKind::general);
    entry.message = message;
    entry.level = level;
    entry.key = levelName(level);
    entry.title = *entry.key;
    entry.colour = colourForLevelName(*entry.key);
    entry.exception = std::move(attached);
    addEntry(std::move(entry));
}

void LogStore::handleError(const ErrorValue &value, const QString &stackTrace, const QString &contextText)
{
    if (value.category == ErrorValue::Category::Other) {
        LogEntry entry = stampedEntry(LogEntryKind::general);
        entry.message = value.text;
        entry.stackTrace = stackTrace;
        entry.level = LogLevel::error;
        entry.key = QStringLiteral("error");
        entry.title = QStringLiteral("error");
        addEntry(std::move(entry));
        return;
    }
    const bool fault = value.category == ErrorValue::Category::ProgramFault;
    LogEntry entry = stampedEntry(fault ? LogEntryKind::caughtError : LogEntryKind::caughtException);
    entry.message = contextText;
    entry.stackTrace = stackTrace;
    entry.level = LogLevel::error;
    entry.title = fault ? QStringLiteral("error") : QStringLiteral("exception");
    if (fault)
        entry.error = value;
    else
        entry.exception = value;
    handleError(std::move(entry));
}

void LogStore::handleError(LogEntry caughtEntry)
{
    if (!m_enabled)
        return;
    if (caughtEntry.kind == LogEntryKind::caughtError || caughtEntry.kind == LogEntryKind::caughtException) {
        Q_EMIT caughtEntryRecording(caughtEntry);
    } else {
        // Not a caught entry after all: record it like any other.
        addEntry(std::move(caughtEntry));
        return;
    }
    record(std::move(caughtEntry), consoleColourForLevel(levelSeverity(LogLevel::error)));
}

void LogStore::clearHistory()
{
    if (m_enabled)
        m_history->clear();
}

} // namespace tevra
