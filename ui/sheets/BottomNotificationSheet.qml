import QtQuick
import QtQuick.Layouts
import TevraTests

// A message with "OK", or a question with "Yes" above "No".
NotificationSheetLayout {
    id: sheet
    objectName: "bottomNotification"

    property int sheetId
    property string type: "ok"
    property string okText: "OK"
    property string yesText: "Yes"
    property string noText: "No"

    color: Theme.notificationSheet
    animation: "tevratestsm"
    animationSize: Qt.size(200, 200)

    buttons: [
        SheetButton {
            visible: sheet.type === "ok"
            text: sheet.okText
            labelColor: Theme.notificationSheet
            onClicked: RootNavigator.trigger(sheet.sheetId, "ok")
        },
        SheetButton {
            visible: sheet.type === "yesNo"
            Layout.alignment: Qt.AlignRight
            text: sheet.yesText
            labelColor: Theme.notificationSheet
            onClicked: RootNavigator.trigger(sheet.sheetId, "yes")
        },
        SheetButton {
            visible: sheet.type === "yesNo"
            Layout.alignment: Qt.AlignRight
            text: sheet.noText
            labelSize: 24
            secondary: true
            onClicked: RootNavigator.trigger(sheet.sheetId, "no")
        }
    ]
}
