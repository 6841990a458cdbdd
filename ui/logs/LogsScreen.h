#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <deque>
#include <optional>

#include <qcoro/qcorotask.h>

#include "logging/LogEntry.h"

namespace tevra {

class AppContext;
class FileDialogs;
class LogStore;
class LoggingEnabled;

// The level the logs screen lists; none lists every level. Kept for the run,
// so the choice survives leaving the page.
class LogLevelFilter : public QObject {
    Q_OBJECT
    // 0 is "All Logs", then one item per level in the filter order.
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY valueChanged)
    Q_PROPERTY(QStringList items READ items CONSTANT)
public:
    explicit LogLevelFilter(AppContext &context);

    std::optional<LogLevel> value() const { return m_value; }
    void set(std::optional<LogLevel> level);
    int index() const;
    void setIndex(int index);
    // "All Logs", "ERROR", "CRITICAL", "INFO", "DEBUG", "VERBOSE", "WARNING".
    static QStringList items();

signals:
    void valueChanged();

private:
    std::optional<LogLevel> m_value;
};

// The text the logs screen searches for, and the search field's own text.
class LogSearchText : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY fieldTextChanged)
public:
    explicit LogSearchText(AppContext &context);

    QString text() const { return m_text; }
    QString fieldText() const { return m_fieldText; }
    // Every edit of the field becomes the search text.
    Q_INVOKABLE void edit(const QString &text);
    // The field's clear button.
    Q_INVOKABLE void clear();

signals:
    void textChanged();
    void fieldTextChanged();

private:
    QString m_text;
    QString m_fieldText;
};

// The entries the logs screen lists, following the log history row by row:
// application entries (titles beginning "TEVRA_") of the chosen level whose
// message or title contains the search text, ignoring case, oldest first.
class VisibleLogEntries : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit VisibleLogEntries(AppContext &context);
    VisibleLogEntries(LogStore &store, LogLevelFilter &level, LogSearchText &search);

    int count() const { return rowCount(); }

    static bool isVisible(const LogEntry &entry, std::optional<LogLevel> level, const QString &search);

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    LogStore &m_store;
    LogLevelFilter &m_level;
    LogSearchText &m_search;
};

// The logs screen's backend: everything the page shows (whether logging is
// on, the level filter, the search text, the listed entries) and its
// operations.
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
    // What the screen works with. Sheets open through the context.
    struct Parts {
        AppContext &sheets;
        LogStore &store;
        LoggingEnabled &logging;
        LogLevelFilter &level;
        LogSearchText &search;
        VisibleLogEntries &entries;
        FileDialogs &dialogs;
    };
    explicit LogsScreen(AppContext &context);
    explicit LogsScreen(Parts parts);
    static LogsScreen *create(QQmlEngine *engine, QJSEngine *);

    bool isLoggingOn() const;
    static QStringList levels() { return LogLevelFilter::items(); }
    int levelIndex() const { return m_parts.level.index(); }
    void setLevelIndex(int index) { m_parts.level.setIndex(index); }
    QString searchText() const { return m_parts.search.text(); }
    QString searchFieldText() const { return m_parts.search.fieldText(); }
    QAbstractItemModel *entries() const { return &m_parts.entries; }
    int entryCount() const { return m_parts.entries.count(); }

    // Every edit of the search field, and its clear button.
    Q_INVOKABLE void editSearch(const QString &text) { m_parts.search.edit(text); }
    Q_INVOKABLE void clearSearch() { m_parts.search.clear(); }

    // Writes every recorded entry to a text file the user chooses.
    Q_INVOKABLE void exportLogs();
    QCoro::Task<> exportLogsTask();
    // Asks before emptying the log.
    Q_INVOKABLE void confirmClearLogs();

    // Every entry's text, oldest first, one per line, no line break at the end.
    static QString exportText(const std::deque<LogEntry> &history);
    static QString suggestedFileName(qint64 millisecondsSinceEpoch);

signals:
    void loggingOnChanged();
    void levelIndexChanged();
    void searchTextChanged();
    void searchFieldTextChanged();
    void entryCountChanged();

private:
    Parts m_parts;
};

} // namespace tevra
