#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include <deque>
#include <optional>

#include <qcoro/qcorotask.h>

#include "logging/LogEntry.h"
#include "ui/logs/VisibleLogEntries.h"

namespace tevra {

class FileDialogs;
class LogStore;
class LoggingEnabled;
class RootNavigator;
class TestCaseStore;

// The logs screen's backend: everything the page shows (whether logging is
// on, the level filter, the search text, the listed entries) and its
// operations. The filter and the search text are kept for the run, so they
// survive leaving the page.
class LogsScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loggingOn READ isLoggingOn NOTIFY loggingOnChanged)
    // "All Logs", then one item per level in the filter order.
    Q_PROPERTY(QStringList levels READ levels CONSTANT)
    Q_PROPERTY(int levelIndex READ levelIndex WRITE setLevelIndex NOTIFY levelIndexChanged)
    // What the list is narrowed to, and what the search field shows.
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString searchFieldText READ searchFieldText NOTIFY searchFieldTextChanged)
    Q_PROPERTY(QAbstractItemModel *entries READ entries CONSTANT)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY entryCountChanged)
public:
    // What the screen works with. Sheets open on the navigator; an error
    // sheet's "Dismiss" clears the run results in the test case store.
    struct Parts {
        RootNavigator &navigator;
        TestCaseStore &testCases;
        LogStore &store;
        LoggingEnabled &logging;
        FileDialogs &dialogs;
    };
    explicit LogsScreen(Parts parts);
    static LogsScreen *create(QQmlEngine *engine, QJSEngine *);

    bool isLoggingOn() const;

    // The level the screen lists; none lists every level. levelIndexChanged
    // tells of its changes.
    std::optional<LogLevel> logLevelFilter() const { return m_level; }
    void setLogLevelFilter(std::optional<LogLevel> level);
    // "All Logs", "ERROR", "CRITICAL", "INFO", "DEBUG", "VERBOSE", "WARNING".
    static QStringList levels();
    // 0 is "All Logs", then one item per level in the filter order.
    int levelIndex() const;
    void setLevelIndex(int index);

    // The text the screen searches for, which the search field shows: every
    // edit of the field becomes the search text. searchTextChanged and
    // searchFieldTextChanged tell of its changes.
    QString logSearchText() const { return m_searchText; }
    void setLogSearchText(const QString &text);
    QString searchText() const { return m_searchText; }
    QString searchFieldText() const { return m_searchText; }

    VisibleLogEntries &visibleLogEntries() { return m_entries; }
    QAbstractItemModel *entries() { return &m_entries; }
    int entryCount() const { return m_entries.count(); }

    // Every edit of the search field, and its clear button.
    Q_INVOKABLE void editSearch(const QString &text) { setLogSearchText(text); }
    Q_INVOKABLE void clearSearch() { setLogSearchText(QString()); }

    // Writes every recorded entry to a text file the user chooses.
    Q_INVOKABLE void exportLogs();
    QCoro::Task<> exportLogsTask();
    // Asks before emptying the log.
    Q_INVOKABLE void confirmClearLogs();

    // Every entry's text, oldest first, one per line, no line break at the end.
    static QString exportText(const std::deque<LogEntry> &history);
    static QString suggestedFileName(qint64 millisecondsSinceEpoch);

Q_SIGNALS:
    void loggingOnChanged();
    void levelIndexChanged();
    void searchTextChanged();
    void searchFieldTextChanged();
    void entryCountChanged();

private:
    void showExported();
    void showExportFailed(const QString &errorText);

    Parts m_parts;
    std::optional<LogLevel> m_level;
    QString m_searchText;
    VisibleLogEntries m_entries;
};

} // namespace tevra
