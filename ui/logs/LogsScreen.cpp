#include "ui/logs/LogsScreen.h"

#include <QDateTime>
#include <QSaveFile>

#include "core/AppContext.h"
#include "core/Async.h"
#include "core/FileDialogs.h"
#include "core/SettingHolders.h"
#include "logging/LogStore.h"
#include "ui/sheets/NotificationSheets.h"

namespace tevra {

namespace {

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
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write file, path = '%1' (%2)").arg(path, file.errorString()).toStdString());
}

void showExported(AppContext &context)
{
    BottomNotification done;
    done.title = QStringLiteral("Logs Exported");
    done.message = QStringLiteral("Logs exported successfully");
    openNotificationSheet(context, done);
}

void showExportFailed(AppContext &context, const QString &errorText)
{
    openNotificationSheet(context,
                          ErrorNotification{QStringLiteral("Failed to export logs"),
                                            QStringLiteral("Failed to export logs: ") + errorText},
                          false);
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

LogLevelFilter::LogLevelFilter(AppContext &) {}

void LogLevelFilter::set(std::optional<LogLevel> level)
{
    if (m_value == level)
        return;
    m_value = level;
    emit valueChanged();
}

int LogLevelFilter::index() const
{
    return m_value ? int(filterOrder().indexOf(*m_value)) + 1 : 0;
}

void LogLevelFilter::setIndex(int index)
{
    const QList<LogLevel> levels = filterOrder();
    if (index <= 0 || index > levels.size())
        set(std::nullopt);
    else
        set(levels[index - 1]);
}

QStringList LogLevelFilter::items()
{
    QStringList labels{QStringLiteral("All Logs")};
    for (LogLevel level : filterOrder())
        labels << levelName(level).toUpper();
    return labels;
}

LogSearchText::LogSearchText(AppContext &) {}

void LogSearchText::edit(const QString &text)
{
    if (m_fieldText != text) {
        m_fieldText = text;
        emit fieldTextChanged();
    }
    if (m_text != text) {
        m_text = text;
        emit textChanged();
    }
}

void LogSearchText::clear()
{
    edit(QString());
}

VisibleLogEntries::VisibleLogEntries(AppContext &context)
    : VisibleLogEntries(context.holder<LogStore>(), context.holder<LogLevelFilter>(), context.holder<LogSearchText>())
{
}

VisibleLogEntries::VisibleLogEntries(LogStore &store, LogLevelFilter &level, LogSearchText &search)
    : m_store(store), m_level(level), m_search(search)
{
    setSourceModel(store.historyModel());
    const auto refilter = [this] {
        invalidateFilter();
        emit countChanged();
    };
    connect(&level, &LogLevelFilter::valueChanged, this, refilter);
    connect(&search, &LogSearchText::textChanged, this, refilter);
    connect(this, &QAbstractItemModel::rowsInserted, this, &VisibleLogEntries::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &VisibleLogEntries::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &VisibleLogEntries::countChanged);
}

bool VisibleLogEntries::isVisible(const LogEntry &entry, std::optional<LogLevel> level, const QString &search)
{
    if (!entry.title.startsWith(QLatin1String("TEVRA_")))
        return false;
    if (level && entry.level != level)
        return false;
    if (search.isEmpty())
        return true;
    return entry.message.value_or(QString()).contains(search, Qt::CaseInsensitive) ||
           entry.title.contains(search, Qt::CaseInsensitive);
}

bool VisibleLogEntries::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const std::deque<LogEntry> &history = m_store.history();
    if (sourceRow < 0 || std::size_t(sourceRow) >= history.size())
        return false;
    return isVisible(history[std::size_t(sourceRow)], m_level.value(), m_search.text());
}

LogsScreen::LogsScreen(AppContext &context)
    : LogsScreen(Parts{context, context.holder<LogStore>(), context.holder<LoggingEnabled>(),
                       context.holder<LogLevelFilter>(), context.holder<LogSearchText>(),
                       context.holder<VisibleLogEntries>(), context.holder<FileDialogs>()})
{
}

LogsScreen::LogsScreen(Parts parts) : m_parts(parts)
{
    connect(&m_parts.logging, &LoggingEnabled::valueChanged, this, &LogsScreen::loggingOnChanged);
    connect(&m_parts.level, &LogLevelFilter::valueChanged, this, &LogsScreen::levelIndexChanged);
    connect(&m_parts.search, &LogSearchText::textChanged, this, &LogsScreen::searchTextChanged);
    connect(&m_parts.search, &LogSearchText::fieldTextChanged, this, &LogsScreen::searchFieldTextChanged);
    connect(&m_parts.entries, &VisibleLogEntries::countChanged, this, &LogsScreen::entryCountChanged);
}

bool LogsScreen::isLoggingOn() const
{
    return m_parts.logging.value();
}

LogsScreen *LogsScreen::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<LogsScreen>(engine);
}

QString LogsScreen::exportText(const std::deque<LogEntry> &history)
{
    QStringList lines;
    lines.reserve(qsizetype(history.size()));
    for (const LogEntry &entry : history)
        lines << entryText(entry);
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
    AppContext &context = m_parts.sheets;
    const QString text = exportText(m_parts.store.history());
    const QString name = suggestedFileName(QDateTime::currentMSecsSinceEpoch());
    const std::optional<QString> path = co_await m_parts.dialogs.saveFile(saveDialogTitle(), name, logExtensions());
    if (!path)
        co_return;
    try {
        writeUtf8(*path, text);
    } catch (const std::exception &error) {
        showExportFailed(context, exceptionTextForm(error));
        co_return;
    }
    showExported(context);
}

void LogsScreen::confirmClearLogs()
{
    BottomNotification question;
    question.title = QStringLiteral("Clear Logs");
    question.message = QStringLiteral("Are you sure you want to clear all logs?");
    question.type = BottomNotificationType::yesNo;
    // Clearing the history empties the list the screen follows row by row.
    question.onYes = [&store = m_parts.store] { store.clearHistory(); };
    openNotificationSheet(m_parts.sheets, question);
}

} // namespace tevra
