import QtQuick
import TevraTests

// Import: a test case file drops into the list, which gains a row each time.
Item {
    id: scene
    property AnimationController controller
    implicitWidth: 400
    implicitHeight: 500

    // The test case list the file lands in.
    Rectangle {
        x: 70; y: 330; width: 260; height: 160; radius: 18
        color: "white"
        opacity: 0.95
        Column {
            x: 22; y: 22
            spacing: 12
            Repeater {
                model: 3
                delegate: Rectangle {
                    id: row
                    required property int index
                    width: 216
                    height: 26
                    radius: 8
                    color: "#E6E1F2"
                    SequentialAnimation on color {
                        loops: Animation.Infinite
                        PauseAnimation { duration: 2300 + row.index * 120 }
                        ColorAnimation { to: "#7EBA00"; duration: 200 }
                        PauseAnimation { duration: 500 }
                        ColorAnimation { to: "#E6E1F2"; duration: 400 }
                        PauseAnimation { duration: 400 - row.index * 120 }
                    }
                }
            }
        }
    }

    Item {
        id: file
        x: 140
        width: 120
        height: 150
        SequentialAnimation {
            running: true
            loops: Animation.Infinite
            ParallelAnimation {
                NumberAnimation { target: file; property: "y"; from: 0; to: 250; duration: 2200; easing.type: Easing.InCubic }
                NumberAnimation { target: file; property: "opacity"; from: 0; to: 1; duration: 500 }
                NumberAnimation { target: file; property: "scale"; from: 1; to: 0.7; duration: 2200; easing.type: Easing.InCubic }
            }
            NumberAnimation { target: file; property: "opacity"; to: 0; duration: 250 }
            PauseAnimation { duration: 1350 }
        }
        TestCaseFileShape { anchors.fill: parent }
    }

    Text {
        x: 300; y: 60
        text: "download"
        font.family: Theme.iconFontFamily
        font.pixelSize: 64
        color: "white"
        SequentialAnimation on y {
            loops: Animation.Infinite
            NumberAnimation { from: 50; to: 80; duration: 700; easing.type: Easing.InOutSine }
            NumberAnimation { to: 50; duration: 700; easing.type: Easing.InOutSine }
        }
    }
}
