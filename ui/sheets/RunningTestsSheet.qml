import QtQuick
import QtQuick.Layouts
import TevraTests

NotificationSheetLayout {
    id: sheet
    objectName: "runningTests"

    property int sheetId
    // Steps finished so far and the steps of the case that runs.
    property int finished: RunningTestsProgress.finished
    property int total: RunningTestsProgress.total

    color: Theme.runningSheet
    animation: "apptesting"
    animationSize: Qt.size(500, 200)

    TestProgressBar {
        id: progressBar
        Layout.fillWidth: true
        Layout.topMargin: 24 - 8
        finished: sheet.finished
        total: sheet.total
        EntranceAnimation { target: progressBar; line: 2 }
    }

    buttons: [
        AppButton {
            text: "Abort"
            fill: "white"
            labelSize: 40
            labelColor: Theme.runningSheet
            onClicked: RootNavigator.trigger(sheet.sheetId, "abort")
        }
    ]
}
