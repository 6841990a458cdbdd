import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// The common look of the sheets: a full-width box with rounded top corners,
// an animation at the left, the title above the message, extra lines under
// them, and the buttons at the right.
Rectangle {
    id: sheet

    property string title
    property string message
    property string animation
    property size animationSize: Qt.size(200, 200)
    property bool staggered: true
    property real padding: Theme.sheetPadding
    property color textColor: "white"
    default property alias extraLines: lines.data
    property alias buttons: buttonColumn.data

    implicitHeight: row.implicitHeight + 2 * padding
    radius: Theme.sheetRadius
    Accessible.role: Accessible.Dialog
    Accessible.name: title
    Accessible.description: message

    // Square bottom corners.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: sheet.radius
        color: sheet.color
    }

    // Taps on the sheet itself do not reach the dimmed window behind it.
    MouseArea { anchors.fill: parent }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: sheet.padding
        spacing: 32

        AnimationView {
            animation: sheet.animation
            size: sheet.animationSize
            Layout.preferredWidth: sheet.animationSize.width
            Layout.preferredHeight: sheet.animationSize.height
            Layout.alignment: Qt.AlignVCenter
        }

        ColumnLayout {
            id: lines
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 8

            Label {
                id: titleLine
                objectName: "sheetTitle"
                Layout.fillWidth: true
                text: sheet.title
                textFormat: Text.PlainText
                color: sheet.textColor
                font.pixelSize: Theme.headlineSize
                font.bold: true
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
                EntranceAnimation { target: titleLine; active: sheet.staggered }
            }
            Label {
                id: messageLine
                objectName: "sheetMessage"
                Layout.fillWidth: true
                text: sheet.message
                textFormat: Text.PlainText
                color: sheet.textColor
                font.pixelSize: 18
                wrapMode: Text.Wrap
                Accessible.name: text
                EntranceAnimation { target: messageLine; active: sheet.staggered; line: 1 }
            }
        }

        ColumnLayout {
            id: buttonColumn
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
            spacing: 12
        }
    }
}
