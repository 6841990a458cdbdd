import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// What an empty list shows: a line, an animation and the button that fills
// it, entering one after another.
ColumnLayout {
    id: empty

    property string text
    property string buttonText
    property string animation: "reruvavavavuz"

    signal activated()

    spacing: 16

    Label {
        id: line
        Layout.alignment: Qt.AlignHCenter
        text: empty.text
        font.pixelSize: Theme.titleSize
        font.bold: true
        color: Theme.inkVariant
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        EntranceAnimation { target: line; duration: Theme.contentEntranceDuration; delay: 0 }
    }
    AnimationView {
        id: artwork
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 250
        Layout.preferredHeight: 250
        animation: empty.animation
        size: Qt.size(250, 250)
        EntranceAnimation { target: artwork; duration: Theme.contentEntranceDuration; delay: 100 }
    }
    AppButton {
        id: button
        Layout.alignment: Qt.AlignHCenter
        glyph: "add"
        text: empty.buttonText
        onClicked: empty.activated()
        EntranceAnimation { target: button; duration: Theme.contentEntranceDuration; delay: 200 }
    }
}
