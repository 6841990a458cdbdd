import QtQuick
import TevraTests

// A calm background: deep purple with light drifting across once and stars
// twinkling in.
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    implicitWidth: 1200
    implicitHeight: 800

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: "#310D62" }
            GradientStop { position: 1; color: "#1B0838" }
        }
    }
    Repeater {
        model: 6
        delegate: Rectangle {
            required property int index
            width: 260 + index * 60
            height: width
            radius: width / 2
            color: index % 2 ? "#882BFF" : "#417DC4"
            opacity: 0.16
            x: (index * 233) % 1100 - 80
            y: (index * 167) % 700 - 60
            SequentialAnimation on x {
                running: scene.playing
                NumberAnimation { to: (index * 233) % 1100 + 40; duration: 5000 + index * 700; easing.type: Easing.InOutSine }
                NumberAnimation { to: (index * 233) % 1100 - 80; duration: 5000 + index * 700; easing.type: Easing.InOutSine }
            }
        }
    }
    Repeater {
        model: 18
        delegate: SparkleStar {
            required property int index
            x: (index * 397) % 1160 + 10
            y: (index * 211) % 760 + 10
            width: 10 + (index % 4) * 5
            height: width
            period: 1600 + (index % 5) * 300
            phase: index * 170
            color: index % 3 ? "#FFFFFF" : "#B5D5FF"
            playing: scene.playing
        }
    }
}
