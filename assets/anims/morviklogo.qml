import QtQuick
import TevraTests

// The maker's logo: the ring draws itself, the bars rise, then the mark
// breathes once.
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    implicitWidth: 150
    implicitHeight: 150

    MorvikMark {
        id: mark
        anchors.fill: parent
        bars: 0
        ring: 0
    }

    SequentialAnimation {
        running: scene.playing
        NumberAnimation { target: mark; property: "ring"; from: 0; to: 1; duration: 700; easing.type: Easing.InOutCubic }
        NumberAnimation { target: mark; property: "bars"; from: 0; to: 1; duration: 450; easing.type: Easing.OutBack }
        SequentialAnimation {
            NumberAnimation { target: mark; property: "scale"; to: 1.06; duration: 900; easing.type: Easing.InOutSine }
            NumberAnimation { target: mark; property: "scale"; to: 1.0; duration: 900; easing.type: Easing.InOutSine }
        }
    }
}
