import QtQuick
import QtQuick.Layouts
import TevraTests

// "Pick from App" and "Browse Widgets" beside a step field that takes a
// widget key (or a button's label); the form shows them where the field's
// pick target says so.
RowLayout {
    id: buttons

    required property StepEditor editor
    required property string field
    // The field's name as the form shows it, for screen readers.
    required property string fieldLabel

    spacing: 0

    IconButton {
        glyph: "touch_app"
        label: "Pick from App for " + buttons.fieldLabel
        enabled: buttons.editor.canPick
        tint: enabled ? Theme.primary : Theme.outline
        onClicked: buttons.editor.pickFromApp(buttons.field)
    }
    IconButton {
        glyph: "account_tree"
        label: "Browse Widgets for " + buttons.fieldLabel
        enabled: buttons.editor.canPick
        tint: enabled ? Theme.primary : Theme.outline
        onClicked: buttons.editor.browseWidgets(buttons.field)
    }
}
