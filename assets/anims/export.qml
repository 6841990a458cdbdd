import QtQuick
import TevraTests

// Export: a test case file rises out of an open folder, again and again,
// with arrows pointing the way out.
Item {
    id: scene
    property AnimationController controller
    implicitWidth: 400
    implicitHeight: 500

    // The folder's back, behind the rising file.
    Rectangle { x: 70; y: 330; width: 96; height: 30; radius: 10; color: "#FFD27A" }
    Rectangle { x: 70; y: 348; width: 260; height: 142; radius: 18; color: "#F2B640" }

    Repeater {
        model: 2
        delegate: Item {
            id: file
            required property int index
            x: 140
            width: 120
            height: 150
            opacity: 0
            SequentialAnimation {
                running: true
                loops: Animation.Infinite
                PauseAnimation { duration: file.index * 1400 }
                ParallelAnimation {
                    NumberAnimation { target: file; property: "y"; from: 360; to: 40; duration: 2800; easing.type: Easing.OutCubic }
                    SequentialAnimation {
                        NumberAnimation { target: file; property: "opacity"; from: 0; to: 1; duration: 400 }
                        PauseAnimation { duration: 1600 }
                        NumberAnimation { target: file; property: "opacity"; to: 0; duration: 800 }
                    }
                    NumberAnimation { target: file; property: "rotation"; from: -6; to: 6; duration: 2800; easing.type: Easing.InOutSine }
                }
                PauseAnimation { duration: (1 - file.index) * 1400 }
            }
            TestCaseFileShape { anchors.fill: parent }
        }
    }

    // The folder's front, in front of the file as it leaves.
    Rectangle {
        x: 62; y: 388; width: 276; height: 104; radius: 18
        color: "#FFC94D"
        Text {
            anchors.centerIn: parent
            text: "upload"
            font.family: Theme.iconFontFamily
            font.pixelSize: 56
            color: "white"
            SequentialAnimation on anchors.verticalCenterOffset {
                loops: Animation.Infinite
                NumberAnimation { from: 6; to: -6; duration: 700; easing.type: Easing.InOutSine }
                NumberAnimation { to: 6; duration: 700; easing.type: Easing.InOutSine }
            }
        }
    }
}
