import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// A context menu entry with a Material icon before its text.
MenuItem {
    id: entry

    property string glyph
    property color tint: Theme.ink

    Accessible.name: text
    contentItem: RowLayout {
        spacing: 12
        Label {
            text: entry.glyph
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            color: entry.tint
            Accessible.ignored: true
        }
        Label {
            Layout.fillWidth: true
            text: entry.text
            font.pixelSize: Theme.bodySize + 1
            color: entry.tint
            Accessible.ignored: true
        }
    }
}
