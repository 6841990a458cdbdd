import QtQuick
import QtQuick.Controls
import TevraTests

// A field of the step editor its dialog hands it, showing the editor's text
// for `field` and reporting every edit; the editor keeps what the field's
// rules allow.
FormTextField {
    required property StepEditor editor
    required property string field

    text: editor.fields[field] ?? ""
    maximumLength: editor.fieldLimits[field] || 32767
    onTextEdited: editor.editField(field, text)
}
