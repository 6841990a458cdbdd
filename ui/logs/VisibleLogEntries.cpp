/*
 * Filters the log store's history model by title prefix, level and search text, and adds a color
 * role for the level. Both the filter and the color look up the entry in m_store.history() by
 * source row number, so the model's rows and the history must keep the same order. countChanged
 * follows inserted and removed rows, resets and each change of the filter.
 */
#include "ui/logs/VisibleLogEntries.h"

#include <cstddef>
#include <deque>

#include "logging/LogStore.h"

namespace tevra {

VisibleLogEntries::VisibleLogEntries(LogStore &store, QObject *parent) : QSortFilterProxyModel(parent), m_store(store)
{
    setSourceModel(store.historyModel());
    connect(this, &QAbstractItemModel::rowsInserted, this, &VisibleLogEntries::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &VisibleLogEntries::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &VisibleLogEntries::countChanged);
}

// Sets both conditions together, so the rows are filtered once per change. countChanged may come
// more than once for one call, also with an unchanged count.
void VisibleLogEntries::narrow(std::optional<LogLevel> level, const QString &search)
{
    if (level == m_level && search == m_search)
        return;
    m_level = level;
    m_search = search;
    invalidateFilter();
    Q_EMIT countChanged();
}

// The title prefix is required whatever the filter and is case-sensitive. The level must match
// exactly: warning does not bring in errors. An entry without a message can still match by its
// title, prefix included, so searching "tevra" keeps every entry that passed the checks above.
bool VisibleLogEntries::isVisible(const LogEntry &entry, std::optional<LogLevel> level, const QString &search)
{
    if (!entry.title.startsWith(QLatin1StringView("TEVRA_")))
        return false;
    if (level && entry.level != level)
        return false;
    if (search.isEmpty())
        return true;
    return entry.message.value_or(QString()).contains(search, Qt::CaseInsensitive) ||
           entry.title.contains(search, Qt::CaseInsensitive);
}

QColor VisibleLogEntries::levelColor(std::optional<LogLevel> level)
{
    // An alpha of 179 out of 255 is white at about 70 percent, shared with verbose.
    if (!level)
        return QColor(255, 255, 255, 179);
    switch (*level) {
    case LogLevel::critical:
        return QColor(0xE0, 0x4F, 0x8A);
    case LogLevel::error:
        return QColor(0xBB, 0x40, 0x40);
    case LogLevel::warning:
        return QColor(0xE6, 0xA2, 0x3C);
    case LogLevel::info:
        return QColor(0x41, 0x7D, 0xC4);
    case LogLevel::debug:
        return QColor(0x9C, 0x8C, 0xD9);
    case LogLevel::verbose:
        return QColor(255, 255, 255, 179);
    }
    return {};
}

QVariant VisibleLogEntries::data(const QModelIndex &index, int role) const
{
    if (role != LevelColorRole)
        return QSortFilterProxyModel::data(index, role);
    // Filtered rows are numbered differently from the history: if only entries 0 and 2 are
    // visible, row 1 here is entry 2 there.
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return {};
    return levelColor(m_store.history()[std::size_t(source.row())].level);
}

QHash<int, QByteArray> VisibleLogEntries::roleNames() const
{
    QHash<int, QByteArray> names = QSortFilterProxyModel::roleNames();
    names.insert(LevelColorRole, "levelColor");
    return names;
}

bool VisibleLogEntries::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const std::deque<LogEntry> &history = m_store.history();
    // A row without an entry in the history is hidden instead of being read past the end.
    if (sourceRow < 0 || std::size_t(sourceRow) >= history.size())
        return false;
    return isVisible(history[std::size_t(sourceRow)], m_level, m_search);
}

} // namespace tevra
