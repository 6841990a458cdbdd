import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// One way of creating test cases. The chosen card shows in full colour with
// its animation active; the other one is muted.
Rectangle {
    id: card

    property string method
    property string animation
    property string title
    property string description
    readonly property bool chosen: ChosenCreationMethod.method === method
    readonly property bool muted: ChosenCreationMethod.chosen && !chosen

    radius: 24
    color: chosen ? Theme.primary : Theme.surfaceVariant
    opacity: muted ? 0.55 : 1
    border.width: activeFocus ? 3 : 0
    border.color: Theme.ink
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: title.replace("\n", " ")
    Accessible.checkable: true
    Accessible.checked: chosen
    Accessible.onPressAction: ChosenCreationMethod.choose(card.method)
    Keys.onSpacePressed: ChosenCreationMethod.choose(card.method)
    Keys.onReturnPressed: ChosenCreationMethod.choose(card.method)
    Behavior on color { ColorAnimation { duration: Theme.statusFadeDuration } }
    Behavior on opacity { NumberAnimation { duration: Theme.statusFadeDuration } }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: ChosenCreationMethod.choose(card.method)
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 32

        AnimationView {
            id: art
            Layout.preferredWidth: 200
            Layout.preferredHeight: 200
            animation: card.animation
            size: Qt.size(200, 200)
            onLoaded: (controller) => controller.setBoolInput("active", card.chosen)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                text: "Use the"
                font.pixelSize: Theme.bodySize
                color: card.chosen ? Theme.contentOnPrimary : Theme.inkVariant
                Accessible.ignored: true
            }
            Label {
                text: card.title
                font.pixelSize: Theme.headlineSize
                font.bold: true
                lineHeight: 0.95
                color: card.chosen ? Theme.contentOnPrimary : Theme.ink
                Accessible.ignored: true
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: card.description
                wrapMode: Text.Wrap
                font.pixelSize: Theme.bodySize + 1
                color: card.chosen ? Theme.contentOnPrimary : Theme.inkVariant
                Accessible.ignored: true
            }
        }
    }

    onChosenChanged: art.controller.setBoolInput("active", chosen)
}
