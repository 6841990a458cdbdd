import QtQuick
import TevraTests

NotificationSheetLayout {
    id: sheet
    objectName: "errorNotification"

    property int sheetId

    color: Theme.errorSheet
    animation: "morviklogoerror"
    animationSize: Qt.size(250, 150)

    buttons: [
        AppButton {
            text: "Dismiss"
            fill: "white"
            labelSize: 40
            labelColor: Theme.errorSheet
            onClicked: RootNavigator.trigger(sheet.sheetId, "dismiss")
        }
    ]
}
