#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVariant>

#include <optional>

#include "logging/LogEntry.h"
#include "logging/LogHistoryModel.h"

namespace tevra {

class LogStore;

// The entries the logs screen lists, following the log history row by row:
// application entries (titles beginning "TEVRA_") of the chosen level whose
// message or title contains the search text, ignoring case, oldest first.
class VisibleLogEntries : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // Lists every application entry until narrowed.
    explicit VisibleLogEntries(LogStore &store, QObject *parent = nullptr);

    // The history's roles and the colour a row is drawn in.
    enum Role { LevelColorRole = LogHistoryModel::StackTraceRole + 1 };

    int count() const { return rowCount(); }
    // Narrows the list to entries of `level` (none: every level) that
    // contain `search`.
    void narrow(std::optional<LogLevel> level, const QString &search);

    static bool isVisible(const LogEntry &entry, std::optional<LogLevel> level, const QString &search);

    // The colour rows of a level are drawn in; entries without one (test and
    // step entries) share the verbose colour.
    static QColor levelColor(std::optional<LogLevel> level);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    LogStore &m_store;
    std::optional<LogLevel> m_level;
    QString m_search;
};

} // namespace tevra
