import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import TevraTests

Item {
    id: bar
    implicitHeight: 64

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: bar.width; y2: bar.height
                GradientStop { position: 0; color: Theme.inProgress }
                GradientStop { position: 1; color: Theme.brandPurple }
            }
            startX: 0; startY: 0
            PathLine { x: bar.width; y: 0 }
            PathLine { x: bar.width; y: bar.height }
            PathLine { x: 0; y: bar.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        TintedIcon {
            name: "morvik"
            color: "white"
            width: 40
            height: 40
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: "TevraTests"
            color: "white"
            font.pixelSize: Theme.titleSize
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
}
