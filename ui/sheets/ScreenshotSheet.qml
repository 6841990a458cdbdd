import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// A failed step's screenshot, scaled to fit, with the failure under it.
DialogFrame {
    id: sheet
    objectName: "screenshotSheet"

    property int sheetId
    property string message
    property url source
    property int imageWidth
    property int imageHeight

    iconName: "steps"
    implicitHeight: Overlay.overlay ? Math.min(Overlay.overlay.height * 0.9, 900) : 800
    Keys.onEscapePressed: RootNavigator.trigger(sheet.sheetId, "close")

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        radius: 12
        color: Theme.surfaceVariant

        Image {
            id: picture
            objectName: "screenshotImage"
            anchors.fill: parent
            anchors.margins: 8
            source: sheet.source
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            cache: false
            smooth: true
            Accessible.role: Accessible.Graphic
            Accessible.name: sheet.title + ", " + sheet.imageWidth + " × " + sheet.imageHeight + " pixels"
        }
    }
    Label {
        Layout.fillWidth: true
        text: sheet.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.failed
        font.pixelSize: 16
        Accessible.name: text
    }
    AppButton {
        Layout.alignment: Qt.AlignRight
        text: "Close"
        glyph: "close"
        onClicked: RootNavigator.trigger(sheet.sheetId, "close")
    }
}
