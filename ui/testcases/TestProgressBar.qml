import QtQuick
import QtQuick.Controls
import TevraTests

// finished of total steps: a translucent bar with a white strip filled to
// that fraction, and the count below it.
Column {
    id: bar
    objectName: "testProgressBar"

    property alias finished: progress.finished
    property alias total: progress.total
    readonly property real fraction: progress.fraction
    readonly property string text: progress.text

    spacing: 16
    Accessible.role: Accessible.ProgressBar
    Accessible.name: progress.text

    TestProgress { id: progress }

    Rectangle {
        width: bar.width
        implicitHeight: 10 + 2 * 12
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.25)

        Rectangle {
            objectName: "progressStrip"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: (parent.width - 24) * progress.fraction
            height: 10
            radius: 5
            color: "white"
        }
    }

    Label {
        objectName: "progressText"
        text: progress.text
        color: "white"
        font.pixelSize: 16
        Accessible.ignored: true
    }
}
