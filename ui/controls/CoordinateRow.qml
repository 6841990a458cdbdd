import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// "From: X Y  To: X Y" of a drag, each number 80 pixels wide; `prefix` names
// the editor's fields (prefix + "StartX", ...).
RowLayout {
    id: coordinates

    required property StepEditor editor
    required property string prefix

    spacing: 8

    Label { text: "my_location"; font.family: Theme.iconFontFamily; font.pixelSize: 20; color: Theme.primary; Accessible.ignored: true }
    FormLabel { text: "From:" }
    EditorField { editor: coordinates.editor; field: coordinates.prefix + "StartX"; label: "From X"; placeholderText: "X"; Layout.preferredWidth: 80 }
    EditorField { editor: coordinates.editor; field: coordinates.prefix + "StartY"; label: "From Y"; placeholderText: "Y"; Layout.preferredWidth: 80 }
    Label { Layout.leftMargin: 12; text: "flag"; font.family: Theme.iconFontFamily; font.pixelSize: 20; color: Theme.primary; Accessible.ignored: true }
    FormLabel { text: "To:" }
    EditorField { editor: coordinates.editor; field: coordinates.prefix + "TargetX"; label: "To X"; placeholderText: "X"; Layout.preferredWidth: 80 }
    EditorField { editor: coordinates.editor; field: coordinates.prefix + "TargetY"; label: "To Y"; placeholderText: "Y"; Layout.preferredWidth: 80 }
}
