import QtQuick
import TevraTests

// Bars of a chart that grow and settle, with a trend line dot travelling
// across and back.
Item {
    id: scene
    property AnimationController controller
    readonly property bool playing: controller ? controller.playing : false
    implicitWidth: 300
    implicitHeight: 200

    Rectangle {
        x: 30; y: 170; width: 240; height: 4; radius: 2
        color: "white"; opacity: 0.7
    }
    Row {
        x: 46
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        spacing: 18
        Repeater {
            model: [0.45, 0.7, 0.55, 0.9, 0.75]
            delegate: Rectangle {
                required property var modelData
                required property int index
                width: 30
                radius: 6
                anchors.bottom: parent.bottom
                color: index === 3 ? "#FFFFFF" : "#FFE2A8"
                height: 0
                SequentialAnimation on height {
                    running: scene.playing
                    PauseAnimation { duration: index * 120 }
                    NumberAnimation { to: 130 * modelData; duration: 700; easing.type: Easing.OutBack }
                    PauseAnimation { duration: 1800 - index * 120 }
                    NumberAnimation { to: 130 * modelData * 0.7; duration: 500; easing.type: Easing.InOutSine }
                    NumberAnimation { to: 130 * modelData; duration: 500; easing.type: Easing.InOutSine }
                }
            }
        }
    }
    Rectangle {
        width: 16; height: 16; radius: 8
        color: "white"
        border.color: "#A47102"; border.width: 3
        SequentialAnimation on x {
            running: scene.playing
            NumberAnimation { from: 48; to: 230; duration: 2400; easing.type: Easing.InOutSine }
            NumberAnimation { to: 48; duration: 2400; easing.type: Easing.InOutSine }
        }
        y: 18
    }
}
