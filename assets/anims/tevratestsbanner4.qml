import QtQuick
import TevraTests

// Launching: the mark rises and a row of dots runs like a loading bar, for
// as long as the scene is shown.
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    implicitWidth: 400
    implicitHeight: 200

    TevraMark {
        id: mark
        width: 110
        height: 110
        x: 40
        y: 45
        SequentialAnimation on y {
            running: scene.playing
            loops: Animation.Infinite
            NumberAnimation { to: 30; duration: 800; easing.type: Easing.InOutSine }
            NumberAnimation { to: 45; duration: 800; easing.type: Easing.InOutSine }
        }
    }
    Row {
        x: 180
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
        Repeater {
            model: 5
            delegate: Rectangle {
                required property int index
                width: 22
                height: 22
                radius: 11
                color: "white"
                opacity: 0.25
                SequentialAnimation on opacity {
                    running: scene.playing
                    loops: Animation.Infinite
                    PauseAnimation { duration: index * 160 }
                    NumberAnimation { to: 1; duration: 240 }
                    NumberAnimation { to: 0.25; duration: 400 }
                    PauseAnimation { duration: (4 - index) * 160 + 200 }
                }
            }
        }
    }
}
