/*
 * Backs the log page: it narrows the listed entries by level and text, exports the recorded
 * history to a file and clears it after a question. The level and search text held here are handed
 * to m_entries.narrow() on each change, and the model there does the filtering. Export and
 * clearing work on the store itself, so the filter limits neither of them. Questions and outcomes
 * appear in sheets on the navigator.
 */
#include "ui/logs/LogsScreen.h"

#include <QDateTime>
#include <QSaveFile>

#include "core/Async.h"
#include "core/FileDialogs.h"
#include "core/LoggingEnabled.h"
#include "logging/LogStore.h"
#include "ui/controls/QmlBackends.h"
#include "ui/sheets/NotificationSheets.h"

namespace tevra {

namespace {

// The one order behind levels(), levelIndex() and setLevelIndex(), which must agree on positions.
// A level missing here could not be chosen, and levelIndex() would report it as 0, "All Logs".
QList<LogLevel> filterOrder()
{
    return {LogLevel::error, LogLevel::critical, LogLevel::info, LogLevel::debug, LogLevel::verbose, LogLevel::warning};
}

QString saveDialogTitle()
{
    return QStringLiteral("Please select where to save your logs");
}

void writeUtf8(const QString &path, const QString &text)
{
    // Written beside the target and renamed over it: a failed write leaves
    // an existing file as it was.
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    // The steps run in this order and stop at the first failure. A short write counts as one, and
    // without commit() the target is not replaced. exportLogsTask() catches the exception and
    // shows its text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write file, path = '%1' (%2)").arg(path, file.errorString()).toStdString());
}

QString exceptionTextForm(const std::exception &error)
{
    return QStringLiteral("Exception: ") + QString::fromUtf8(error.what());
}

QStringList logExtensions()
{
    return {QStringLiteral("txt")};
}

} // namespace

LogsScreen::LogsScreen(Parts parts) : m_parts(parts), m_entries(parts.store)
{
    connect(&m_parts.logging, &LoggingEnabled::valueChanged, this, &LogsScreen::loggingOnChanged);
    connect(&m_entries, &VisibleLogEntries::countChanged, this, &LogsScreen::entryCountChanged);
}

LogsScreen *LogsScreen::create(QQmlEngine *engine, QJSEngine *)
{
    // QML calls this factory for the singleton, since the constructor needs Parts that the engine
    // cannot supply.
    return providedBackend<LogsScreen>(engine);
}

bool LogsScreen::isLoggingOn() const
{
    return m_parts.logging.value();
}

void LogsScreen::setLogLevelFilter(std::optional<LogLevel> level)
{
    if (m_level == level)
        return;
    m_level = level;
    m_entries.narrow(m_level, m_searchText);
    Q_EMIT levelIndexChanged();
}

QStringList LogsScreen::levels()
{
    QStringList labels{QStringLiteral("All Logs")};
    for (LogLevel level : filterOrder())
        labels << levelName(level).toUpper();
    return labels;
}

int LogsScreen::levelIndex() const
{
    // indexOf counts from 0 and entry 0 is "All Logs", hence the 1 added: info is at position 2 in
    // the order and gets index 3.
    return m_level ? int(filterOrder().indexOf(*m_level)) + 1 : 0;
}

void LogsScreen::setLevelIndex(int index)
{
    const QList<LogLevel> order = filterOrder();
    // Index 3 picks order[2], info. Anything outside 1 to 6, such as the -1 of a list without a
    // selection, lifts the filter.
    if (index <= 0 || index > order.size())
        setLogLevelFilter(std::nullopt);
    else
        setLogLevelFilter(order[index - 1]);
}

void LogsScreen::setLogSearchText(const QString &text)
{
    // Qt treats a null and an empty string as equal, so clearing a field that is already empty
    // sends no signals.
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchFieldTextChanged();
    // Narrowed before searchTextChanged is sent, so whoever reacts to that signal already sees the
    // new list.
    m_entries.narrow(m_level, m_searchText);
    Q_EMIT searchTextChanged();
}

QString LogsScreen::exportText(const std::deque<LogEntry> &history)
{
    QStringList lines;
    lines.reserve(qsizetype(history.size()));
    for (const LogEntry &entry : history)
        lines << entryText(entry);
    // An empty history gives an empty text; the export then still writes a file, with nothing in
    // it.
    return lines.join(QLatin1Char('\n'));
}

QString LogsScreen::suggestedFileName(qint64 millisecondsSinceEpoch)
{
    return QStringLiteral("tevra_logs_%1.txt").arg(millisecondsSinceEpoch);
}

void LogsScreen::exportLogs()
{
    // A failure of the dialog itself reaches the uncaught-error handler.
    startDetached(exportLogsTask());
}

QCoro::Task<> LogsScreen::exportLogsTask()
{
    // The text is taken before the dialog opens, so entries recorded while the user chooses a file
    // are not in the export.
    const QString text = exportText(m_parts.store.history());
    const QString name = suggestedFileName(QDateTime::currentMSecsSinceEpoch());
    const std::optional<QString> path = co_await m_parts.dialogs.saveFile(saveDialogTitle(), name, logExtensions());
    // No path means no file was chosen; the export ends without a sheet.
    if (!path)
        co_return;
    try {
        writeUtf8(*path, text);
    } catch (const std::exception &error) {
        showExportFailed(exceptionTextForm(error));
        co_return;
    }
    showExported();
}

void LogsScreen::showExported()
{
    BottomNotification done;
    done.title = QStringLiteral("Logs Exported");
    done.message = QStringLiteral("Logs exported successfully");
    openNotificationSheet(m_parts.navigator, done);
}

void LogsScreen::showExportFailed(const QString &errorText)
{
    openNotificationSheet(m_parts.navigator, m_parts.testCases,
                          ErrorNotification{QStringLiteral("Failed to export logs"),
                                            QStringLiteral("Failed to export logs: ") + errorText},
                          false);
}

// Clears nothing itself: the history is emptied in the callback for "yes". The level and the
// search text stay as they are, so entries logged later are narrowed as before.
void LogsScreen::confirmClearLogs()
{
    BottomNotification question;
    question.title = QStringLiteral("Clear Logs");
    question.message = QStringLiteral("Are you sure you want to clear all logs?");
    question.type = BottomNotificationType::yesNo;
    // Clearing the history empties the list the screen follows row by row.
    question.onYes = [&store = m_parts.store] { store.clearHistory(); };
    openNotificationSheet(m_parts.navigator, question);
}

} // namespace tevra
