/*
 * Keeps log entries in a deque and offers them to Qt views as a flat list whose row number is the
 * deque index. Texts, icons and times are worked out from the entry at each request, not stored.
 * Every change to the deque sits between the matching begin and end calls, which keeps attached
 * views in step with it.
 */
#include "logging/LogHistoryModel.h"

namespace tevra {

LogHistoryModel::LogHistoryModel(int capacity, QObject *parent) : QAbstractListModel(parent), m_capacity(capacity) {}

int LogHistoryModel::rowCount(const QModelIndex &parent) const
{
    // Entries have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant LogHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LogEntry &entry = m_entries[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case TextRole:
        return entryText(entry);
    case TitleRole:
        return entry.title;
    case TimeTextRole:
        return entryTimeText(entry.time);
    case MessageRole:
        return entry.message.value_or(QStringLiteral("null"));
    case LevelNameRole:
        // An entry without a level reads as debug here, while the icon role passes on the bare
        // optional and so shows the neutral icon.
        return levelName(entry.effectiveLevel());
    case HasLevelRole:
        return entry.level.has_value();
    case IsApplicationEntryRole:
        return entry.isApplicationEntry();
    case ClockTextRole:
        return entry.time.toString(QStringLiteral("HH:mm:ss"));
    case LevelIconRole:
        return levelIcon(entry.level);
    case HasDetailsRole:
        return entry.exception.has_value() || entry.stackTrace.has_value();
    case ExceptionTextRole:
        return entry.exception ? entry.exception->text : QString();
    case StackTraceRole:
        return entry.stackTrace.value_or(QString());
    default:
        return {};
    }
}

QString LogHistoryModel::levelIcon(std::optional<LogLevel> level)
{
    if (!level)
        return QStringLiteral("label");
    switch (*level) {
    case LogLevel::critical:
        return QStringLiteral("report");
    case LogLevel::error:
        return QStringLiteral("error");
    case LogLevel::warning:
        return QStringLiteral("warning");
    case LogLevel::info:
        return QStringLiteral("info");
    case LogLevel::debug:
        return QStringLiteral("bug_report");
    case LogLevel::verbose:
        return QStringLiteral("notes");
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // when a new level has no icon.
    return {};
}

QHash<int, QByteArray> LogHistoryModel::roleNames() const
{
    return {
        {TitleRole, "title"},
        {TimeTextRole, "timeText"},
        {MessageRole, "message"},
        {LevelNameRole, "levelName"},
        {HasLevelRole, "hasLevel"},
        {TextRole, "text"},
        {IsApplicationEntryRole, "isApplicationEntry"},
        {ClockTextRole, "clockText"},
        {LevelIconRole, "levelIcon"},
        {HasDetailsRole, "hasDetails"},
        {ExceptionTextRole, "exceptionText"},
        {StackTraceRole, "stackTrace"},
    };
}

void LogHistoryModel::append(LogEntry entry)
{
    // With a capacity of 0 the check below would hold for an empty deque and pop from it.
    if (m_capacity <= 0)
        return;
    // The removal is finished before the insertion starts, since the row of the new entry depends
    // on it. With capacity 3 and three entries, row 0 goes, the size drops to 2, and the new entry
    // becomes row 2.
    if (int(m_entries.size()) >= m_capacity) {
        beginRemoveRows({}, 0, 0);
        m_entries.pop_front();
        endRemoveRows();
    }
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.push_back(std::move(entry));
    endInsertRows();
}

void LogHistoryModel::clear()
{
    // An empty history would otherwise announce the removal of rows 0 to -1, which is no valid
    // range.
    if (m_entries.empty())
        return;
    beginRemoveRows({}, 0, int(m_entries.size()) - 1);
    m_entries.clear();
    endRemoveRows();
}

} // namespace tevra
