#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>

#include <array>

namespace tevra {

class DocumentationLinks;
class RootNavigator;

// Window classes by logical width: desktop from 950, tablet from 600,
// mobile from 300, watch below.
enum class DeviceScreenType { desktop, tablet, mobile, watch };
DeviceScreenType deviceScreenTypeOf(double logicalWidth);

// The application's icons; each is the vector image assets/imgs/<name>.svg.
enum class TevraTestsIcons { morvik, testcases, steps, logs, settings, info, ai };
QString iconName(TevraTestsIcons icon);
// Where the icon's image lives in the application's resources.
QString iconSource(TevraTestsIcons icon);

enum class SideNavBarOptions { info, ai };

// The side navigation's entries. Exactly one is selected after a select();
// only the rows whose selection changed are announced.
class NavItemList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum Role {
        IconSourceRole = Qt::UserRole + 1, // the icon's image URL
        TitleRole,                         // "Test Cases", "Logs", "Settings"
        RouteRole,                         // "/testcaselist", ...
        SelectedRole,                      // bool
        IconNameRole,                      // "testcases", ... for tinted drawing
    };
    Q_ENUM(Role)

    struct NavItem {
        TevraTestsIcons icon;
        QString title;
        QString route;
        bool selected;
    };

    // No default parent: a default-constructible singleton would be built by
    // Qt 6.4 itself rather than taken from the objects provided to the engine.
    explicit NavItemList(QObject *parent);
    static NavItemList *create(QQmlEngine *engine, QJSEngine *);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<NavItem> &items() const { return m_items; }
    // Selects exactly the entry at `row` and returns its route (empty for a
    // row that does not exist).
    Q_INVOKABLE QString select(int row);

private:
    QList<NavItem> m_items;
};

// The options at the foot of the side navigation. An entry that is not
// visible takes no space; one that is not enabled does nothing.
class SideNavOptionList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum Role {
        IconSourceRole = Qt::UserRole + 1,
        OptionNameRole, // "info", "ai"
        EnabledRole,
        VisibleRole,
        IconNameRole,
        AccessibleNameRole, // what tapping it does, for screen readers
    };
    Q_ENUM(Role)

    struct SideNavOption {
        TevraTestsIcons icon;
        SideNavBarOptions option;
        bool enabled;
        bool visible;
    };

    // The About sheet opens on `navigator` and links to `documentation`.
    SideNavOptionList(RootNavigator &navigator, DocumentationLinks &documentation);
    static SideNavOptionList *create(QQmlEngine *engine, QJSEngine *);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<SideNavOption> &options() const { return m_options; }
    // A tap on the entry at `row`: an enabled `info` opens the About sheet;
    // a disabled or unknown entry does nothing.
    Q_INVOKABLE void activate(int row);

private:
    RootNavigator &m_navigator;
    DocumentationLinks &m_documentation;
    QList<SideNavOption> m_options;
};

} // namespace tevra
