import QtQuick
import TevraTests

// Connected: two ends, a line between them and a pulse that runs along it
// and arrives.
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    implicitWidth: 400
    implicitHeight: 200

    Rectangle { x: 90; y: 98; width: 220; height: 4; radius: 2; color: "white"; opacity: 0.4 }
    TevraMark { x: 20; y: 55; width: 90; height: 90 }
    Rectangle {
        x: 300; y: 60; width: 56; height: 84; radius: 12
        color: "white"
        Rectangle { x: 10; y: 14; width: 36; height: 8; radius: 4; color: "#417DC4" }
        Rectangle { x: 10; y: 30; width: 28; height: 8; radius: 4; color: "#C9C3DA" }
        Rectangle { x: 10; y: 46; width: 32; height: 8; radius: 4; color: "#C9C3DA" }
    }
    Rectangle {
        width: 18; height: 18; radius: 9
        y: 91
        color: "#7EBA00"
        border.color: "white"; border.width: 3
        NumberAnimation on x {
            running: scene.playing
            from: 110
            to: 280
            duration: 1100
            easing.type: Easing.InOutQuad
        }
    }
}
