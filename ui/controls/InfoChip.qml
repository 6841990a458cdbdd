import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// A small rounded label with an icon: an application icon by `iconName` or a
// Material icon by `glyph`.
Rectangle {
    id: chip

    property string text
    property string iconName
    property string glyph
    property color tint: Theme.primary
    property color fill: Qt.rgba(tint.r, tint.g, tint.b, 0.12)

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 32
    radius: height / 2
    color: fill
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 6
        TintedIcon {
            visible: chip.iconName.length > 0
            name: chip.iconName
            color: chip.tint
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
        }
        Label {
            visible: chip.glyph.length > 0
            text: chip.glyph
            font.family: Theme.iconFontFamily
            font.pixelSize: 17
            color: chip.tint
            Accessible.ignored: true
        }
        Label {
            text: chip.text
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            font.bold: true
            color: chip.tint
            Accessible.ignored: true
        }
    }
}
