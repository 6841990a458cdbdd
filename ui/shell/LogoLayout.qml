import QtQuick
import TevraTests

// The maker's logo, centred on the dark background.
Rectangle {
    color: Theme.logoBackground

    AnimationView {
        anchors.centerIn: parent
        animation: "morviklogo"
        size: Qt.size(150, 150)
    }
}
