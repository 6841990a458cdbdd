import QtQuick
import TevraTests

// Nothing here yet: a magnifier sweeps over empty lines and back.
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    implicitWidth: 150
    implicitHeight: 150

    Column {
        x: 22
        y: 40
        spacing: 12
        Repeater {
            model: 4
            delegate: Rectangle {
                required property int index
                width: 106 - (index % 2) * 30
                height: 10
                radius: 5
                color: "white"
                opacity: 0.18
            }
        }
    }
    Item {
        id: magnifier
        width: 56
        height: 56
        y: 34
        Rectangle {
            width: 40
            height: 40
            radius: 20
            color: "transparent"
            border.color: "#B07CFF"
            border.width: 6
        }
        Rectangle {
            x: 34
            y: 38
            width: 22
            height: 8
            radius: 4
            rotation: 45
            color: "#B07CFF"
        }
        SequentialAnimation on x {
            running: scene.playing
            NumberAnimation { from: 10; to: 86; duration: 1600; easing.type: Easing.InOutSine }
            NumberAnimation { to: 10; duration: 1600; easing.type: Easing.InOutSine }
        }
        SequentialAnimation on y {
            running: scene.playing
            loops: 2
            NumberAnimation { from: 34; to: 58; duration: 800; easing.type: Easing.InOutSine }
            NumberAnimation { to: 34; duration: 800; easing.type: Easing.InOutSine }
        }
    }
}
