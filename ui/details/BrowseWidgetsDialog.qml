import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// "Browse Widgets": the connected app's widget tree for one field. A row
// marks its widget in the app when chosen; "Use" fills the field.
DialogFrame {
    id: dialog
    objectName: "browseWidgetsDialog"

    property int sheetId
    // Made for this dialog as it opens; gone once it has closed.
    required property WidgetBrowser browser

    title: "Browse Widgets"
    iconName: "steps"
    focus: true
    implicitWidth: 760

    Keys.onEscapePressed: RootNavigator.closeSheet(dialog.sheetId)

    Label {
        Layout.fillWidth: true
        text: "Choose a widget for " + dialog.browser.fieldLabel + ". Widgets marked with a key can be used as they are."
        wrapMode: Text.WordWrap
        color: Theme.inkVariant
        font.pixelSize: Theme.bodySize
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        FormTextField {
            id: search
            Layout.fillWidth: true
            label: "Search widgets"
            placeholderText: "Search by key, type or text"
            focus: true
            text: dialog.browser.search
            onTextEdited: dialog.browser.search = text
        }
        IconButton {
            glyph: "refresh"
            label: "Reload Widget Tree"
            onClicked: dialog.browser.refresh()
        }
    }

    Label {
        objectName: "browseStatus"
        Layout.fillWidth: true
        visible: text.length > 0
        text: dialog.browser.loading ? "Loading the widget tree..." : dialog.browser.message
        wrapMode: Text.WordWrap
        color: Theme.ink
        font.pixelSize: Theme.bodySize
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ListView {
        id: rows
        objectName: "widgetRows"
        Layout.fillWidth: true
        Layout.preferredHeight: 420
        clip: true
        model: dialog.browser
        currentIndex: dialog.browser.selectedRow
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        Accessible.role: Accessible.List
        Accessible.name: "Widgets"

        delegate: Rectangle {
            id: row
            required property int index
            required property string type
            required property string key
            required property bool keyUsable
            required property string text
            required property int depth
            required property bool hasChildren
            required property bool expanded
            required property string summary

            width: ListView.view.width
            height: 48
            color: ListView.isCurrentItem ? Qt.rgba(0.2, 0.4, 0.9, 0.12) : "transparent"
            radius: 8
            Accessible.role: Accessible.ListItem
            Accessible.name: summary

            MouseArea {
                anchors.fill: parent
                onClicked: dialog.browser.select(row.index)
                onDoubleClicked: dialog.browser.use(row.index)
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4 + Math.min(row.depth, 30) * 14
                anchors.rightMargin: 4
                spacing: 6

                IconButton {
                    opacity: row.hasChildren ? 1 : 0
                    enabled: row.hasChildren
                    glyph: row.expanded ? "expand_more" : "chevron_right"
                    label: (row.expanded ? "Collapse " : "Expand ") + row.type
                    implicitWidth: 32
                    implicitHeight: 32
                    onClicked: dialog.browser.toggle(row.index)
                }
                Label {
                    text: row.type
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.bodySize
                    font.bold: row.keyUsable
                    color: Theme.ink
                    elide: Text.ElideRight
                    Layout.maximumWidth: 220
                    Accessible.ignored: true
                }
                Label {
                    visible: row.key.length > 0
                    text: (row.keyUsable ? "\u2713 " : "") + row.key
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.bodySize
                    color: row.keyUsable ? Theme.primary : Theme.outline
                    elide: Text.ElideRight
                    Layout.maximumWidth: 220
                    Accessible.ignored: true
                }
                Label {
                    visible: row.text.length > 0
                    text: "\u201C" + row.text + "\u201D"
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.bodySize
                    color: Theme.inkVariant
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Accessible.ignored: true
                }
                Item { Layout.fillWidth: row.text.length === 0 }
                AppButton {
                    text: "Use"
                    outlined: true
                    Accessible.description: row.summary
                    onClicked: dialog.browser.use(row.index)
                }
            }
        }
    }

    Label {
        visible: dialog.browser.hiddenCount > 0
        text: dialog.browser.hiddenCount + " more widgets not shown: search to find them."
        color: Theme.outline
        font.pixelSize: Theme.bodySize
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    AppButton {
        text: "Close"
        outlined: true
        onClicked: RootNavigator.closeSheet(dialog.sheetId)
    }
}
