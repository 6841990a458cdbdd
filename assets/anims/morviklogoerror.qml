import QtQuick
import QtQuick.Shapes
import TevraTests

// Something went wrong: the maker's mark shakes and a cross appears beside it.
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    implicitWidth: 250
    implicitHeight: 150

    MorvikMark {
        id: mark
        width: 120
        height: 120
        x: 30
        anchors.verticalCenter: parent.verticalCenter
        color: "white"
        ringColor: "#FFD0D0"
    }
    Rectangle {
        id: badge
        width: 56
        height: 56
        radius: 28
        x: 160
        y: 20
        color: "white"
        scale: 0
        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeWidth: 7; strokeColor: "#BB4040"; capStyle: ShapePath.RoundCap; fillColor: "transparent"
                startX: 18; startY: 18
                PathLine { x: 38; y: 38 }
            }
            ShapePath {
                strokeWidth: 7; strokeColor: "#BB4040"; capStyle: ShapePath.RoundCap; fillColor: "transparent"
                startX: 38; startY: 18
                PathLine { x: 18; y: 38 }
            }
        }
    }
    SequentialAnimation {
        running: scene.playing
        NumberAnimation { target: badge; property: "scale"; to: 1; duration: 350; easing.type: Easing.OutBack }
        SequentialAnimation {
            loops: 3
            NumberAnimation { target: mark; property: "rotation"; to: -8; duration: 70 }
            NumberAnimation { target: mark; property: "rotation"; to: 8; duration: 140 }
            NumberAnimation { target: mark; property: "rotation"; to: 0; duration: 70 }
        }
    }
}
