import QtQuick
import QtQuick.Controls
import TevraTests

ApplicationWindow {
    id: window

    width: 1200
    height: 800
    minimumWidth: 280
    minimumHeight: 400
    visible: true
    title: "TevraTests"
    color: Theme.logoBackground
    font.family: Theme.fontFamily

    // Until start-up has succeeded only the logo shows (without its timer);
    // then the routed application takes over at the logo screen.
    Loader {
        id: root
        objectName: "rootPage"
        anchors.fill: parent
        sourceComponent: Startup.running ? routedApp : startupApp
    }

    Component {
        id: startupApp
        LogoLayout {}
    }

    Component {
        id: routedApp
        Loader {
            readonly property var pages: ({
                "logo": "LogoScreen.qml",
                "splash": "SplashScreen.qml",
                "shell": "ShellLayout.qml",
                "notFound": "NotFoundPage.qml"
            })
            source: pages[RootNavigator.rootPage]
        }
    }

    SheetHost {
        anchors.fill: parent
    }

    UpdateOfferSheet {}
}
