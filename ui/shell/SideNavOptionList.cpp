/*
 * Offers a fixed list of two options to QML and acts on a tap. The constructor sets the rows and
 * nothing here changes them afterwards, so the model sends no change signals. data() derives a
 * row's names and icon from its enums, and activate() turns a permitted tap into the About sheet.
 */
#include "ui/shell/SideNavOptionList.h"

#include "ui/controls/QmlBackends.h"
#include "ui/sheets/AboutConsent.h"

namespace tevra {

// Both references are kept for activate(), so the navigator and the documentation must outlive
// this list.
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
    return providedBackend<SideNavOptionList>(engine);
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
        // Whatever is not info reads as "ai", so a third option would need its own case here and
        // in the accessible name.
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
    // The row comes from QML as a plain int, so it is checked before the subscript; with two
    // options only 0 and 1 pass.
    if (row < 0 || row >= m_options.size())
        return;
    const SideNavOption &option = m_options[row];
    // The ai row has both flags off and stops here.
    if (!option.enabled || !option.visible)
        return;
    if (option.option == SideNavBarOptions::info)
        openAboutSheet(m_navigator, m_documentation);
}

} // namespace tevra
