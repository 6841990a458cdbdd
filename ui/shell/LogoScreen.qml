import QtQuick
import TevraTests

LogoLayout {
    objectName: "logoScreen"

    ScheduledNavigation {
        id: toSplash
        delay: 2000
        location: "/splash"
    }

    Component.onCompleted: toSplash.start()
}
