import QtQuick
import QtQuick.Controls
import TevraTests

// The connection status: its symbol and label in the status colour.
Row {
    id: indicator
    objectName: "connectionStatus"
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: ConnectionIndicator.label

    Item {
        width: 20
        height: 20
        anchors.verticalCenter: parent.verticalCenter

        Label {
            anchors.centerIn: parent
            visible: !ConnectionIndicator.connecting
            text: ConnectionIndicator.connected ? "wifi" : "wifi_off"
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            color: ConnectionIndicator.color
            Accessible.ignored: true
        }
        BusyIndicator {
            anchors.fill: parent
            padding: 0
            visible: ConnectionIndicator.connecting
            running: visible
            palette.dark: ConnectionIndicator.color
            Accessible.ignored: true
        }
    }

    Label {
        anchors.verticalCenter: parent.verticalCenter
        text: ConnectionIndicator.label
        color: ConnectionIndicator.color
        font.pixelSize: 13
        Accessible.ignored: true
    }
}
