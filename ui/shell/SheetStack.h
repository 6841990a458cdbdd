#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tevra {

// What a modal sheet or dialog shows: a QML component of the module by its
// bare name ("BottomNotificationSheet"), the values handed to it, and the
// named actions its buttons run through RootNavigator::trigger().
struct SheetContent {
    QString component;
    QVariantMap properties;
    // Each action gets the id of the sheet it was triggered from, so that it
    // can close that sheet itself.
    QHash<QString, std::function<void(int sheetId)>> actions;
};

enum class SheetPresentation {
    bottomSheet,           // rises from the bottom, as wide as the window
    fullHeightBottomSheet, // the same, allowed to take the window's height
    dialog,                // centred, widthFactor × window width wide
};

// The sheets open on the root navigator, bottom first. The QML window shows
// one modal overlay per row; the top row is the one close() pops.
class SheetStack : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by RootNavigator")
public:
    enum Role {
        SheetIdRole = Qt::UserRole + 1, // int, unique for the run
        ComponentUrlRole,               // qrc URL of the content component
        PropertiesRole,                 // QVariantMap for the content
        DismissibleRole,                // a tap outside or Escape closes it
        PresentationRole,               // "bottomSheet", "fullHeightBottomSheet", "dialog"
        WidthFactorRole,                // dialog width as a fraction of the window's
    };
    Q_ENUM(Role)

    struct Entry {
        int sheetId = 0;
        SheetContent content;
        bool dismissible = true;
        SheetPresentation presentation = SheetPresentation::bottomSheet;
        double widthFactor = 1.0;
        std::function<void()> onClosed;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Entry> &entries() const { return m_entries; }
    const Entry *find(int sheetId) const;
    void push(Entry entry);
    // Removes the sheet and hands its entry back; nullopt when it is not open.
    std::optional<Entry> take(int sheetId);

private:
    QList<Entry> m_entries;
};

} // namespace tevra
