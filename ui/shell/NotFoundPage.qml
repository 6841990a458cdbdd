import QtQuick
import QtQuick.Controls
import TevraTests

Rectangle {
    color: Theme.surface

    Column {
        anchors.centerIn: parent
        spacing: 16
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Page not found"
            font.pixelSize: Theme.headlineSize
            font.bold: true
            color: Theme.ink
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: RootNavigator.location
            color: Theme.inkVariant
        }
        AppButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Go to Test Cases"
            onClicked: RootNavigator.go("/testcaselist")
        }
    }
}
