#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

#include "ui/shell/Navigation.h"

namespace tevra {

class DocumentationLinks;
class RootNavigator;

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
