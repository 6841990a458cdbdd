import QtQuick
import TevraTests

NotificationSheetLayout {
    id: sheet
    objectName: "errorNotification"

    property int sheetId
    property bool canViewScreenshot: false

    color: Theme.errorSheet
    animation: "morviklogoerror"
    animationSize: Qt.size(250, 150)

    buttons: [
        AppButton {
            visible: sheet.canViewScreenshot
            text: "View Screenshot"
            fill: Qt.rgba(1, 1, 1, 0.15)
            labelSize: 20
            labelColor: "white"
            onClicked: RootNavigator.trigger(sheet.sheetId, "viewScreenshot")
        },
        AppButton {
            text: "Dismiss"
            fill: "white"
            labelSize: 40
            labelColor: Theme.errorSheet
            onClicked: RootNavigator.trigger(sheet.sheetId, "dismiss")
        }
    ]
}
