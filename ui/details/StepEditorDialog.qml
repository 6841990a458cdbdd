import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// "Add Test Step": the action, then the element type and criterion it needs,
// then the values in the form those choices lead to, all kept by the
// dialog's editor, which also lists the form's fields.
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

    // The current form: its fields as the editor lists them, made afresh
    // (and faded in) whenever another form comes up.
    Item {
        id: form
        objectName: "stepForm"
        Layout.fillWidth: true
        Layout.topMargin: 6
        visible: dialog.editor.form !== ""
        implicitHeight: formColumn.height

        Connections {
            target: dialog.editor
            function onModelReset() { fadeIn.restart() }
        }
        NumberAnimation { id: fadeIn; target: formColumn; property: "opacity"; from: 0; to: 1; duration: Theme.entranceDuration }

        // The captions of the form's lined-up fields, unseen: the widest
        // sets the width of the column they line up in.
        Column {
            id: captions
            opacity: 0
            enabled: false
            Repeater {
                model: dialog.editor
                delegate: FormLabel {
                    required property string caption
                    required property bool aligned
                    text: caption
                    visible: aligned
                }
            }
        }

        Column {
            id: formColumn
            width: parent.width
            spacing: 10

            Label {
                visible: dialog.editor.heading !== ""
                text: dialog.editor.heading
                font.pixelSize: Theme.bodySize + 2
                font.bold: true
                color: Theme.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Flow {
                id: fields
                width: parent.width
                spacing: 10

                Repeater {
                    model: dialog.editor
                    delegate: Loader {
                        id: row
                        required property string name
                        required property string kind
                        required property string label
                        required property string caption
                        required property string glyph
                        required property string hint
                        required property string suffix
                        required property string value
                        required property int limit
                        required property string pick
                        required property string error
                        required property bool shown
                        required property string counter
                        required property var options
                        required property int fieldWidth
                        required property bool fillsRow
                        required property bool focused
                        required property bool continuesRow

                        width: fillsRow ? formColumn.width : implicitWidth
                        visible: shown
                        sourceComponent: kind === "key" ? keyField
                                       : kind === "choice" ? choiceField
                                       : kind === "coordinates" ? coordinateField : labelledField

                        // The key (or label, or value) of a key-based step:
                        // its icon, its label, the field, the pick buttons
                        // and, where counted, its length.
                        Component {
                            id: keyField
                            RowLayout {
                                spacing: 10
                                Label { text: row.glyph; font.family: Theme.iconFontFamily; font.pixelSize: 20; color: Theme.primary; Accessible.ignored: true }
                                FormLabel { text: row.caption }
                                EditorField {
                                    editor: dialog.editor; field: row.name; label: row.label; text: row.value
                                    maximumLength: row.limit || 32767; Accessible.description: row.error
                                    Layout.fillWidth: true; focus: row.focused
                                }
                                PickButtons { editor: dialog.editor; field: row.name; fieldLabel: row.label; visible: row.pick !== "" }
                                Label {
                                    objectName: "keyCounter"
                                    visible: row.counter !== ""
                                    text: row.counter
                                    font.pixelSize: Theme.bodySize
                                    color: Theme.outline
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }

                        // A labelled text or number field, its caption in the
                        // form's caption column; the pick buttons beside it,
                        // or room for them where another field has them.
                        Component {
                            id: labelledField
                            RowLayout {
                                spacing: 10
                                FormLabel { text: row.caption; Layout.preferredWidth: captions.width }
                                EditorField {
                                    editor: dialog.editor; field: row.name; label: row.label; text: row.value
                                    maximumLength: row.limit || 32767; Accessible.description: row.error
                                    placeholderText: row.hint; suffix: row.suffix
                                    Layout.fillWidth: row.fieldWidth === 0; Layout.preferredWidth: row.fieldWidth
                                    focus: row.focused
                                }
                                Item { visible: row.fieldWidth !== 0; Layout.fillWidth: true }
                                PickButtons { editor: dialog.editor; field: row.name; fieldLabel: row.label; visible: row.pick !== "" }
                                Item { visible: row.pick === "" && dialog.editor.formPicks; Layout.preferredWidth: 80 }
                            }
                        }

                        // An X or Y of a point; a point's X carries its icon
                        // and caption.
                        Component {
                            id: coordinateField
                            RowLayout {
                                spacing: 8
                                // Apart from the point or coordinate before it.
                                Item { visible: row.continuesRow; Layout.preferredWidth: 4 }
                                Label {
                                    visible: row.glyph !== ""
                                    text: row.glyph
                                    font.family: Theme.iconFontFamily
                                    font.pixelSize: 20
                                    color: Theme.primary
                                    Accessible.ignored: true
                                }
                                FormLabel { visible: row.caption !== ""; text: row.caption }
                                EditorField {
                                    editor: dialog.editor; field: row.name; label: row.label; text: row.value
                                    maximumLength: row.limit || 32767
                                    placeholderText: row.hint; suffix: row.suffix
                                    Layout.preferredWidth: row.fieldWidth
                                    focus: row.focused
                                }
                            }
                        }

                        // One of a few options, as radio buttons; an option
                        // the choices do not offer is not shown.
                        Component {
                            id: choiceField
                            RowLayout {
                                spacing: 16
                                Repeater {
                                    model: row.options
                                    delegate: RadioButton {
                                        required property var modelData
                                        text: modelData.label
                                        visible: modelData.offered
                                        checked: modelData.checked
                                        font.pixelSize: Theme.bodySize + 1
                                        Accessible.name: text
                                        Accessible.checkable: true
                                        Accessible.checked: checked
                                        onClicked: dialog.editor.chooseOption(row.name, modelData.name)
                                    }
                                }
                                Item { Layout.fillWidth: true }
                            }
                        }
                    }
                }
            }
        }
    }

    AppButton {
        Layout.topMargin: 12
        glyph: "add"
        text: "Add Test Step"
        enabled: dialog.editor.canSave
        onClicked: RootNavigator.trigger(dialog.sheetId, "save")
    }
}
