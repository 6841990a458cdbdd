import QtQuick
import QtQuick.Shapes

// The product's mark: a rounded shield holding a check that doubles as a
// "T" stem. Drawn on a 100 × 100 grid and scaled to its size.
Item {
    id: mark

    property color fill: "#882BFF"
    property color accent: "#417DC4"
    property color stroke: "#FFFFFF"
    // 0..1: how much of the check is drawn.
    property real progress: 1

    implicitWidth: 100
    implicitHeight: 100

    Shape {
        anchors.fill: parent
        antialiasing: true
        transform: Scale { xScale: mark.width / 100; yScale: mark.height / 100 }

        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 10; y1: 5; x2: 90; y2: 95
                GradientStop { position: 0; color: mark.accent }
                GradientStop { position: 1; color: mark.fill }
            }
            startX: 50; startY: 4
            PathCubic { x: 92; y: 18; control1X: 66; control1Y: 12; control2X: 80; control2Y: 15 }
            PathCubic { x: 50; y: 96; control1X: 94; control1Y: 58; control2X: 76; control2Y: 84 }
            PathCubic { x: 8; y: 18; control1X: 24; control1Y: 84; control2X: 6; control2Y: 58 }
            PathCubic { x: 50; y: 4; control1X: 20; control1Y: 15; control2X: 34; control2Y: 12 }
        }
        // The "T" bar.
        ShapePath {
            strokeWidth: 9
            strokeColor: mark.stroke
            capStyle: ShapePath.RoundCap
            fillColor: "transparent"
            startX: 30; startY: 30
            PathLine { x: 30 + 40 * Math.min(1, mark.progress * 2); y: 30 }
        }
        // The check, whose long stroke is the "T" stem.
        ShapePath {
            strokeWidth: 9
            strokeColor: mark.stroke
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            fillColor: "transparent"
            startX: 34; startY: 56
            PathLine {
                x: 34 + 12 * Math.min(1, Math.max(0, mark.progress * 4 - 2))
                y: 56 + 12 * Math.min(1, Math.max(0, mark.progress * 4 - 2))
            }
            PathLine {
                x: 46 + 18 * Math.max(0, mark.progress * 4 - 3)
                y: 68 - 26 * Math.max(0, mark.progress * 4 - 3)
            }
        }
    }
}
