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
        AppButton {
            visible: sheet.type === "ok"
            text: sheet.okText
            fill: "white"
            labelSize: 40
            labelColor: Theme.notificationSheet
            onClicked: RootNavigator.trigger(sheet.sheetId, "ok")
        },
        AppButton {
            visible: sheet.type === "yesNo"
            Layout.alignment: Qt.AlignRight
            text: sheet.yesText
            fill: "white"
            labelSize: 40
            labelColor: Theme.notificationSheet
            onClicked: RootNavigator.trigger(sheet.sheetId, "yes")
        },
        AppButton {
            visible: sheet.type === "yesNo"
            Layout.alignment: Qt.AlignRight
            text: sheet.noText
            labelSize: 24
            fill: Qt.rgba(1, 1, 1, 0.15)
            labelColor: "white"
            onClicked: RootNavigator.trigger(sheet.sheetId, "no")
        }
    ]
}
