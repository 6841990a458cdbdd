import QtQuick
import QtQuick.Controls
import TevraTests

// The application's push button: filled in the primary colour, or outlined
// in its accent colour; dimmed when disabled.
Button {
    id: control

    property bool outlined: false
    property color accent: Theme.primary
    property string iconText: ""

    Accessible.name: text
    font.pixelSize: 14
    font.bold: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 10
    bottomPadding: 10
    opacity: enabled ? 1 : 0.45

    contentItem: Row {
        spacing: 6
        Label {
            visible: control.iconText.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: control.iconText
            font.family: Theme.iconFontFamily
            font.pixelSize: 18
            color: control.outlined ? control.accent : Theme.contentOnPrimary
            Accessible.ignored: true
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.outlined ? control.accent : Theme.contentOnPrimary
        }
    }

    background: Rectangle {
        implicitHeight: 40
        radius: 12
        color: control.outlined ? (control.down ? Qt.rgba(control.accent.r, control.accent.g, control.accent.b, 0.16)
                                                : control.hovered ? Qt.rgba(control.accent.r, control.accent.g, control.accent.b, 0.08)
                                                                  : "transparent")
                                : (control.down ? Qt.darker(control.accent, 1.25)
                                                : control.hovered ? Qt.lighter(control.accent, 1.1) : control.accent)
        border.width: control.outlined ? 1.5 : (control.visualFocus ? 2 : 0)
        border.color: control.outlined ? control.accent : Theme.ink
    }

    HoverHandler { cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
