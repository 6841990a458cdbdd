import QtQuick
import QtQuick.Controls

// Plain first page of the window; the shell replaces it.
Rectangle {
    color: "#2C2C2C"

    Label {
        anchors.centerIn: parent
        text: "TevraTests"
        color: "white"
        font.pixelSize: 32
        font.bold: true
        Accessible.name: text
    }
}
