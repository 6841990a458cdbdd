import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// One log entry: level icon and colour bar, time, title, message, and the
// exception with its stack trace when there is one.
Rectangle {
    id: row

    required property string title
    required property string message
    required property string clockText
    required property color levelColor
    required property string levelIcon
    required property bool hasDetails
    required property string exceptionText
    required property string stackTrace

    implicitHeight: content.implicitHeight + 20
    radius: 10
    color: Theme.logRow
    Accessible.role: Accessible.ListItem
    Accessible.name: title + " " + clockText + " " + message

    // A row the list keeps for reuse is only culled from drawing; hidden,
    // it also leaves the accessibility tree, where a screen reader would
    // otherwise still read entries that a filter took away.
    ListView.onPooled: visible = false
    ListView.onReused: visible = true

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        spacing: 6

        RowLayout {
            spacing: 8
            Label {
                text: row.levelIcon
                font.family: Theme.iconFontFamily
                font.pixelSize: 18
                color: row.levelColor
                Accessible.ignored: true
            }
            Rectangle {
                implicitWidth: 4
                implicitHeight: 16
                radius: 2
                color: row.levelColor
            }
            Label {
                text: row.clockText
                font.family: "monospace"
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.6)
            }
            Label {
                text: row.title
                font.pixelSize: 12
                font.bold: true
                font.letterSpacing: 0.6
                color: row.levelColor
            }
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 30
            text: row.message
            wrapMode: Text.Wrap
            color: "white"
            font.pixelSize: 14
            textFormat: Text.PlainText
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 30
            visible: row.hasDetails
            radius: 6
            color: Qt.rgba(0, 0, 0, 0.35)
            implicitHeight: details.implicitHeight + 16
            Label {
                id: details
                anchors.fill: parent
                anchors.margins: 8
                text: row.exceptionText + "\n" + row.stackTrace
                wrapMode: Text.WrapAnywhere
                font.family: "monospace"
                font.pixelSize: 12
                color: Qt.rgba(1, 1, 1, 0.75)
                textFormat: Text.PlainText
            }
        }
    }
}
