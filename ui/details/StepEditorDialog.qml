import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// "Add Test Step": the action, then the element type and criterion it needs,
// then the values in the form those choices lead to.
DialogFrame {
    id: dialog
    objectName: "stepEditorDialog"

    property int sheetId

    title: "Add Test Step"
    iconName: "steps"
    canAccept: StepEditor.canSave
    focus: true
    implicitWidth: 640
    onAccepted: RootNavigator.trigger(dialog.sheetId, "save")

    ChoiceSelector {
        Layout.fillWidth: true
        title: "Test Type"
        choices: StepEditor.actionChoices
        onChosen: (name) => StepEditor.chooseActionNamed(name)
    }
    ChoiceSelector {
        Layout.fillWidth: true
        visible: StepEditor.offersElementTypes
        title: "Element Type"
        choices: StepEditor.elementTypeChoices
        onChosen: (name) => StepEditor.chooseElementTypeNamed(name)
    }
    ChoiceSelector {
        Layout.fillWidth: true
        visible: StepEditor.offersCriteria
        title: "Criteria"
        choices: StepEditor.criteriaChoices
        onChosen: (name) => StepEditor.chooseCriteriaNamed(name)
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
        sourceComponent: dialog.forms[StepEditor.form] ?? null
        onLoaded: fadeIn.restart()
        NumberAnimation { id: fadeIn; target: formLoader.item; property: "opacity"; from: 0; to: 1; duration: 250 }
    }

    AppButton {
        Layout.topMargin: 12
        glyph: "add"
        text: "Add Test Step"
        enabled: StepEditor.canSave
        onClicked: RootNavigator.trigger(dialog.sheetId, "save")
    }

    Component {
        id: keyForm
        RowLayout {
            spacing: 10
            Label { text: StepEditor.keyGlyph; font.family: Theme.iconFontFamily; font.pixelSize: 20; color: Theme.primary; Accessible.ignored: true }
            FormLabel { text: StepEditor.keyLabel }
            EditorField { field: "key"; label: StepEditor.keyLabel; Layout.fillWidth: true; focus: true }
            Label {
                objectName: "keyCounter"
                text: StepEditor.keyCounter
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
                Label { text: StepEditor.verifyGlyph; font.family: Theme.iconFontFamily; font.pixelSize: 20; color: Theme.primary; Accessible.ignored: true }
                FormLabel { text: StepEditor.verifyLabel + ":" }
                EditorField { field: "key"; label: StepEditor.verifyLabel; Layout.fillWidth: true; focus: true }
            }
            RowLayout {
                spacing: 16
                RadioButton {
                    text: "Is Visible"
                    font.pixelSize: Theme.bodySize + 1
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: checked
                    checked: !StepEditor.verifiesContent
                    onClicked: StepEditor.chooseVerifyCondition("isVisible")
                }
                RadioButton {
                    text: "Has Content"
                    font.pixelSize: Theme.bodySize + 1
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: checked
                    visible: StepEditor.offersHasContent
                    checked: StepEditor.verifiesContent
                    onClicked: StepEditor.chooseVerifyCondition("hasContent")
                }
            }
            RowLayout {
                visible: StepEditor.verifiesContent
                spacing: 10
                FormLabel { text: "Content:" }
                EditorField { field: "verifyContent"; label: "Content"; Layout.fillWidth: true }
            }
        }
    }

    Component {
        id: enterInputForm
        GridLayout {
            columns: 2
            columnSpacing: 10
            rowSpacing: 10
            FormLabel { text: "Key:" }
            EditorField { field: "enterKey"; label: "Key"; Layout.fillWidth: true; focus: true }
            FormLabel { text: "Content:" }
            EditorField { field: "enterContent"; label: "Content"; Layout.fillWidth: true }
        }
    }

    Component {
        id: scrollByDistanceForm
        GridLayout {
            columns: 2
            columnSpacing: 10
            rowSpacing: 10
            FormLabel { text: "Key:" }
            EditorField { field: "scrollKey"; label: "Key"; Layout.fillWidth: true; focus: true }
            FormLabel { text: "In pixels" }
            EditorField { field: "scrollDistance"; label: "In pixels"; placeholderText: "In pixels"; suffix: "pixels"; Layout.preferredWidth: 180 }
        }
    }

    Component {
        id: scrollUntilVisibleForm
        GridLayout {
            columns: 2
            columnSpacing: 10
            rowSpacing: 10
            FormLabel { text: "Key:" }
            EditorField { field: "scrollKey"; label: "Key"; Layout.fillWidth: true; focus: true }
            FormLabel { text: "Item Key:" }
            EditorField { field: "scrollItemKey"; label: "Item Key"; Layout.fillWidth: true }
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
                EditorField { field: "tapX"; label: "X"; suffix: "px"; Layout.preferredWidth: 140; focus: true }
                FormLabel { text: "Y"; Layout.leftMargin: 12 }
                EditorField { field: "tapY"; label: "Y"; suffix: "px"; Layout.preferredWidth: 140 }
            }
        }
    }

    Component {
        id: waitForm
        RowLayout {
            spacing: 10
            FormLabel { text: "Wait for" }
            EditorField { field: "waitSeconds"; label: "Wait for"; suffix: "seconds"; Layout.preferredWidth: 180; focus: true }
        }
    }

    Component {
        id: locationDragForm
        CoordinateRow { prefix: "location" }
    }

    Component {
        id: widgetDragForm
        ColumnLayout {
            spacing: 10
            RowLayout {
                spacing: 10
                FormLabel { text: "Widget Key:" }
                EditorField { field: "dragWidgetKey"; label: "Widget Key"; Layout.fillWidth: true; focus: true }
            }
            CoordinateRow { prefix: "widget" }
        }
    }

    Component {
        id: sourceToTargetForm
        GridLayout {
            columns: 2
            columnSpacing: 10
            rowSpacing: 10
            FormLabel { text: "Source Key:" }
            EditorField { field: "dragSourceKey"; label: "Source Key"; Layout.fillWidth: true; focus: true }
            FormLabel { text: "Target Key:" }
            EditorField { field: "dragTargetKey"; label: "Target Key"; Layout.fillWidth: true }
        }
    }
}
