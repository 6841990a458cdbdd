import QtQuick
import QtQuick.Controls
import TevraTests

// The progress sheet of test case export and import: a blue box with the
// title above the message at the right, the export or import animation
// standing at its lower left (taller than the box, it rises above it) and
// an endless progress bar along the bottom. No buttons: the flow closes it.
Rectangle {
    id: sheet
    objectName: "importExportProgressSheet"

    property int sheetId
    property string title
    property string message
    // "export" or "import": which animation plays.
    property string animation

    readonly property size animationSize: Qt.size(400, 500)
    readonly property real barHeight: 16
    readonly property real barMargin: 24

    implicitHeight: Math.max(Theme.transferSheetMinHeight,
                             texts.implicitHeight + Theme.sheetPadding + 2 * barMargin + barHeight)
    color: Theme.transferSheet
    radius: Theme.sheetRadius
    Accessible.role: Accessible.Dialog
    Accessible.name: title
    Accessible.description: message

    // Square bottom corners: the box stands on the window's bottom edge.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: sheet.radius
        color: sheet.color
    }

    // Taps on the sheet itself do not reach the dimmed window behind it.
    MouseArea { anchors.fill: parent }

    AnimationView {
        id: picture
        objectName: "transferAnimation"
        animation: sheet.animation
        size: sheet.animationSize
        width: sheet.animationSize.width
        height: sheet.animationSize.height
        anchors.left: parent.left
        anchors.leftMargin: Theme.sheetPadding
        anchors.bottom: bar.top
        anchors.bottomMargin: 4
    }

    Column {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: Theme.sheetPadding + sheet.animationSize.width + 32
        anchors.right: parent.right
        anchors.rightMargin: Theme.sheetPadding
        anchors.top: parent.top
        anchors.topMargin: Theme.sheetPadding
        anchors.bottom: bar.top
        anchors.bottomMargin: sheet.barMargin
        spacing: 8

        // Centred in the space above the bar.
        Item {
            width: 1
            height: Math.max(0, (texts.height - titleLine.implicitHeight - messageLine.implicitHeight - texts.spacing * 2) / 2)
        }
        Label {
            id: titleLine
            objectName: "sheetTitle"
            width: texts.width
            text: sheet.title
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: Theme.headlineSize
            font.bold: true
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            id: messageLine
            objectName: "sheetMessage"
            width: texts.width
            text: sheet.message
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 18
            wrapMode: Text.Wrap
            Accessible.name: text
        }
    }

    ProgressBar {
        id: bar
        objectName: "transferProgress"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.sheetPadding
        anchors.rightMargin: Theme.sheetPadding
        anchors.bottomMargin: sheet.barMargin
        height: sheet.barHeight
        indeterminate: true
        Accessible.name: "In progress"

        background: Rectangle {
            implicitHeight: sheet.barHeight
            radius: sheet.barHeight
            color: Qt.rgba(1, 1, 1, 0.5)
        }
        contentItem: Item {
            implicitHeight: sheet.barHeight
            clip: true
            // A white run sweeping from left to right while the work goes on.
            Rectangle {
                id: run
                objectName: "transferProgressRun"
                width: parent.width * 0.3
                height: parent.height
                radius: height
                color: "white"
                NumberAnimation on x {
                    running: bar.visible
                    loops: Animation.Infinite
                    from: -run.width
                    to: bar.width
                    duration: Theme.progressSweepDuration
                    easing.type: Easing.InOutQuad
                }
            }
        }
    }
}
