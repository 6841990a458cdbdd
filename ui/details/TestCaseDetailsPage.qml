import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// The selected test case: its steps in order, to add, reorder, switch off,
// duplicate, delete and run, each row showing how its step fared.
Rectangle {
    id: page
    objectName: "testCaseDetailsPage"
    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 20

        RowLayout {
            Layout.fillWidth: true

            ToolButton {
                id: back
                Accessible.name: "Back to My Test Cases"
                padding: 8
                onClicked: TestCaseDetails.backToTestCases()
                contentItem: RowLayout {
                    spacing: 8
                    Label {
                        text: "arrow_back"
                        font.family: Theme.iconFontFamily
                        font.pixelSize: 20
                        color: Theme.primary
                        Accessible.ignored: true
                    }
                    TintedIcon {
                        name: "testcases"
                        color: Theme.primary
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                    }
                    Label {
                        text: back.Accessible.name
                        font.pixelSize: Theme.bodySize + 1
                        font.bold: true
                        color: Theme.primary
                        Accessible.ignored: true
                    }
                }
                background: Rectangle {
                    radius: 12
                    color: back.hovered ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08) : "transparent"
                    border.width: back.visualFocus ? 2 : 0
                    border.color: Theme.primary
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
            Item { Layout.fillWidth: true }
            RowLayout {
                objectName: "runningIndicator"
                visible: TestCaseDetails.isRunning
                spacing: 8
                Accessible.role: Accessible.Indicator
                Accessible.name: "Running Steps"
                Label {
                    id: runningIcon
                    text: "autorenew"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 22
                    color: Theme.primary
                    Accessible.ignored: true
                    RotationAnimation on rotation {
                        running: TestCaseDetails.animationsPlaying && TestCaseDetails.isRunning && runningIcon.visible
                        loops: Animation.Infinite
                        from: 0
                        to: 360
                        duration: Theme.spinDuration
                    }
                }
                Label {
                    text: "Running Steps"
                    font.pixelSize: Theme.bodySize + 1
                    font.bold: true
                    color: Theme.primary
                    Accessible.ignored: true
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Label {
                Layout.fillWidth: true
                text: TestCaseDetails.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.headlineSize
                font.bold: true
                color: Theme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            InfoChip {
                objectName: "stepCount"
                iconName: "steps"
                text: TestCaseDetails.stepCount + " Test Steps"
            }
            AppButton {
                visible: TestCaseDetails.canExportReport
                text: "Export Report"
                glyph: "download"
                outlined: true
                onClicked: TestCaseDetails.exportReport()
            }
            AppButton {
                text: "Add Test Step"
                glyph: "add"
                enabled: TestCaseDetails.canAddStep
                onClicked: TestCaseDetails.addStep()
            }
            AppButton {
                visible: TestCaseDetails.canAbort
                text: "Abort"
                glyph: "stop"
                fill: Theme.failed
                onClicked: TestCaseDetails.abortRun()
            }
            AppButton {
                visible: !TestCaseDetails.recording.recording
                text: "Record"
                glyph: "fiber_manual_record"
                outlined: true
                enabled: TestCaseDetails.recording.canRecord
                onClicked: TestCaseDetails.recording.record()
            }
            AppButton {
                text: "Run Steps"
                glyph: "play_arrow"
                enabled: TestCaseDetails.canRunSteps
                onClicked: TestCaseDetails.runSteps()
            }
        }

        RowLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 16

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 24
            color: Theme.surfaceVariant

            EmptyState {
                anchors.centerIn: parent
                visible: TestCaseDetails.stepCount === 0
                text: "No Test Steps Available"
                buttonText: "Create First Test Step"
                onActivated: TestCaseDetails.addStep()
            }

            ListView {
                id: steps
                objectName: "stepList"
                anchors.fill: parent
                anchors.margins: 16
                visible: TestCaseDetails.stepCount > 0
                clip: true
                spacing: 10
                model: TestCaseDetails.rows
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                // No current row: the view would hand it the focus whenever
                // a move changed it, taking the focus off a drag handle.
                currentIndex: -1
                keyNavigationEnabled: false

                readonly property real rowHeight: 60
                readonly property real pitch: rowHeight + spacing
                // Only the rows made as the list first appears stagger in;
                // rows scrolled into view later show at once.
                readonly property bool appearing: appearance.running
                PauseAnimation { id: appearance; duration: Theme.stepListAppearingDuration; running: true }

                // Moves and removals settle at once: the rows follow the
                // store, and the dropped row is already where it belongs.
                move: Transition {}
                displaced: Transition {}

                delegate: StepRow {
                    width: ListView.view.width
                    height: steps.rowHeight
                    pitch: steps.pitch
                    staggered: steps.appearing
                    animating: TestCaseDetails.animationsPlaying
                    onDeleteRequested: TestCaseDetails.deleteStep(stepId)
                    onScreenshotRequested: TestCaseDetails.viewScreenshot(stepId)
                    onDuplicateRequested: TestCaseDetails.duplicateStep(stepId)
                    onToggleRequested: TestCaseDetails.toggleStepEnabled(stepId)
                    onShiftRequested: (by) => TestCaseDetails.shiftStep(stepId, by)
                    onDropped: (rowTop) => TestCaseDetails.dropStep(stepId, rowTop, pitch)
                    onRunRequested: TestCaseDetails.runStep(stepId)
                    onRunFromHereRequested: TestCaseDetails.runFromStep(stepId)
                    runnable: TestCaseDetails.canRunSteps
                }
            }
        }

        RecordingPanelView {
            visible: TestCaseDetails.recording.recording
            recording: TestCaseDetails.recording
            Layout.preferredWidth: 340
            Layout.fillHeight: true
        }
        }
    }

    SuccessWatcher {}
}
