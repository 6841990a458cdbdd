import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// Adds a test case or renames one: its name and description, bound to the
// form made for this dialog.
DialogFrame {
    id: dialog
    objectName: "testCaseDialog"

    property int sheetId
    required property TestCaseForm draft

    title: draft.heading
    iconName: "testcases"
    canAccept: draft.canSave
    focus: true
    onAccepted: RootNavigator.trigger(dialog.sheetId, "save")

    FormLabel { text: "Name:" }
    FormTextField {
        id: nameField
        Layout.fillWidth: true
        label: "Name"
        placeholderText: "Login flow"
        focus: true
        maximumLength: dialog.draft.maxTitleLength
        text: dialog.draft.title
        onTextEdited: dialog.draft.editTitle(text)
    }
    RowLayout {
        visible: dialog.draft.titleExists
        spacing: 6
        Label {
            text: "warning"
            font.family: Theme.iconFontFamily
            font.pixelSize: 18
            color: Theme.failed
            Accessible.ignored: true
        }
        Label {
            text: "A test case with that name exists."
            color: Theme.failed
            font.pixelSize: Theme.bodySize
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
    FormLabel { text: "Description:"; Layout.topMargin: 6 }
    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: descriptionField.font.pixelSize * 1.45 * 5 + 24
        TextArea {
            id: descriptionField
            Accessible.name: "Description"
            placeholderText: "What this test case checks"
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            font.pixelSize: Theme.bodySize + 2
            color: Theme.ink
            placeholderTextColor: Theme.outline
            padding: 12
            text: dialog.draft.description
            onTextChanged: dialog.draft.editDescription(text)
            KeyNavigation.priority: KeyNavigation.BeforeItem
            KeyNavigation.tab: saveButton
            KeyNavigation.backtab: nameField
            // A multi-line field: Enter starts a new line here (the text area
            // takes the key), and saves everywhere else in the dialog.
            background: Rectangle {
                radius: 12
                color: "white"
                border.width: descriptionField.activeFocus ? 2 : 1
                border.color: descriptionField.activeFocus ? Theme.primary : Theme.outline
            }
        }
    }
    AppButton {
        id: saveButton
        Layout.topMargin: 12
        glyph: dialog.draft.saveGlyph
        text: dialog.draft.heading
        enabled: dialog.draft.canSave
        onClicked: RootNavigator.trigger(dialog.sheetId, "save")
    }
}
