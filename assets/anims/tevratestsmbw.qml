import QtQuick
import TevraTests

// The mark in black and white.
Item {
    id: scene
    property AnimationController controller
    implicitWidth: 200
    implicitHeight: 200

    Loader {
        anchors.fill: parent
        source: Qt.resolvedUrl("tevratestsm.qml")
        onLoaded: {
            item.monochrome = true
            item.controller = Qt.binding(() => scene.controller)
        }
    }
}
