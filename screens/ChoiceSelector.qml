import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// A titled row of chips, one per choice ({name, label, glyph, selected}),
// scrolling sideways when they do not fit. A tap reports the choice's name.
ColumnLayout {
    id: selector

    property string title
    property var choices: []

    signal chosen(string name)

    spacing: 8

    Label {
        text: selector.title
        font.pixelSize: Theme.bodySize + 1
        font.bold: true
        color: Theme.inkVariant
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    ListView {
        Layout.fillWidth: true
        Layout.preferredHeight: 42
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: selector.choices
        activeFocusOnTab: false
        delegate: Button {
            id: chip
            required property var modelData
            readonly property bool selected: modelData.selected
            height: 40
            checkable: false
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.label
            Accessible.checkable: true
            Accessible.checked: selected
            leftPadding: 12
            rightPadding: 16
            onClicked: selector.chosen(modelData.name)
            contentItem: RowLayout {
                spacing: 6
                Label {
                    text: chip.modelData.glyph
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 18
                    color: chip.selected ? Theme.contentOnPrimary : Theme.primary
                    Accessible.ignored: true
                }
                Label {
                    text: chip.modelData.label
                    font.pixelSize: Theme.bodySize
                    font.bold: true
                    color: chip.selected ? Theme.contentOnPrimary : Theme.ink
                    Accessible.ignored: true
                }
            }
            background: Rectangle {
                radius: height / 2
                color: chip.selected ? Theme.primary
                                     : chip.hovered ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.14)
                                                    : Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.07)
                border.width: chip.visualFocus ? 2 : 1
                border.color: chip.visualFocus ? Theme.ink : Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.25)
                Behavior on color { ColorAnimation { duration: 150 } }
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
}
