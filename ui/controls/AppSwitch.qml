import QtQuick
import QtQuick.Controls
import TevraTests

// The application's switch: a pill with a round handle, in the accent
// colour when on.
Switch {
    id: control

    property color accent: Theme.inProgress

    // The control's own state does not reach assistive tools by itself.
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked
    indicator: Rectangle {
        implicitWidth: 46
        implicitHeight: 26
        x: control.leftPadding
        y: parent.height / 2 - height / 2
        radius: height / 2
        color: control.checked ? control.accent : Qt.rgba(1, 1, 1, 0.35)
        border.width: control.visualFocus ? 2 : 0
        border.color: "white"
        Behavior on color { ColorAnimation { duration: Theme.shortDuration } }

        Rectangle {
            x: control.checked ? parent.width - width - 3 : 3
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: 10
            color: "white"
            Behavior on x { NumberAnimation { duration: Theme.shortDuration; easing.type: Easing.InOutCubic } }
        }
    }
    contentItem: Label {
        leftPadding: control.indicator.width + (control.text.length > 0 ? control.spacing : 0)
        text: control.text
        font: control.font
        color: "white"
        verticalAlignment: Text.AlignVCenter
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
