import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// "My Test Cases": every test case as a card, with import, add, edit, delete
// and export. Opening a card shows its details.
Rectangle {
    id: page
    objectName: "testCaseListPage"
    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 24

        RowLayout {
            Layout.fillWidth: true
            spacing: 14

            TintedIcon {
                name: "testcases"
                color: Theme.primary
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
            }
            Label {
                text: "My Test Cases"
                font.pixelSize: Theme.headlineSize
                font.bold: true
                color: Theme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            InfoChip {
                objectName: "testCaseCount"
                Layout.leftMargin: 6
                iconName: "testcases"
                text: TestCaseListScreen.testCaseCount + " Test Cases"
            }
            Item { Layout.fillWidth: true }
            AppButton {
                text: "Import Test Case"
                glyph: "file_upload"
                outlined: true
                onClicked: TestCaseListScreen.importTestCase()
            }
            AppButton {
                text: "Add Test Case"
                glyph: "add"
                enabled: TestCaseListScreen.canAddTestCase
                onClicked: TestCaseListScreen.addTestCase()
            }
        }

        // Runs of every test case and their report.
        RowLayout {
            Layout.fillWidth: true
            spacing: 14
            AppButton {
                visible: !TestCaseListScreen.isRunningAll
                text: "Run All"
                glyph: "play_arrow"
                enabled: TestCaseListScreen.canRunAll
                onClicked: TestCaseListScreen.runAll()
            }
            AppButton {
                visible: TestCaseListScreen.isRunningAll
                text: "Stop"
                glyph: "stop"
                onClicked: TestCaseListScreen.stopRunAll()
            }
            Label {
                objectName: "runAllProgress"
                visible: TestCaseListScreen.isRunningAll
                text: TestCaseListScreen.runAllProgress
                color: Theme.ink
                font.pixelSize: 16
                elide: Text.ElideRight
                Layout.maximumWidth: 320
                Accessible.name: text
            }
            AppButton {
                visible: TestCaseListScreen.canExportReport
                text: "Export Report"
                glyph: "download"
                outlined: true
                onClicked: TestCaseListScreen.exportReport()
            }
            Item { Layout.fillWidth: true }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 24
            color: Theme.surfaceVariant

            EmptyState {
                anchors.centerIn: parent
                visible: TestCaseListScreen.testCaseCount === 0
                text: "No Test Cases Available"
                buttonText: "Create First Test Case"
                onActivated: TestCaseListScreen.addTestCase()
            }

            ListView {
                id: list
                objectName: "testCaseList"
                anchors.fill: parent
                anchors.margins: 16
                visible: TestCaseListScreen.testCaseCount > 0
                clip: true
                spacing: 12
                model: TestCaseListScreen.testCases
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                // Cards stagger in only while the list first appears; later
                // ones come in at once.
                readonly property bool appearing: appearance.running
                PauseAnimation { id: appearance; duration: Theme.cardListAppearingDuration; running: true }

                delegate: TestCaseCard {
                    width: ListView.view.width
                    staggered: list.appearing
                    onOpenRequested: TestCaseListScreen.openTestCase(testCaseId)
                    onEditRequested: TestCaseListScreen.editTestCase(testCaseId)
                    onDeleteRequested: TestCaseListScreen.deleteTestCase(testCaseId)
                    onExportRequested: TestCaseListScreen.exportTestCase(testCaseId)
                }
            }
        }
    }
}
