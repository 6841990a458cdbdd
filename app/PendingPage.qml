import QtQuick
import QtQuick.Controls
import TevraTests

// A shell page whose screen is still to come: its heading on the page
// background, so that navigation to it works end to end.
Rectangle {
    property string heading

    color: Theme.surface

    Label {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 32
        text: parent.heading
        font.pixelSize: Theme.headlineSize
        font.bold: true
        color: Theme.ink
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
