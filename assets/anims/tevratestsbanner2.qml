import QtQuick
import QtQuick.Shapes
import TevraTests

// Celebration: a green badge pops up, draws its check and pulses once, and
// confetti falls through.
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    implicitWidth: 350
    implicitHeight: 250

    Repeater {
        model: 16
        delegate: Rectangle {
            id: piece
            required property int index
            width: 8
            height: 14
            radius: 2
            color: ["#7EBA00", "#882BFF", "#417DC4", "#FFD166", "#B5D5FF"][index % 5]
            x: 20 + (index * 67) % 310
            rotation: index * 37
            SequentialAnimation on y {
                running: scene.playing
                PropertyAction { target: piece; property: "visible"; value: true }
                PauseAnimation { duration: (index * 130) % 900 }
                NumberAnimation { from: -20; to: 250; duration: 1800 + (index % 4) * 250; easing.type: Easing.InQuad }
                PropertyAction { target: piece; property: "visible"; value: false }
            }
            NumberAnimation on rotation {
                running: scene.playing
                from: index * 37
                to: index * 37 + 360
                duration: 1800 + (index % 4) * 250 + (index * 130) % 900
            }
        }
    }

    Rectangle {
        id: badge
        width: 150
        height: 150
        radius: 75
        anchors.centerIn: parent
        color: "#7EBA00"
        border.color: "#D8F5A0"
        border.width: 6
        scale: 0

        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                id: check
                property real progress: 0
                strokeWidth: 14
                strokeColor: "white"
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: 42; startY: 78
                PathLine { x: 42 + 22 * Math.min(1, check.progress * 2); y: 78 + 22 * Math.min(1, check.progress * 2) }
                PathLine { x: 64 + 46 * Math.max(0, check.progress * 2 - 1); y: 100 - 50 * Math.max(0, check.progress * 2 - 1) }
            }
        }
    }

    SequentialAnimation {
        running: scene.playing
        NumberAnimation { target: badge; property: "scale"; to: 1; duration: 500; easing.type: Easing.OutBack }
        NumberAnimation { target: check; property: "progress"; to: 1; duration: 450; easing.type: Easing.InOutCubic }
        SequentialAnimation {
            NumberAnimation { target: badge; property: "scale"; to: 1.05; duration: 700; easing.type: Easing.InOutSine }
            NumberAnimation { target: badge; property: "scale"; to: 1.0; duration: 700; easing.type: Easing.InOutSine }
        }
    }
}
