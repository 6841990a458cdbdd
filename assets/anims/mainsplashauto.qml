import QtQuick
import TevraTests

// The splash: glowing orbs drift in, the mark draws its check, the name
// rises below it, and the state machine reports "splashComplete".
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    implicitWidth: 1200
    implicitHeight: 800

    Repeater {
        model: [
            { x: 180, y: 140, size: 420, color: "#882BFF" },
            { x: 760, y: 420, size: 520, color: "#417DC4" },
            { x: 880, y: 40, size: 300, color: "#B07CFF" },
            { x: 60, y: 520, size: 360, color: "#5961B6" }
        ]
        delegate: Rectangle {
            required property var modelData
            required property int index
            x: modelData.x
            y: modelData.y
            width: modelData.size
            height: width
            radius: width / 2
            color: modelData.color
            opacity: 0
            SequentialAnimation on opacity {
                running: scene.playing
                PauseAnimation { duration: index * 120 }
                NumberAnimation { to: 0.28; duration: 900; easing.type: Easing.OutCubic }
            }
            SequentialAnimation on y {
                running: scene.playing
                NumberAnimation { to: modelData.y - 30; duration: 2600 + index * 300; easing.type: Easing.InOutSine }
                NumberAnimation { to: modelData.y; duration: 2600 + index * 300; easing.type: Easing.InOutSine }
            }
        }
    }

    TevraMark {
        id: mark
        width: 220
        height: 220
        anchors.horizontalCenter: parent.horizontalCenter
        y: 190
        progress: 0
        scale: 0.6
        opacity: 0
    }

    Text {
        id: name
        text: "TevraTests"
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 72
        font.bold: true
        anchors.horizontalCenter: parent.horizontalCenter
        y: 450
        opacity: 0
    }
    Text {
        id: tagline
        text: "End-to-end tests for Flutter apps"
        color: "#D9C4FF"
        font.family: Theme.fontFamily
        font.pixelSize: 24
        anchors.horizontalCenter: parent.horizontalCenter
        y: 545
        opacity: 0
    }

    SequentialAnimation {
        running: scene.playing
        PauseAnimation { duration: 300 }
        ParallelAnimation {
            NumberAnimation { target: mark; property: "opacity"; to: 1; duration: 500 }
            NumberAnimation { target: mark; property: "scale"; to: 1; duration: 700; easing.type: Easing.OutBack }
        }
        NumberAnimation { target: mark; property: "progress"; to: 1; duration: 700; easing.type: Easing.InOutCubic }
        ParallelAnimation {
            NumberAnimation { target: name; property: "opacity"; to: 1; duration: 450 }
            NumberAnimation { target: name; property: "y"; from: 480; to: 450; duration: 450; easing.type: Easing.OutCubic }
        }
        ParallelAnimation {
            NumberAnimation { target: tagline; property: "opacity"; to: 1; duration: 400 }
            NumberAnimation { target: tagline; property: "y"; from: 570; to: 545; duration: 400; easing.type: Easing.OutCubic }
        }
        PauseAnimation { duration: 400 }
        ScriptAction { script: if (scene.controller) scene.controller.reportEvent("splashComplete") }
    }
}
