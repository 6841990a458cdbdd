import QtQuick
import QtQuick.Controls
import TevraTests

// A sheet's button: white with a large label in the sheet's colour, or the
// lighter secondary form.
Button {
    id: button

    property int labelSize: 40
    property color labelColor: Theme.brandPurple
    property bool secondary: false

    Accessible.name: text
    font.pixelSize: labelSize
    font.bold: !secondary
    leftPadding: 28
    rightPadding: 28
    topPadding: 10
    bottomPadding: 10

    contentItem: Label {
        text: button.text
        font: button.font
        color: button.secondary ? "white" : button.labelColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 18
        color: button.secondary ? Qt.rgba(1, 1, 1, button.down ? 0.3 : button.hovered ? 0.22 : 0.15)
                                : Qt.rgba(1, 1, 1, button.down ? 0.8 : button.hovered ? 0.92 : 1)
        border.width: button.visualFocus ? 3 : 0
        border.color: Theme.ink
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
