import QtQuick
import QtQuick.Layouts
import TevraTests

// The frame around every working page: top bar, side navigation beside the
// current page, bottom bar, and the beta sash over the top right corner.
Item {
    id: shell
    objectName: "shellLayout"

    // Each shell location's page; a location whose screen is still to come
    // shows its heading.
    readonly property var pages: ({
        "logs": "LogsPage.qml",
        "settings": "SettingsPage.qml",
        "testcaselist": "TestCaseListPage.qml",
        "testcasedetails": "TestCaseDetailsPage.qml",
        "testcaseselection": "TestCaseSelectionPage.qml"
    })
    readonly property var headings: ({
        "testcaselist": "Test Cases",
        "testcasedetails": "Test Case",
        "testcaseselection": "Select Test Creation Method",
        "settings": "Settings",
        "logs": "Logs"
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

            // Shell pages change at once, without a transition.
            Loader {
                id: page
                objectName: "shellPage"
                Layout.fillWidth: true
                Layout.fillHeight: true
                source: shell.pages[RootNavigator.shellPage] ?? ""
                sourceComponent: shell.pages[RootNavigator.shellPage] ? undefined : pending
            }
            Component {
                id: pending
                PendingPage { heading: shell.headings[RootNavigator.shellPage] ?? "" }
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
