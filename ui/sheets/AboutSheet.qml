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
        Button {
            id: documentation
            text: "View Documentation"
            Accessible.name: text
            font.pixelSize: 16
            leftPadding: 18
            rightPadding: 18
            topPadding: 8
            bottomPadding: 8
            contentItem: Label {
                text: documentation.text
                font: documentation.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
            }
            background: Rectangle {
                radius: 16
                color: documentation.down ? Qt.darker(Theme.deepPurple, 1.2) : Theme.deepPurple
                border.width: documentation.visualFocus ? 2 : 0
                border.color: "white"
            }
            onClicked: RootNavigator.trigger(sheet.sheetId, "documentation")
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }

    buttons: [
        SheetButton {
            text: "OK"
            labelColor: Theme.brandPurple
            onClicked: RootNavigator.trigger(sheet.sheetId, "ok")
        }
    ]
}
