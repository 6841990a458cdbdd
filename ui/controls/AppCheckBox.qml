import QtQuick
import QtQuick.Controls
import TevraTests

// The application's check box: a rounded square that fills with a tick.
CheckBox {
    id: control

    property color textColor: "white"

    // The control's own state does not reach assistive tools by itself.
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked
    indicator: Rectangle {
        implicitWidth: 22
        implicitHeight: 22
        x: control.leftPadding
        y: parent.height / 2 - height / 2
        radius: 6
        color: control.checked ? "white" : "transparent"
        border.width: 2
        border.color: control.textColor

        Label {
            anchors.centerIn: parent
            visible: control.checked
            text: "check"
            font.family: Theme.iconFontFamily
            font.pixelSize: 18
            color: Theme.ink
            Accessible.ignored: true
        }
    }
    contentItem: Label {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: control.font
        color: control.textColor
        verticalAlignment: Text.AlignVCenter
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
