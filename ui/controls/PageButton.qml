import QtQuick
import QtQuick.Controls
import TevraTests

// A page's action button: a filled pill with a Material icon before its text,
// or the quieter outlined form. Disabled buttons fade and ignore clicks.
Button {
    id: button

    property string glyph
    property bool outlined: false

    Accessible.name: text
    font.pixelSize: Theme.bodySize + 1
    font.bold: true
    leftPadding: glyph.length > 0 ? 16 : 22
    rightPadding: 22
    topPadding: 11
    bottomPadding: 11
    opacity: enabled ? 1 : 0.45

    contentItem: Row {
        spacing: 8
        Label {
            visible: button.glyph.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: button.glyph
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            color: button.outlined ? Theme.primary : Theme.contentOnPrimary
            Accessible.ignored: true
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font: button.font
            color: button.outlined ? Theme.primary : Theme.contentOnPrimary
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        implicitHeight: 42
        radius: height / 2
        color: button.outlined ? (button.down ? Theme.surfaceVariant : "transparent")
                               : Qt.darker(Theme.primary, button.down ? 1.25 : button.hovered ? 1.1 : 1.0)
        border.width: button.outlined ? 1.5 : (button.visualFocus ? 3 : 0)
        border.color: button.outlined ? Theme.primary : Theme.ink
        Behavior on color { ColorAnimation { duration: Theme.statusFadeDuration } }
    }

    HoverHandler { cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
