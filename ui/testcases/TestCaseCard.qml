import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// One test case in the list: its title and step count, with edit and delete
// at the right. A click opens it; a secondary click offers the export. The
// page carries out what the card asks for.
Rectangle {
    id: card

    required property int index
    required property string testCaseId
    required property string title
    required property int stepCount
    // "Not run", "Running", "Passed" or "Failed".
    required property string runState
    property bool staggered: true

    signal openRequested()
    signal editRequested()
    signal deleteRequested()
    signal exportRequested()

    implicitHeight: 84
    radius: 18
    color: Theme.surface
    border.width: activeFocus ? 2 : 1
    border.color: activeFocus ? Theme.primary : Qt.rgba(0, 0, 0, 0.06)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: stepCount + " Steps, " + runState
    Accessible.onPressAction: card.openRequested()
    Keys.onReturnPressed: card.openRequested()
    Keys.onEnterPressed: card.openRequested()

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: Theme.primary
        opacity: hover.hovered ? 0.05 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.shortDuration } }
    }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                menu.popup()
            else
                card.openRequested()
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 12
        spacing: 16

        Rectangle {
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            radius: 14
            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
            TintedIcon {
                anchors.centerIn: parent
                width: 24
                height: 24
                name: "testcases"
                color: Theme.primary
            }
        }
        Label {
            Layout.fillWidth: true
            text: card.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.titleSize - 2
            font.bold: true
            color: Theme.ink
            Accessible.ignored: true
        }
        Rectangle {
            objectName: "runState"
            visible: card.runState !== "Not run"
            radius: height / 2
            implicitWidth: stateLabel.implicitWidth + 24
            implicitHeight: stateLabel.implicitHeight + 10
            color: card.runState === "Failed" ? "#FF6E6E"
                 : card.runState === "Passed" ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.15)
                 : Theme.primary
            Label {
                id: stateLabel
                anchors.centerIn: parent
                text: card.runState
                font.pixelSize: Theme.bodySize - 1
                font.bold: true
                color: card.runState === "Failed" ? "#5A0E0E"
                     : card.runState === "Passed" ? Theme.primary : Theme.contentOnPrimary
                Accessible.ignored: true
            }
        }
        RowLayout {
            spacing: 10
            Layout.rightMargin: 12
            TintedIcon {
                name: "steps"
                color: Theme.inkVariant
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
            }
            ColumnLayout {
                spacing: 0
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: card.stepCount
                    font.pixelSize: Theme.titleSize - 2
                    font.bold: true
                    color: Theme.ink
                    Accessible.ignored: true
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Steps"
                    font.pixelSize: Theme.bodySize - 2
                    color: Theme.inkVariant
                    Accessible.ignored: true
                }
            }
        }
        IconButton {
            glyph: "edit"
            label: "Edit " + card.title
            onClicked: card.editRequested()
        }
        IconButton {
            glyph: "delete"
            label: "Delete " + card.title
            tint: Theme.failed
            onClicked: card.deleteRequested()
        }
    }

    Menu {
        id: menu
        objectName: "testCaseMenu"
        MenuEntry {
            glyph: "ios_share"
            text: "Export JSON"
            onTriggered: card.exportRequested()
        }
    }

    EntranceAnimation {
        target: card
        active: card.staggered
        duration: Theme.contentEntranceDuration
        delay: card.index * 200
        slideFraction: 0.35
    }
}
