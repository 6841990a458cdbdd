import QtQuick
import TevraTests

// The splash scene covers the window; a second after it reports
// "splashComplete" the test case list replaces it.
Rectangle {
    objectName: "splashScreen"
    color: Theme.splashBackground

    ScheduledNavigation {
        id: toList
        delay: 1000
        location: "/testcaselist"
        triggerEvent: "splashComplete"
    }

    AnimationView {
        id: splash
        objectName: "splashAnimation"
        anchors.fill: parent
        animation: "mainsplashauto"
        cover: true
    }

    Connections {
        target: splash.controller
        function onEvent(name) { toList.handleEvent(name) }
    }
}
