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

// The level the logs screen lists; none lists every level. Kept for the run,
// so the choice survives leaving the page.
class LogLevelFilter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 0 is "All Logs", then one item per level in the filter order.
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY valueChanged)
    Q_PROPERTY(QStringList items READ items CONSTANT)
public:
    explicit LogLevelFilter(AppContext &context);
    static LogLevelFilter *create(QQmlEngine *engine, QJSEngine *);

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
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY fieldTextChanged)
public:
    explicit LogSearchText(AppContext &context);
    static LogSearchText *create(QQmlEngine *engine, QJSEngine *);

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
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit VisibleLogEntries(AppContext &context);
    static VisibleLogEntries *create(QQmlEngine *engine, QJSEngine *);

    int count() const { return rowCount(); }

    static bool isVisible(const LogEntry &entry, std::optional<LogLevel> level, const QString &search);

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    AppContext &m_context;
};

// The logs screen's two operations.
class LogsScreen : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit LogsScreen(AppContext &context);
    static LogsScreen *create(QQmlEngine *engine, QJSEngine *);

    // Writes every recorded entry to a text file the user chooses.
    Q_INVOKABLE void exportLogs();
    QCoro::Task<> exportLogsTask();
    // Asks before emptying the log.
    Q_INVOKABLE void confirmClearLogs();

    // Every entry's text, oldest first, one per line, no line break at the end.
    static QString exportText(const std::deque<LogEntry> &history);
    static QString suggestedFileName(qint64 millisecondsSinceEpoch);

private:
    AppContext &m_context;
};

} // namespace tevra
