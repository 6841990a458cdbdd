#include "logging/LogHistoryModel.h"

namespace tevra {

LogHistoryModel::LogHistoryModel(int capacity, QObject *parent) : QAbstractListModel(parent), m_capacity(capacity) {}

int LogHistoryModel::rowCount(const QModelIndex &parent) const
{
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
        return levelName(entry.effectiveLevel());
    case HasLevelRole:
        return entry.level.has_value();
    case IsApplicationEntryRole:
        return entry.isApplicationEntry();
    default:
        return {};
    }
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
    };
}

void LogHistoryModel::append(LogEntry entry)
{
    if (m_capacity <= 0)
        return;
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
    if (m_entries.empty())
        return;
    beginRemoveRows({}, 0, int(m_entries.size()) - 1);
    m_entries.clear();
    endRemoveRows();
}

} // namespace tevra
