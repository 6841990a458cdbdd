import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

NotificationSheetLayout {
    id: sheet
    objectName: "consentSheet"

    property int sheetId

    color: Theme.consentSheet
    animation: "dataanalytics"
    animationSize: Qt.size(300, 200)

    RowLayout {
        id: choices
        spacing: 32
        Layout.topMargin: 8
        EntranceAnimation { target: choices; line: 2 }

        RowLayout {
            spacing: 8
            Label {
                text: "Allow usage data collection"
                color: "white"
                font.pixelSize: 16
                Accessible.ignored: true
            }
            // Shows the stored setting; moves once the change is stored.
            AppSwitch {
                id: telemetry
                checked: UsageDataConsent.telemetryOn
                accent: Theme.passed
                Accessible.name: "Allow usage data collection"
                onToggled: {
                    UsageDataConsent.chooseTelemetry(checked)
                    checked = Qt.binding(() => UsageDataConsent.telemetryOn)
                }
            }
        }
        AppCheckBox {
            id: doNotShowAgain
            text: "Do not show this again."
            font.pixelSize: 16
            onToggled: RootNavigator.trigger(sheet.sheetId, checked ? "doNotShowAgainOn" : "doNotShowAgainOff")
        }
    }

    buttons: [
        AppButton {
            text: "Dismiss"
            fill: "white"
            labelSize: 40
            labelColor: Theme.consentSheet
            onClicked: RootNavigator.trigger(sheet.sheetId, "dismiss")
        }
    ]
}
