#include "ui/shell/Navigation.h"

#include "ui/controls/QmlBackends.h"
#include "ui/sheets/AboutConsent.h"

namespace tevra {

namespace {

constexpr std::array<const char *, 7> kIconNames{"morvik", "testcases", "steps", "logs", "settings", "info", "ai"};

} // namespace

DeviceScreenType deviceScreenTypeOf(double logicalWidth)
{
    if (logicalWidth >= 950)
        return DeviceScreenType::desktop;
    if (logicalWidth >= 600)
        return DeviceScreenType::tablet;
    if (logicalWidth >= 300)
        return DeviceScreenType::mobile;
    return DeviceScreenType::watch;
}

QString iconName(TevraTestsIcons icon)
{
    return QString::fromLatin1(kIconNames[std::size_t(icon)]);
}

QString iconSource(TevraTestsIcons icon)
{
    return QStringLiteral("qrc:/TevraTests/assets/imgs/%1.svg").arg(iconName(icon));
}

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
    return backendNamed<NavItemList>(engine, "NavItemList");
}

int NavItemList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant NavItemList::data(const QModelIndex &index, int role) const
{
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
        if (m_items[i].selected == selected)
            continue;
        m_items[i].selected = selected;
        const QModelIndex changed = index(i);
        Q_EMIT dataChanged(changed, changed, {SelectedRole});
    }
    return m_items[row].route;
}

SideNavOptionList::SideNavOptionList(RootNavigator &navigator, DocumentationLinks &documentation)
    : m_navigator(navigator),
      m_documentation(documentation),
      m_options{
          {TevraTestsIcons::info, SideNavBarOptions::info, true, true},
          {TevraTestsIcons::ai, SideNavBarOptions::ai, false, false},
      }
{
}

SideNavOptionList *SideNavOptionList::create(QQmlEngine *engine, QJSEngine *)
{
    return backendNamed<SideNavOptionList>(engine, "SideNavOptionList");
}

int SideNavOptionList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_options.size());
}

QVariant SideNavOptionList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SideNavOption &option = m_options[index.row()];
    switch (role) {
    case IconSourceRole:
        return iconSource(option.icon);
    case OptionNameRole:
        return option.option == SideNavBarOptions::info ? QStringLiteral("info") : QStringLiteral("ai");
    case EnabledRole:
        return option.enabled;
    case VisibleRole:
        return option.visible;
    case IconNameRole:
        return iconName(option.icon);
    case AccessibleNameRole:
        return option.option == SideNavBarOptions::info ? QStringLiteral("About TevraTests")
                                                        : QStringLiteral("AI assistant");
    default:
        return {};
    }
}

QHash<int, QByteArray> SideNavOptionList::roleNames() const
{
    // Not "enabled"/"visible": a delegate's required properties of those
    // names would shadow the item's own.
    return {{IconSourceRole, "iconSource"}, {OptionNameRole, "optionName"}, {EnabledRole, "optionEnabled"},
            {VisibleRole, "optionVisible"}, {IconNameRole, "iconName"},     {AccessibleNameRole, "accessibleName"}};
}

void SideNavOptionList::activate(int row)
{
    if (row < 0 || row >= m_options.size())
        return;
    const SideNavOption &option = m_options[row];
    if (!option.enabled || !option.visible)
        return;
    if (option.option == SideNavBarOptions::info)
        openAboutSheet(m_navigator, m_documentation);
}

} // namespace tevra
