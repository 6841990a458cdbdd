#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "logging/LogEntry.h"
#include "logging/LogHistoryModel.h"

namespace tevra {

class LoggingEnabled;
class TelemetryEnabled;

// The application's one log. It records while test logging or telemetry is
// on, and is replaced by a fresh, empty store whenever either of them
// changes. Every recorded entry is first reported by entryRecording or
// caughtEntryRecording (telemetry follows them), then goes to the history
// (at most 1000, oldest dropped first), to standard output as a framed
// coloured block, and, on a later turn of the event loop, to entryAdded.
class LogStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY storeReplaced)
    Q_PROPERTY(tevra::LogHistoryModel *history READ historyModel CONSTANT)
public:
    static constexpr int kCapacity = 1000;

    LogStore(LoggingEnabled &logging, TelemetryEnabled &telemetry);
    ~LogStore() override;

    bool isEnabled() const { return m_enabled; }

    // Records a ready entry (usually one of the four application kinds).
    void addEntry(LogEntry entry);
    // Records a general entry whose title and key are the level's name.
    void logMessage(const QString &message, LogLevel level, std::optional<ErrorValue> attached = std::nullopt);
    // The error intake: program faults become caught-error entries, exceptions
    // caught-exception entries (both carrying contextText as their message);
    // anything else (a thrown text) becomes a general error entry with the
    // value's text as its message.
    void handleError(const ErrorValue &value, const QString &stackTrace, const QString &contextText);
    // The intake for a value that already is a caught-error or
    // caught-exception entry: recorded unchanged.
    void handleError(LogEntry caughtEntry);

    const std::deque<LogEntry> &history() const { return m_history->entries(); }
    LogHistoryModel *historyModel() const { return m_history; }
    // Empties the history while enabled; announces nothing.
    Q_INVOKABLE void clearHistory();


    // Where console blocks go; standard output unless replaced.
    using ConsoleWriter = std::function<void(std::string_view block)>;
    void setConsoleWriter(ConsoleWriter writer);

Q_SIGNALS:
    // While an entry is being recorded, before it reaches the history: one
    // recorded through addEntry, and a caught error or exception recorded
    // through handleError.
    void entryRecording(const tevra::LogEntry &entry);
    void caughtEntryRecording(const tevra::LogEntry &entry);
    // After the recording call has returned.
    void entryAdded(const tevra::LogEntry &entry);
    // The store was replaced by a new, empty one (a setting changed).
    void storeReplaced();

private:
    void replaceStore();
    bool computeEnabled() const;
    void record(LogEntry entry, int consoleColour);
    void announce(const LogEntry &entry);
    void announcePending();

    LoggingEnabled &m_logging;
    TelemetryEnabled &m_telemetry;
    bool m_enabled = false;
    quint64 m_generation = 0;
    LogHistoryModel *m_history;
    ConsoleWriter m_consoleWriter;
    // Recorded and not yet announced; announced together on the next turn
    // of the event loop.
    std::vector<LogEntry> m_unannounced;
    std::vector<LogEntry> m_spareBatch;
};

} // namespace tevra
