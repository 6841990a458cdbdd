import QtQuick
import QtQuick.Controls
import TevraTests

// An entry of the side navigation: a 32 × 32 icon, white when selected or
// active, grey otherwise.
AbstractButton {
    id: button

    property string iconImage
    // White when lit, grey otherwise.
    property bool lit: false
    property bool markSelected: false
    // Not available: grey at a quarter opacity with a not-allowed cursor.
    property bool dimmed: false

    implicitWidth: 56
    implicitHeight: 56
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text

    ToolTip.visible: hovered && text.length > 0
    ToolTip.text: text
    ToolTip.delay: 600

    background: Rectangle {
        radius: 12
        color: button.markSelected ? "#3D3D3D" : "transparent"
        border.width: button.visualFocus ? 2 : 0
        border.color: Theme.brandPurple
    }

    contentItem: Item {
        TintedIcon {
            anchors.centerIn: parent
            width: 32
            height: 32
            name: button.iconImage
            color: button.lit ? Theme.iconSelected : Theme.iconIdle
            opacity: button.dimmed ? 0.25 : 1
        }
    }

    HoverHandler {
        cursorShape: button.dimmed ? Qt.ForbiddenCursor : Qt.PointingHandCursor
    }
}
