import QtQuick
import TevraTests

Rectangle {
    color: Theme.bottomBar
    implicitHeight: 50

    ConnectionStatusIndicator {
        id: status
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        EntranceAnimation {
            target: status
            duration: Theme.barEntranceDuration
        }
    }

    VersionLabel {
        id: version
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        color: "white"
        EntranceAnimation {
            target: version
            delay: 100
            duration: Theme.barEntranceDuration
        }
    }
}
