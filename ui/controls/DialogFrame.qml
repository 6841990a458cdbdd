import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// The look of the application's dialogs: a rounded card with a heading, the
// form below it, and the sparkle decoration peeking out at the lower right.
// Enter runs `accepted` while `canAccept` holds.
FocusScope {
    id: frame

    property string title
    property string iconName
    property bool canAccept: false
    default property alias form: column.data

    signal accepted()

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 2 * 32
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    Keys.onReturnPressed: (event) => { if (frame.canAccept) frame.accepted(); event.accepted = true }
    Keys.onEnterPressed: (event) => { if (frame.canAccept) frame.accepted(); event.accepted = true }

    Rectangle {
        anchors.fill: parent
        radius: 28
        color: Theme.surface
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.08)
    }

    AnimationView {
        x: parent.width - 84
        y: parent.height - 84
        width: 120
        height: 120
        animation: "sparkle"
        size: Qt.size(120, 120)
        Accessible.ignored: true
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 32
        spacing: 12

        RowLayout {
            spacing: 12
            Layout.bottomMargin: 8
            TintedIcon {
                name: frame.iconName
                color: Theme.primary
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
            }
            Label {
                text: frame.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.titleSize + 4
                font.bold: true
                color: Theme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
    }
}
