#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include <functional>

#include "connection/WidgetPicking.h"

namespace tevra {

class RootNavigator;

// The sheet "Tap a widget in your app" of one pick for one field: starts
// the pick, says what a tap without a usable key was, and closes when the
// pick ends however it ends (a pick, "Cancel", a disconnect, the editor
// closing). A pick that cannot start is told in a sheet of its own.
class WidgetPickSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each pick as it starts")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
public:
    static constexpr char kTitle[] = "Tap a widget in your app";
    static constexpr char kNeedsDebugMode[] = "Widget picking needs your app in debug mode";

    struct Parts {
        RootNavigator &navigator;
        WidgetPicking &picking;
    };
    // Returns whether the pick could be used (a key too long for the field
    // cannot); the sheet tells the user when it cannot.
    using PickedCallback = std::function<QString(const WidgetPick &pick)>;

    // Opens the sheet and starts the pick; the sheet owns itself and goes
    // when it closes.
    static WidgetPickSheet *open(Parts parts, PickField field, const QString &fieldLabel, PickedCallback onPicked);
    ~WidgetPickSheet() override;

    QString title() const { return QString::fromLatin1(kTitle); }
    QString message() const { return m_message; }
    int sheetId() const { return m_sheetId; }

    // Ends the pick and closes the sheet.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void messageChanged();

private:
    WidgetPickSheet(Parts parts, PickField field, QString fieldLabel, PickedCallback onPicked);
    void setMessage(QString message);
    void close();
    void tell(const QString &title, const QString &message);

    Parts m_parts;
    PickField m_field;
    QString m_fieldLabel;
    PickedCallback m_onPicked;
    QString m_message;
    int m_sheetId = -1;
    bool m_closing = false;
};

} // namespace tevra
