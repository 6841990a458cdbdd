import QtQuick
import TevraTests

// The product's mark, rising once over its shadow with sparkles twinkling in
// around it.
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    property bool monochrome: false
    implicitWidth: 200
    implicitHeight: 200

    Rectangle {
        id: shadow
        width: 90
        height: 14
        radius: 7
        color: "black"
        opacity: 0.18
        anchors.horizontalCenter: parent.horizontalCenter
        y: 172
    }
    TevraMark {
        id: mark
        width: 130
        height: 130
        anchors.horizontalCenter: parent.horizontalCenter
        y: 30
        fill: scene.monochrome ? "#2B2B2B" : "#882BFF"
        accent: scene.monochrome ? "#8C8C8C" : "#417DC4"
        progress: 0
        SequentialAnimation on y {
            running: scene.playing
            NumberAnimation { to: 18; duration: 1100; easing.type: Easing.InOutSine }
            NumberAnimation { to: 30; duration: 1100; easing.type: Easing.InOutSine }
        }
        NumberAnimation on progress { running: scene.playing; to: 1; duration: 900; easing.type: Easing.InOutCubic }
    }
    SparkleStar { x: 24; y: 36; width: 20; height: 20; phase: 0; color: scene.monochrome ? "#DDDDDD" : "#FFFFFF"; playing: scene.playing }
    SparkleStar { x: 160; y: 24; width: 14; height: 14; phase: 500; color: scene.monochrome ? "#DDDDDD" : "#B5D5FF"; playing: scene.playing }
    SparkleStar { x: 150; y: 130; width: 18; height: 18; phase: 900; color: scene.monochrome ? "#DDDDDD" : "#FFFFFF"; playing: scene.playing }
}
