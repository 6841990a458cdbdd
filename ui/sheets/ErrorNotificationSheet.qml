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
        SheetButton {
            text: "Dismiss"
            labelColor: Theme.errorSheet
            onClicked: RootNavigator.trigger(sheet.sheetId, "dismiss")
        }
    ]
}
