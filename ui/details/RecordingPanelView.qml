import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// The recording panel beside the steps: what recording is doing, the widget
// tapped last with the steps that fit it, and the buttons that add them.
Rectangle {
    id: panel
    objectName: "recordingPanel"

    required property RecordingPanel recording

    radius: 24
    color: Theme.surfaceVariant
    border.width: 2
    border.color: Theme.primary
    Accessible.role: Accessible.Pane
    Accessible.name: recording.heading

    Shortcut {
        sequence: "Escape"
        enabled: panel.visible
        onActivated: panel.recording.stop()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: panel.visible && panel.recording.canAdd
        onActivated: panel.recording.addAndRun()
    }
    Shortcut {
        sequences: [StandardKey.Undo]
        enabled: panel.visible && panel.recording.canUndo
        onActivated: panel.recording.undo()
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 20
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label {
                    text: panel.recording.paused ? "pause_circle" : "fiber_manual_record"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 22
                    color: panel.recording.paused ? Theme.inkVariant : Theme.failed
                    Accessible.ignored: true
                }
                Label {
                    Layout.fillWidth: true
                    text: panel.recording.heading
                    font.pixelSize: Theme.titleSize
                    font.bold: true
                    color: Theme.ink
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                BusyIndicator {
                    running: panel.recording.busy
                    visible: running
                    implicitWidth: 28
                    implicitHeight: 28
                    Accessible.name: "Working"
                }
            }

            Label {
                objectName: "recordingMessage"
                Layout.fillWidth: true
                visible: text.length > 0
                text: panel.recording.message
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: Theme.ink
                font.pixelSize: Theme.bodySize + 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Label {
                Layout.fillWidth: true
                visible: text.length > 0
                text: panel.recording.limitText
                wrapMode: Text.Wrap
                color: Theme.failed
                font.pixelSize: Theme.bodySize
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            // The widget tapped last.
            Rectangle {
                Layout.fillWidth: true
                visible: panel.recording.hasWidget
                implicitHeight: widget.implicitHeight + 24
                radius: 16
                color: Theme.surface
                ColumnLayout {
                    id: widget
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 4
                    Repeater {
                        model: [
                            { text: panel.recording.widgetTitle, strong: true },
                            { text: panel.recording.keyText, strong: false },
                            { text: panel.recording.shownText, strong: false },
                            { text: panel.recording.sameKeyText, strong: false },
                            { text: panel.recording.adviceText, strong: false }
                        ]
                        Label {
                            required property var modelData
                            Layout.fillWidth: true
                            visible: modelData.text.length > 0
                            text: modelData.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.bold: modelData.strong
                            font.pixelSize: Theme.bodySize + (modelData.strong ? 2 : 0)
                            color: modelData.strong ? Theme.ink : Theme.inkVariant
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }

            // The steps that fit it.
            ColumnLayout {
                Layout.fillWidth: true
                visible: choiceRepeater.count > 0
                spacing: 0
                Accessible.role: Accessible.Grouping
                Accessible.name: "Step to Record"
                Repeater {
                    id: choiceRepeater
                    model: panel.recording.choices
                    RadioButton {
                        required property int index
                        required property string name
                        required property bool chosen
                        Layout.fillWidth: true
                        text: name
                        checked: chosen
                        font.pixelSize: Theme.bodySize + 1
                        Accessible.name: name
                        onClicked: panel.recording.choose(index)
                    }
                }
            }

            FormTextField {
                id: entry
                Layout.fillWidth: true
                visible: panel.recording.asksText
                label: panel.recording.textLabel
                placeholderText: panel.recording.textLabel
                text: panel.recording.entryText
                onTextEdited: panel.recording.editText(text)
                onAccepted: panel.recording.addAndRun()
            }

            RowLayout {
                Layout.fillWidth: true
                visible: panel.recording.hasWidget
                spacing: 8
                AppButton {
                    text: "Add & Run"
                    glyph: "play_arrow"
                    enabled: panel.recording.canAdd
                    onClicked: panel.recording.addAndRun()
                }
                AppButton {
                    text: "Add"
                    glyph: "add"
                    outlined: true
                    enabled: panel.recording.canAdd
                    onClicked: panel.recording.add()
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.outline
                opacity: 0.4
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                FormTextField {
                    Layout.preferredWidth: 120
                    label: "Wait Seconds"
                    suffix: "s"
                    text: panel.recording.waitText
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: panel.recording.editWait(text)
                }
                AppButton {
                    text: "Add Wait"
                    glyph: "timer"
                    outlined: true
                    enabled: panel.recording.canAddWait
                    onClicked: panel.recording.addWait()
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 8
                AppButton {
                    text: "Undo"
                    glyph: "undo"
                    outlined: true
                    enabled: panel.recording.canUndo
                    onClicked: panel.recording.undo()
                }
                AppButton {
                    text: panel.recording.paused ? "Resume" : "Pause"
                    glyph: panel.recording.paused ? "play_arrow" : "pause"
                    outlined: true
                    onClicked: panel.recording.paused ? panel.recording.resume() : panel.recording.pause()
                }
                AppButton {
                    text: "Stop Recording"
                    glyph: "stop"
                    fill: Theme.failed
                    onClicked: panel.recording.stop()
                }
            }
        }
    }
}
