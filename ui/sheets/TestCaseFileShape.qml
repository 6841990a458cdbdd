import QtQuick
import TevraTests

// A test case file as the import and export animations draw it: a page with
// a folded corner, the JSON braces and a few step lines.
Item {
    id: shape
    implicitWidth: 120
    implicitHeight: 150

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "white"
        border.color: "#D7D2E6"
        border.width: 2
    }
    // The folded corner.
    Rectangle {
        width: shape.width * 0.26
        height: width
        radius: 6
        anchors.right: parent.right
        anchors.top: parent.top
        color: "#C9C3DA"
    }
    Text {
        x: shape.width * 0.13
        y: shape.height * 0.1
        text: "{ }"
        font.pixelSize: shape.height * 0.2
        font.bold: true
        color: "#2174F1"
    }
    Column {
        x: shape.width * 0.13
        y: shape.height * 0.45
        spacing: shape.height * 0.07
        Repeater {
            model: [0.74, 0.56, 0.66]
            delegate: Rectangle {
                required property real modelData
                width: shape.width * modelData
                height: shape.height * 0.06
                radius: height / 2
                color: "#B9C9EE"
            }
        }
    }
}
