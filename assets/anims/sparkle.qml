import QtQuick
import TevraTests

// A cluster of stars twinkling in.
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    implicitWidth: 120
    implicitHeight: 120

    SparkleStar { x: 40; y: 36; width: 44; height: 44; phase: 0; color: "#FFD166"; playing: scene.playing }
    SparkleStar { x: 12; y: 12; width: 22; height: 22; phase: 450; color: "#B07CFF"; playing: scene.playing }
    SparkleStar { x: 84; y: 76; width: 26; height: 26; phase: 800; color: "#882BFF"; playing: scene.playing }
    SparkleStar { x: 86; y: 14; width: 14; height: 14; phase: 1100; color: "#417DC4"; playing: scene.playing }
}
