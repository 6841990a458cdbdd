/*
 * Serves a fixed list of pages as a flat model and keeps track of the selected one. select()
 * changes the flags and returns the route for the caller to use; it doesn't navigate itself.
 */
#include "ui/shell/NavItemList.h"

#include "ui/controls/QmlBackends.h"

namespace tevra {

// The first entry starts out selected, so one is marked before any select().
NavItemList::NavItemList(QObject *parent)
    : QAbstractListModel(parent),
      m_items{
          {TevraTestsIcons::testcases, QStringLiteral("Test Cases"), QStringLiteral("/testcaselist"), true},
          {TevraTestsIcons::logs, QStringLiteral("Logs"), QStringLiteral("/logs"), false},
          {TevraTestsIcons::settings, QStringLiteral("Settings"), QStringLiteral("/settings"), false},
      }
{
}

NavItemList *NavItemList::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<NavItemList>(engine);
}

int NavItemList::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a row's children, and a flat list has none.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant NavItemList::data(const QModelIndex &index, int role) const
{
    // Turns away indexes that are invalid, out of range or from another model before the row is
    // used.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const NavItem &item = m_items[index.row()];
    switch (role) {
    case IconSourceRole:
        return iconSource(item.icon);
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case RouteRole:
        return item.route;
    case SelectedRole:
        return item.selected;
    case IconNameRole:
        return iconName(item.icon);
    default:
        return {};
    }
}

QHash<int, QByteArray> NavItemList::roleNames() const
{
    return {{IconSourceRole, "iconSource"}, {TitleRole, "title"},       {RouteRole, "route"},
            {SelectedRole, "selected"},     {IconNameRole, "iconName"}};
}

QString NavItemList::select(int row)
{
    if (row < 0 || row >= m_items.size())
        return {};
    for (int i = 0; i < m_items.size(); ++i) {
        const bool selected = i == row;
        // Unchanged rows are skipped. Going from row 0 to row 2 announces rows 0 and 2; selecting
        // row 2 again announces nothing but still returns its route.
        if (m_items[i].selected == selected)
            continue;
        m_items[i].selected = selected;
        const QModelIndex changed = index(i);
        Q_EMIT dataChanged(changed, changed, {SelectedRole});
    }
    return m_items[row].route;
}

} // namespace tevra
