import QtQuick
import QtQuick.Shapes
import TevraTests

// A wand drawing stars. Turning the "active" input on waves it once;
// otherwise it rests.
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    readonly property bool active: controller ? controller.inputs.active === true : false
    implicitWidth: 200
    implicitHeight: 200

    Item {
        id: wand
        width: 140
        height: 14
        x: 30
        y: 120
        transformOrigin: Item.Left
        rotation: -35
        Rectangle { width: parent.width; height: parent.height; radius: 7; color: "#2C2C2C" }
        Rectangle { x: parent.width - 28; width: 28; height: parent.height; radius: 7; color: "white" }

        SequentialAnimation on rotation {
            running: scene.active && scene.playing
            NumberAnimation { to: -55; duration: 450; easing.type: Easing.InOutSine }
            NumberAnimation { to: -25; duration: 450; easing.type: Easing.InOutSine }
        }
    }
    SparkleStar { x: 140; y: 22; width: 34; height: 34; phase: 0; color: "#FFD166"; playing: scene.active && scene.playing }
    SparkleStar { x: 104; y: 8; width: 18; height: 18; phase: 400; color: "#B07CFF"; playing: scene.active && scene.playing }
    SparkleStar { x: 170; y: 70; width: 20; height: 20; phase: 800; color: "#417DC4"; playing: scene.active && scene.playing }
}
