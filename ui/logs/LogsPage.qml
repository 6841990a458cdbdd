import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// The application's own log entries, narrowed by level and text, with export
// and clearing. Works while test logging is on.
Rectangle {
    id: page
    objectName: "logsPage"

    readonly property bool loggingOn: LogsScreen.loggingOn

    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 20

        RowLayout {
            spacing: 12
            TintedIcon {
                name: "logs"
                color: Theme.primary
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
            }
            Label {
                text: "Test Logs"
                font.pixelSize: Theme.headlineSize
                font.bold: true
                color: Theme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        RowLayout {
            id: toolbar
            objectName: "logsToolbar"
            Layout.fillWidth: true
            spacing: 12
            opacity: page.loggingOn ? 1 : 0.4

            Label {
                text: "Filter By: "
                color: Theme.ink
                font.pixelSize: 15
                Accessible.ignored: true
            }
            ComboBox {
                id: levelFilter
                objectName: "levelFilter"
                enabled: page.loggingOn
                model: LogsScreen.levels
                currentIndex: LogsScreen.levelIndex
                implicitWidth: 150
                implicitHeight: 40
                Accessible.name: "Filter By"
                onActivated: (index) => LogsScreen.levelIndex = index
            }
            TextField {
                id: search
                objectName: "searchField"
                Layout.fillWidth: true
                enabled: page.loggingOn
                text: LogsScreen.searchFieldText
                placeholderText: "Search logs..."
                implicitHeight: 40
                leftPadding: 38
                rightPadding: clearSearch.visible ? 40 : 12
                Accessible.name: placeholderText
                onTextEdited: LogsScreen.editSearch(text)

                Label {
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: "search"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 20
                    color: Theme.inkVariant
                    Accessible.ignored: true
                }
                ToolButton {
                    id: clearSearch
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: LogsScreen.searchText.length > 0 && page.loggingOn
                    text: "close"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 18
                    Accessible.name: "Clear search"
                    onClicked: LogsScreen.clearSearch()
                }
            }
            AppButton {
                text: "Export Logs"
                glyph: "download"
                enabled: page.loggingOn
                onClicked: LogsScreen.exportLogs()
            }
            AppButton {
                text: "Clear Logs"
                glyph: "delete_sweep"
                outlined: true
                fill: Theme.failed
                enabled: page.loggingOn
                onClicked: LogsScreen.confirmClearLogs()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 16
            color: Theme.logPanel

            // Logging switched off.
            Column {
                anchors.centerIn: parent
                spacing: 10
                visible: !page.loggingOn
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "visibility_off"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 72
                    color: Theme.idle
                    Accessible.ignored: true
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Logging is currently disabled"
                    font.pixelSize: Theme.titleSize
                    font.bold: true
                    color: "white"
                    Accessible.name: text
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Enable it in Settings to see test results here."
                    color: Qt.rgba(1, 1, 1, 0.7)
                    Accessible.name: text
                }
            }

            // Nothing to list.
            Column {
                anchors.centerIn: parent
                spacing: 12
                visible: page.loggingOn && LogsScreen.entryCount === 0
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "No Logs Found"
                    font.pixelSize: Theme.titleSize
                    font.bold: true
                    color: "white"
                    Accessible.name: text
                }
                AnimationView {
                    anchors.horizontalCenter: parent.horizontalCenter
                    animation: "reruvavavavuz"
                    size: Qt.size(150, 150)
                }
            }

            ListView {
                id: list
                objectName: "logList"
                anchors.fill: parent
                anchors.margins: 12
                visible: page.loggingOn && LogsScreen.entryCount > 0
                clip: true
                spacing: 8
                model: LogsScreen.entries
                reuseItems: true
                ScrollBar.vertical: ScrollBar {}
                Accessible.role: Accessible.List
                Accessible.name: "Log entries"
                delegate: LogRow {
                    width: ListView.view.width - 14
                }
                // New entries arrive at the bottom; follow them while the
                // view is at the end.
                onCountChanged: if (atYEnd || count <= 1) positionViewAtEnd()
            }
        }
    }
}
