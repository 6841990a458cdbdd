import QtQuick
import QtQuick.Shapes

// The maker's mark: an "M" of three rising bars inside a ring. Drawn on a
// 100 × 100 grid.
Item {
    id: mark

    property color color: "#FFFFFF"
    property color ringColor: "#882BFF"
    // 0..1 for each part, so scenes can build the mark up.
    property real bars: 1
    property real ring: 1

    implicitWidth: 100
    implicitHeight: 100

    Shape {
        anchors.fill: parent
        antialiasing: true
        transform: Scale { xScale: mark.width / 100; yScale: mark.height / 100 }

        ShapePath {
            strokeWidth: 6
            strokeColor: mark.ringColor
            capStyle: ShapePath.RoundCap
            fillColor: "transparent"
            PathAngleArc {
                centerX: 50; centerY: 50; radiusX: 45; radiusY: 45
                startAngle: -90; sweepAngle: 360 * mark.ring
            }
        }
        ShapePath {
            strokeWidth: 9
            strokeColor: mark.color
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            fillColor: "transparent"
            startX: 28; startY: 70
            PathLine { x: 28; y: 70 - 38 * mark.bars }
            PathLine { x: 28 + 22 * mark.bars; y: 70 - 38 * mark.bars + 24 * mark.bars }
            PathLine { x: 28 + 44 * mark.bars; y: 70 - 38 * mark.bars }
            PathLine { x: 28 + 44 * mark.bars; y: 70 }
        }
    }
}
