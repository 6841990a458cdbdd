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

} // namespace tevra
