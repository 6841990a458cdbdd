import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window

    width: 1200
    height: 800
    visible: true
    title: "TevraTests"

    RootPage {
        anchors.fill: parent
    }

    UpdateOfferSheet {}
}
