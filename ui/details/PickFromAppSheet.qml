import QtQuick
import TevraTests

// "Tap a widget in your app": open while a pick waits for the user's tap in
// the app; "Cancel" ends the pick.
NotificationSheetLayout {
    id: sheet
    objectName: "pickFromApp"

    property int sheetId
    required property WidgetPickSheet picker

    title: picker.title
    message: picker.message
    color: Theme.runningSheet
    animation: "apptesting"
    animationSize: Qt.size(300, 120)
    staggered: false

    buttons: [
        AppButton {
            text: "Cancel"
            fill: "white"
            labelSize: 28
            labelColor: Theme.runningSheet
            onClicked: RootNavigator.trigger(sheet.sheetId, "cancel")
        }
    ]
}
