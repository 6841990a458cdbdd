import QtQuick
import QtQuick.Controls
import TevraTests

// A single-line field of the application's forms. `label` names it for
// screen readers; `suffix` is a unit shown inside its right edge.
TextField {
    id: field

    property string label
    property string suffix

    Accessible.name: label
    selectByMouse: true
    font.pixelSize: Theme.bodySize + 2
    color: Theme.ink
    placeholderTextColor: Theme.outline
    leftPadding: 14
    rightPadding: suffix.length > 0 ? unit.implicitWidth + 22 : 14
    topPadding: 10
    bottomPadding: 10

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 44
        radius: 12
        color: "white"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.primary : Theme.outline
    }

    Label {
        id: unit
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        visible: field.suffix.length > 0
        text: field.suffix
        color: Theme.outline
        font.pixelSize: Theme.bodySize
        Accessible.ignored: true
    }
}
