import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// One step of the details page: chips for what it does, its status at the
// right with the delete button and the drag handle. A secondary click offers
// Duplicate, Enable/Disable and Delete. The page carries out what the row
// asks for.
Item {
    id: row

    required property int index
    required property string stepId
    required property string actionLabel
    required property string actionGlyph
    required property string elementTypeLabel
    required property string elementTypeGlyph
    required property string criteriaLabel
    required property string criteriaGlyph
    required property string detailText
    required property bool showsDetail
    required property string unitText
    required property var detailChips
    required property bool stepEnabled
    required property string status
    required property string statusGlyph
    required property string statusLabel
    // "Passed · 0.42 s" after a run; empty before.
    required property string resultText
    required property bool hasScreenshot
    // Why the step failed in its latest run; empty unless it failed.
    required property string failureText
    // A run may start from the row's menu.
    property bool runnable: false
    property real pitch: height
    property bool staggered: true
    // Whether the status icon may turn: the window is shown.
    property bool animating: true

    signal deleteRequested()
    signal screenshotRequested()
    signal duplicateRequested()
    signal toggleRequested()
    signal runRequested()
    signal runFromHereRequested()
    // The keyboard's reorder: one place up (-1) or down (1).
    signal shiftRequested(int by)
    // The dragged row was let go, its top at `rowTop` in the list.
    signal dropped(real rowTop)

    readonly property bool dragging: handle.drag.active
    readonly property string rowName: "Step " + (index + 1)
    // The look of each status: background, and the ink drawn on it.
    readonly property var backgrounds: ({
        "none": Theme.surface,
        "running": Theme.primary,
        "success": Qt.rgba(Theme.surfaceVariant.r * 0.9, Theme.surfaceVariant.g * 0.9,
                           Theme.surfaceVariant.b * 0.9, 0.45),
        "error": "#FF6E6E"
    })
    readonly property var inks: ({
        "none": Theme.primary,
        "running": Theme.contentOnPrimary,
        "success": Theme.primary,
        "error": "#5A0E0E"
    })
    readonly property color ink: inks[status] ?? Theme.primary

    z: dragging ? 10 : 0
    Accessible.role: Accessible.ListItem
    Accessible.name: rowName
    Accessible.description: actionLabel + " " + elementTypeLabel + " " + criteriaLabel
                            + (showsDetail ? " " + detailText : "")
                            + (stepEnabled ? "" : ", disabled")
                            + (failureText.length > 0 ? ", " + failureText : "")

    Rectangle {
        id: card
        objectName: "stepCard"
        width: row.width
        height: row.height
        radius: 16
        opacity: row.stepEnabled ? 1 : 0.35
        color: row.backgrounds[row.status] ?? Theme.surface
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.06)
        Behavior on color { ColorAnimation { duration: Theme.statusFadeDuration } }

        // The lifted copy's elevation while it is dragged.
        property real elevation: row.dragging ? 6 : 0
        Behavior on elevation { NumberAnimation { duration: Theme.liftDuration; easing.type: Easing.InOutQuad } }
        scale: 1 + card.elevation * 0.003

        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: card.elevation
            anchors.bottomMargin: -card.elevation
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.05 * card.elevation)
            visible: card.elevation > 0
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: (mouse) => menu.popup(mouse.x, mouse.y)
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 8

            // The chips give way (cut off at the right) before the result,
            // the status and the row's buttons do, when the row is narrow.
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    InfoChip { glyph: row.actionGlyph; text: row.actionLabel; tint: row.ink }
                    InfoChip { glyph: row.elementTypeGlyph; text: row.elementTypeLabel; tint: row.ink }
                    InfoChip { glyph: row.criteriaGlyph; text: row.criteriaLabel; tint: row.ink }
                    InfoChip {
                        visible: row.showsDetail
                        text: row.detailText
                        tint: row.ink
                        width: Math.min(implicitWidth, 260)
                        clip: true
                    }
                    InfoChip {
                        visible: row.unitText.length > 0
                        text: row.unitText
                        tint: row.ink
                    }
                    Repeater {
                        model: row.detailChips
                        InfoChip {
                            required property string modelData
                            text: modelData
                            tint: row.ink
                            width: Math.min(implicitWidth, 220)
                            clip: true
                        }
                    }
                }
            }
            IconButton {
                visible: row.hasScreenshot
                glyph: "image"
                label: "View Screenshot of " + row.rowName
                tint: row.ink
                onClicked: row.screenshotRequested()
            }
            ColumnLayout {
                spacing: 0
                visible: row.resultText.length > 0
                Layout.maximumWidth: 320
                Label {
                    objectName: "stepResult"
                    Layout.alignment: Qt.AlignRight
                    text: row.resultText
                    color: row.ink
                    font.pixelSize: 14
                    Accessible.role: Accessible.StaticText
                    Accessible.name: row.rowName + " result: " + text
                }
                Label {
                    objectName: "stepFailure"
                    Layout.maximumWidth: 320
                    Layout.alignment: Qt.AlignRight
                    visible: row.failureText.length > 0
                    text: row.failureText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: row.ink
                    font.pixelSize: 12
                    ToolTip.visible: failureHover.hovered && truncated
                    ToolTip.text: row.failureText
                    HoverHandler { id: failureHover }
                    Accessible.role: Accessible.StaticText
                    Accessible.name: row.rowName + " failure: " + text
                }
            }
            Label {
                id: statusIcon
                objectName: "stepStatusIcon"
                text: row.statusGlyph
                font.family: Theme.iconFontFamily
                font.pixelSize: 24
                color: row.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: row.rowName + ": " + row.statusLabel
                // Turns while the step runs, as long as it can be seen.
                RotationAnimation on rotation {
                    running: row.animating && row.status === "running" && statusIcon.visible
                    loops: Animation.Infinite
                    from: 0
                    to: 360
                    duration: Theme.spinDuration
                    onStopped: parent.rotation = 0
                }
            }
            IconButton {
                glyph: "delete"
                label: "Delete " + row.rowName
                tint: row.status === "running" ? Theme.contentOnPrimary : Theme.failed
                onClicked: row.deleteRequested()
            }
            Label {
                id: grip
                text: "drag_indicator"
                font.family: Theme.iconFontFamily
                font.pixelSize: 24
                color: row.ink
                // The keyboard's way to reorder: Up and Down on the focused handle.
                activeFocusOnTab: true
                Keys.onUpPressed: row.shiftRequested(-1)
                Keys.onDownPressed: row.shiftRequested(1)
                Accessible.role: Accessible.Grip
                Accessible.name: "Reorder " + row.rowName
                Accessible.description: "Drag, or press Up or Down, to move the step"
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -4
                    radius: 6
                    color: "transparent"
                    border.width: 2
                    border.color: row.ink
                    visible: grip.activeFocus
                }
                MouseArea {
                    id: handle
                    anchors.fill: parent
                    anchors.margins: -8
                    cursorShape: Qt.ClosedHandCursor
                    preventStealing: true
                    drag.target: card
                    drag.axis: Drag.YAxis
                    onReleased: {
                        row.dropped(row.y + card.y)
                        card.y = 0
                    }
                }
            }
        }
    }

    Menu {
        id: menu
        objectName: "stepMenu"
        MenuEntry {
            glyph: "play_arrow"
            text: "Run This Step"
            enabled: row.runnable
            onTriggered: row.runRequested()
        }
        MenuEntry {
            glyph: "fast_forward"
            text: "Run From Here"
            enabled: row.runnable
            onTriggered: row.runFromHereRequested()
        }
        MenuEntry {
            glyph: "content_copy"
            text: "Duplicate"
            onTriggered: row.duplicateRequested()
        }
        MenuEntry {
            glyph: row.stepEnabled ? "toggle_off" : "toggle_on"
            text: row.stepEnabled ? "Disable" : "Enable"
            onTriggered: row.toggleRequested()
        }
        MenuEntry {
            glyph: "delete"
            text: "Delete"
            tint: Theme.failed
            onTriggered: row.deleteRequested()
        }
    }

    EntranceAnimation {
        target: row
        active: row.staggered
        duration: Theme.contentEntranceDuration
        delay: Math.max(0, row.index) * 200
        slideFraction: 0.35
    }
}
