import QtQuick
import QtQuick.Controls
import TevraTests

// The application's one push button, wherever it stands:
// - filled (the default): a rounded face in `fill` with the label in
//   `labelColor`;
// - outlined: no face, a border and the label in `fill`;
// - on a coloured sheet: a white face with the label in the sheet's colour
//   (fill "white", labelColor the sheet's), or the lighter secondary form
//   (a translucent white fill with a white label).
// An optional Material glyph stands before the label and a spinner replaces
// it while `busy`. Disabled buttons fade and ignore clicks.
Button {
    id: control

    property color fill: Theme.primary
    property color labelColor: Theme.contentOnPrimary
    property bool outlined: false
    property string glyph: ""
    property bool busy: false
    property int labelSize: Theme.bodySize + 1
    property real cornerRadius: height / 2

    readonly property color inkColor: outlined ? fill : labelColor
    // A translucent face grows stronger under the pointer; an opaque one
    // darkens.
    readonly property color faceColor: {
        if (outlined)
            return control.down ? Qt.rgba(fill.r, fill.g, fill.b, 0.16)
                                : control.hovered ? Qt.rgba(fill.r, fill.g, fill.b, 0.08) : "transparent"
        if (fill.a < 1)
            return Qt.rgba(fill.r, fill.g, fill.b, fill.a + (control.down ? 0.15 : control.hovered ? 0.07 : 0))
        return Qt.darker(fill, control.down ? 1.2 : control.hovered ? 1.08 : 1.0)
    }

    Accessible.name: text
    font.pixelSize: labelSize
    font.bold: true
    leftPadding: glyph.length > 0 || busy ? 16 : 22
    rightPadding: 22
    topPadding: 10
    bottomPadding: 10
    opacity: enabled ? 1 : 0.45

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator {
                visible: control.busy
                running: visible
                width: 18
                height: 18
                padding: 0
                anchors.verticalCenter: parent.verticalCenter
                palette.dark: control.inkColor
                Accessible.ignored: true
            }
            Label {
                visible: control.glyph.length > 0 && !control.busy
                anchors.verticalCenter: parent.verticalCenter
                text: control.glyph
                font.family: Theme.iconFontFamily
                font.pixelSize: Math.round(control.labelSize * 1.3)
                color: control.inkColor
                Accessible.ignored: true
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font: control.font
                color: control.inkColor
                Accessible.ignored: true
            }
        }
    }

    background: Rectangle {
        implicitHeight: 42
        radius: control.cornerRadius
        color: control.faceColor
        border.width: control.outlined ? 1.5 : (control.visualFocus ? 3 : 0)
        border.color: control.outlined ? control.fill : Theme.ink
        Behavior on color { ColorAnimation { duration: Theme.statusFadeDuration } }
    }

    HoverHandler { cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
