import QtQuick
import QtQuick.Controls
import TevraTests

// A field of the step editor its dialog hands it, reporting every edit of
// `field`; the editor keeps what the field's rules allow, and the dialog
// binds the text back.
FormTextField {
    required property StepEditor editor
    required property string field

    onTextEdited: editor.editField(field, text)
}
