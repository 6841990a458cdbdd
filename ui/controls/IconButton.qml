import QtQuick
import QtQuick.Controls
import TevraTests

// A round button showing one Material icon; `label` says what it does, for
// screen readers and the tooltip.
ToolButton {
    id: button

    property string glyph
    property string label
    property color tint: Theme.inkVariant

    Accessible.name: label
    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    ToolTip.visible: hovered && label.length > 0
    ToolTip.delay: 600
    ToolTip.text: label

    contentItem: Label {
        text: button.glyph
        font.family: Theme.iconFontFamily
        font.pixelSize: 22
        color: button.tint
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    background: Rectangle {
        radius: width / 2
        color: button.down ? Qt.rgba(0, 0, 0, 0.12) : button.hovered ? Qt.rgba(0, 0, 0, 0.06) : "transparent"
        border.width: button.visualFocus ? 2 : 0
        border.color: Theme.primary
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
