import QtQuick
import QtQuick.Controls
import TevraTests

// A field of the step editor, showing the editor's text for `field` and
// reporting every edit; the editor keeps what the field's rules allow.
FormTextField {
    required property string field

    text: StepEditor.fields[field] ?? ""
    maximumLength: StepEditor.fieldLimits[field] || 32767
    onTextEdited: StepEditor.editField(field, text)
}
