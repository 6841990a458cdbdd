import QtQuick
import TevraTests

// Blocks stacking into a test: a step at a time. Turning the "active" input
// on makes it build once; otherwise the finished stack rests.
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    readonly property bool active: controller ? controller.inputs.active === true : false
    implicitWidth: 200
    implicitHeight: 200

    Repeater {
        model: 4
        delegate: Rectangle {
            id: block
            required property int index
            width: 120 - index * 10
            height: 30
            radius: 8
            x: 40 + index * 5
            readonly property real restY: 160 - index * 36
            y: restY
            color: ["#882BFF", "#417DC4", "#7EBA00", "#B07CFF"][index]
            Rectangle { x: 10; width: 8; height: 8; radius: 4; anchors.verticalCenter: parent.verticalCenter; color: "white" }
            Rectangle { x: 26; width: parent.width - 44; height: 6; radius: 3; anchors.verticalCenter: parent.verticalCenter; color: "white"; opacity: 0.75 }

            SequentialAnimation {
                running: scene.active && scene.playing
                onStopped: block.y = block.restY
                PropertyAction { target: block; property: "y"; value: -40 }
                PauseAnimation { duration: block.index * 380 }
                NumberAnimation { target: block; property: "y"; to: block.restY; duration: 420; easing.type: Easing.OutBounce }
                PauseAnimation { duration: (3 - block.index) * 380 + 1200 }
            }
        }
    }
}
