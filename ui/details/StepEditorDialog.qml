import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// "Add Test Step": the action, then the element type and criterion it needs,
// then the values in the form those choices lead to, all kept by the
// dialog's editor.
DialogFrame {
    id: dialog
    objectName: "stepEditorDialog"

    property int sheetId
    // Made for this dialog as it opens; gone once it has closed.
    required property StepEditor editor

    title: "Add Test Step"
    iconName: "steps"
    canAccept: dialog.editor.canSave
    focus: true
    implicitWidth: 640
    onAccepted: RootNavigator.trigger(dialog.sheetId, "save")

    ChoiceSelector {
        Layout.fillWidth: true
        title: "Test Type"
        choices: dialog.editor.actionChoices
        onChosen: (name) => dialog.editor.chooseActionNamed(name)
    }
    ChoiceSelector {
        Layout.fillWidth: true
        visible: dialog.editor.offersElementTypes
        title: "Element Type"
        choices: dialog.editor.elementTypeChoices
        onChosen: (name) => dialog.editor.chooseElementTypeNamed(name)
    }
    ChoiceSelector {
        Layout.fillWidth: true
        visible: dialog.editor.offersCriteria
        title: "Criteria"
        choices: dialog.editor.criteriaChoices
        onChosen: (name) => dialog.editor.chooseCriteriaNamed(name)
    }

    // Each form is made afresh when it comes up, and fades in.
    readonly property var forms: ({
        "key": keyForm,
        "verify": verifyForm,
        "enterInput": enterInputForm,
        "scrollByDistance": scrollByDistanceForm,
        "scrollUntilVisible": scrollUntilVisibleForm,
        "tapLocation": tapLocationForm,
        "wait": waitForm,
        "locationDrag": locationDragForm,
        "widgetDrag": widgetDragForm,
        "sourceToTarget": sourceToTargetForm
    })
    Loader {
        id: formLoader
        objectName: "stepForm"
        Layout.fillWidth: true
        Layout.topMargin: 6
        sourceComponent: dialog.forms[dialog.editor.form] ?? null
        onLoaded: fadeIn.restart()
        NumberAnimation { id: fadeIn; target: formLoader.item; property: "opacity"; from: 0; to: 1; duration: 250 }
    }

    AppButton {
        Layout.topMargin: 12
        glyph: "add"
        text: "Add Test Step"
        enabled: dialog.editor.canSave
        onClicked: RootNavigator.trigger(dialog.sheetId, "save")
    }

    Component {
        id: keyForm
        RowLayout {
            spacing: 10
            Label { text: dialog.editor.keyGlyph; font.family: Theme.iconFontFamily; font.pixelSize: 20; color: Theme.primary; Accessible.ignored: true }
            FormLabel { text: dialog.editor.keyLabel }
            EditorField { editor: dialog.editor; field: "key"; label: dialog.editor.keyLabel; Layout.fillWidth: true; focus: true }
            PickButtons { editor: dialog.editor; field: "key"; fieldLabel: dialog.editor.keyLabel }
            Label {
                objectName: "keyCounter"
                text: dialog.editor.keyCounter
                font.pixelSize: Theme.bodySize
                color: Theme.outline
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Component {
        id: verifyForm
        ColumnLayout {
            spacing: 10
            RowLayout {
                spacing: 10
                Label { text: dialog.editor.verifyGlyph; font.family: Theme.iconFontFamily; font.pixelSize: 20; color: Theme.primary; Accessible.ignored: true }
                FormLabel { text: dialog.editor.verifyLabel + ":" }
                EditorField { editor: dialog.editor; field: "key"; label: dialog.editor.verifyLabel; Layout.fillWidth: true; focus: true }
                PickButtons { editor: dialog.editor; field: "key"; fieldLabel: dialog.editor.verifyLabel }
            }
            RowLayout {
                spacing: 16
                RadioButton {
                    text: "Is Visible"
                    font.pixelSize: Theme.bodySize + 1
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: checked
                    checked: !dialog.editor.verifiesContent
                    onClicked: dialog.editor.chooseVerifyCondition("isVisible")
                }
                RadioButton {
                    text: "Has Content"
                    font.pixelSize: Theme.bodySize + 1
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: checked
                    visible: dialog.editor.offersHasContent
                    checked: dialog.editor.verifiesContent
                    onClicked: dialog.editor.chooseVerifyCondition("hasContent")
                }
            }
            RowLayout {
                visible: dialog.editor.verifiesContent
                spacing: 10
                FormLabel { text: "Content:" }
                EditorField { editor: dialog.editor; field: "verifyContent"; label: "Content"; Layout.fillWidth: true }
            }
        }
    }

    Component {
        id: enterInputForm
        GridLayout {
            columns: 3
            columnSpacing: 10
            rowSpacing: 10
            FormLabel { text: "Key:" }
            EditorField { editor: dialog.editor; field: "enterKey"; label: "Key"; Layout.fillWidth: true; focus: true }
            PickButtons { editor: dialog.editor; field: "enterKey"; fieldLabel: "Key" }
            FormLabel { text: "Content:" }
            EditorField { editor: dialog.editor; field: "enterContent"; label: "Content"; Layout.fillWidth: true }
            Item {}
        }
    }

    Component {
        id: scrollByDistanceForm
        GridLayout {
            columns: 3
            columnSpacing: 10
            rowSpacing: 10
            FormLabel { text: "Key:" }
            EditorField { editor: dialog.editor; field: "scrollKey"; label: "Key"; Layout.fillWidth: true; focus: true }
            PickButtons { editor: dialog.editor; field: "scrollKey"; fieldLabel: "Key" }
            FormLabel { text: "In pixels" }
            EditorField { editor: dialog.editor; field: "scrollDistance"; label: "In pixels"; placeholderText: "In pixels"; suffix: "pixels"; Layout.preferredWidth: 180 }
            Item {}
        }
    }

    Component {
        id: scrollUntilVisibleForm
        GridLayout {
            columns: 3
            columnSpacing: 10
            rowSpacing: 10
            FormLabel { text: "Key:" }
            EditorField { editor: dialog.editor; field: "scrollKey"; label: "Key"; Layout.fillWidth: true; focus: true }
            PickButtons { editor: dialog.editor; field: "scrollKey"; fieldLabel: "Key" }
            FormLabel { text: "Item Key:" }
            EditorField { editor: dialog.editor; field: "scrollItemKey"; label: "Item Key"; Layout.fillWidth: true }
            PickButtons { editor: dialog.editor; field: "scrollItemKey"; fieldLabel: "Item Key" }
        }
    }

    Component {
        id: tapLocationForm
        ColumnLayout {
            spacing: 10
            Label {
                text: "Location"
                font.pixelSize: Theme.bodySize + 2
                font.bold: true
                color: Theme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            RowLayout {
                spacing: 10
                FormLabel { text: "X" }
                EditorField { editor: dialog.editor; field: "tapX"; label: "X"; suffix: "px"; Layout.preferredWidth: 140; focus: true }
                FormLabel { text: "Y"; Layout.leftMargin: 12 }
                EditorField { editor: dialog.editor; field: "tapY"; label: "Y"; suffix: "px"; Layout.preferredWidth: 140 }
            }
        }
    }

    Component {
        id: waitForm
        RowLayout {
            spacing: 10
            FormLabel { text: "Wait for" }
            EditorField { editor: dialog.editor; field: "waitSeconds"; label: "Wait for"; suffix: "seconds"; Layout.preferredWidth: 180; focus: true }
        }
    }

    Component {
        id: locationDragForm
        CoordinateRow { editor: dialog.editor; prefix: "location" }
    }

    Component {
        id: widgetDragForm
        ColumnLayout {
            spacing: 10
            RowLayout {
                spacing: 10
                FormLabel { text: "Widget Key:" }
                EditorField { editor: dialog.editor; field: "dragWidgetKey"; label: "Widget Key"; Layout.fillWidth: true; focus: true }
                PickButtons { editor: dialog.editor; field: "dragWidgetKey"; fieldLabel: "Widget Key" }
            }
            CoordinateRow { editor: dialog.editor; prefix: "widget" }
        }
    }

    Component {
        id: sourceToTargetForm
        GridLayout {
            columns: 3
            columnSpacing: 10
            rowSpacing: 10
            FormLabel { text: "Source Key:" }
            EditorField { editor: dialog.editor; field: "dragSourceKey"; label: "Source Key"; Layout.fillWidth: true; focus: true }
            PickButtons { editor: dialog.editor; field: "dragSourceKey"; fieldLabel: "Source Key" }
            FormLabel { text: "Target Key:" }
            EditorField { editor: dialog.editor; field: "dragTargetKey"; label: "Target Key"; Layout.fillWidth: true }
            PickButtons { editor: dialog.editor; field: "dragTargetKey"; fieldLabel: "Target Key" }
        }
    }
}
