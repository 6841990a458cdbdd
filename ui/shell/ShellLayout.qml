import QtQuick
import QtQuick.Layouts
import TevraTests

// The frame around every working page: top bar, side navigation beside the
// current page, bottom bar, and the beta sash over the top right corner.
Item {
    id: shell
    objectName: "shellLayout"

    // Each shell location's page.
    readonly property var pages: ({
        "logs": "LogsPage.qml",
        "settings": "SettingsPage.qml",
        "testcaselist": "TestCaseListPage.qml",
        "testcasedetails": "TestCaseDetailsPage.qml",
        "testcaseselection": "TestCaseSelectionPage.qml"
    })

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TopBar {
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            SideNavBar {
                Layout.fillHeight: true
            }

            // Shell pages change at once, without a transition. Only `source`
            // is bound: giving a Loader `sourceComponent` as well clears the
            // page that `source` has just loaded.
            Loader {
                id: page
                objectName: "shellPage"
                Layout.fillWidth: true
                Layout.fillHeight: true
                source: shell.pages[RootNavigator.shellPage] ?? ""
            }
        }

        BottomBar {
            Layout.fillWidth: true
        }
    }

    Image {
        anchors.top: parent.top
        anchors.right: parent.right
        width: 75
        height: 75
        source: Icons.plain("betasash")
        sourceSize: Qt.size(150, 150)
        Accessible.role: Accessible.StaticText
        Accessible.name: "Beta"
    }

    // Once per run: the shell stays while its pages change.
    Component.onCompleted: Startup.shellShown()
}
