import QtQuick
import TevraTests

// A phone whose rows light up one after another, with a cursor tapping them:
// tests in progress, for as long as the scene is shown.
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    implicitWidth: 500
    implicitHeight: 200

    Rectangle {
        id: phone
        width: 110
        height: 190
        radius: 18
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: -80
        color: "#FFFFFF"
        opacity: 0.95
        Rectangle { width: 30; height: 5; radius: 2.5; color: "#C9C3DA"; anchors.horizontalCenter: parent.horizontalCenter; y: 9 }
        Column {
            x: 12
            y: 26
            spacing: 9
            Repeater {
                model: 5
                delegate: Rectangle {
                    id: row
                    required property int index
                    width: 86
                    height: 22
                    radius: 6
                    color: "#E6E1F2"
                    SequentialAnimation on color {
                        running: scene.playing
                        loops: Animation.Infinite
                        PauseAnimation { duration: row.index * 450 }
                        ColorAnimation { to: "#417DC4"; duration: 200 }
                        PauseAnimation { duration: 250 }
                        ColorAnimation { to: "#7EBA00"; duration: 200 }
                        PauseAnimation { duration: (4 - row.index) * 450 + 900 }
                        ColorAnimation { to: "#E6E1F2"; duration: 300 }
                    }
                }
            }
        }
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        x: 280
        spacing: 14
        Repeater {
            model: 3
            delegate: Rectangle {
                required property int index
                width: 150 - index * 30
                height: 14
                radius: 7
                color: "white"
                opacity: 0.35
                SequentialAnimation on opacity {
                    running: scene.playing
                    loops: Animation.Infinite
                    PauseAnimation { duration: index * 200 }
                    NumberAnimation { to: 0.8; duration: 600; easing.type: Easing.InOutSine }
                    NumberAnimation { to: 0.35; duration: 600; easing.type: Easing.InOutSine }
                }
            }
        }
    }

    Rectangle {
        id: cursor
        width: 22
        height: 22
        radius: 11
        color: "transparent"
        border.color: "white"
        border.width: 3
        x: 215
        SequentialAnimation on y {
            running: scene.playing
            loops: Animation.Infinite
            NumberAnimation { from: 22; to: 150; duration: 2250; easing.type: Easing.InOutQuad }
            PauseAnimation { duration: 900 }
            NumberAnimation { to: 22; duration: 300 }
        }
    }
}
