import QtQuick
import QtQuick.Shapes

// A four-pointed star that twinkles in: it grows, turns and brightens, dips
// once and shines on. It twinkles each time `playing` turns true.
Item {
    id: star

    property color color: "#FFFFFF"
    property int period: 1400
    property int phase: 0
    property bool playing: true

    implicitWidth: 24
    implicitHeight: 24

    Shape {
        id: shape
        anchors.fill: parent
        antialiasing: true
        transformOrigin: Item.Center
        transform: Scale { xScale: star.width / 24; yScale: star.height / 24 }
        ShapePath {
            fillColor: star.color
            strokeColor: "transparent"
            startX: 12; startY: 0
            PathQuad { x: 24; y: 12; controlX: 14; controlY: 10 }
            PathQuad { x: 12; y: 24; controlX: 14; controlY: 14 }
            PathQuad { x: 0; y: 12; controlX: 10; controlY: 14 }
            PathQuad { x: 12; y: 0; controlX: 10; controlY: 10 }
        }
    }

    SequentialAnimation {
        running: star.playing
        PropertyAction { target: star; property: "opacity"; value: 0 }
        PauseAnimation { duration: star.phase }
        ParallelAnimation {
            NumberAnimation { target: star; property: "scale"; from: 0.2; to: 1; duration: star.period / 2; easing.type: Easing.OutBack }
            NumberAnimation { target: star; property: "opacity"; from: 0; to: 1; duration: star.period / 2 }
            NumberAnimation { target: star; property: "rotation"; from: -30; to: 0; duration: star.period / 2 }
        }
        NumberAnimation { target: star; property: "scale"; to: 0.75; duration: star.period / 4; easing.type: Easing.InQuad }
        NumberAnimation { target: star; property: "scale"; to: 1; duration: star.period / 4; easing.type: Easing.OutQuad }
    }
}
