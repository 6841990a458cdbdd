import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

NotificationSheetLayout {
    id: sheet
    objectName: "aboutSheet"

    property int sheetId

    color: Theme.brandPurple
    animation: "tevratestsm"
    animationSize: Qt.size(200, 200)

    RowLayout {
        id: versionRow
        spacing: 16
        Layout.topMargin: 8
        EntranceAnimation { target: versionRow; line: 2 }

        Rectangle {
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.2)
            implicitWidth: version.implicitWidth + 28
            implicitHeight: version.implicitHeight + 14
            visible: version.text.length > 0
            VersionLabel {
                id: version
                anchors.centerIn: parent
                color: "white"
            }
        }
        AppButton {
            text: "View Documentation"
            labelSize: 16
            fill: Theme.deepPurple
            onClicked: RootNavigator.trigger(sheet.sheetId, "documentation")
        }
    }

    buttons: [
        AppButton {
            text: "OK"
            fill: "white"
            labelSize: 40
            labelColor: Theme.brandPurple
            onClicked: RootNavigator.trigger(sheet.sheetId, "ok")
        }
    ]
}
