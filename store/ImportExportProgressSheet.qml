import QtQuick

// The progress sheet of test case export and import. No buttons: the flow
// closes it itself.
Item {
    id: sheet

    property string title
    property string message
    // "export" or "import": which animation plays.
    property string animation

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(200, row.implicitHeight)

    Row {
        id: row
        spacing: 16

        Text {
            text: sheet.animation
        }

        Column {
            spacing: 8

            Text {
                text: sheet.title
                font.bold: true
            }

            Text {
                text: sheet.message
            }
        }
    }
}
