import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// The whole window after a passing run.
Item {
    id: sheet
    objectName: "successSheet"

    property int sheetId
    property string title
    property string message
    property string detail

    implicitWidth: Overlay.overlay ? Overlay.overlay.width : 1200
    implicitHeight: Overlay.overlay ? Overlay.overlay.height : 800
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        color: Theme.splashBackground
    }
    AnimationView {
        anchors.fill: parent
        animation: "splashbg"
        cover: true
    }

    ColumnLayout {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        spacing: 0

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: sheet.title
            color: Theme.successTitle
            font.pixelSize: Theme.displaySize + 12
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        AnimationView {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 350
            Layout.preferredHeight: 250
            animation: "tevratestsbanner2"
            size: Qt.size(350, 250)
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            text: sheet.message
            color: "white"
            font.pixelSize: Theme.titleSize
            Accessible.name: text
        }
        Label {
            objectName: "runTime"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            visible: sheet.detail.length > 0
            text: sheet.detail
            color: "white"
            font.pixelSize: 18
            Accessible.name: text
        }
        AppButton {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            Layout.bottomMargin: 32
            text: "Done"
            glyph: "check_circle"
            labelSize: 20
            fill: Qt.rgba(1, 1, 1, 0.15)
            labelColor: "white"
            onClicked: RootNavigator.trigger(sheet.sheetId, "done")
        }

        EntranceAnimation {
            target: column
            duration: Theme.contentEntranceDuration
            slideFraction: 0.25
        }
    }
}
