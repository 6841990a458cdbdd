import QtQuick
import QtQuick.Layouts
import TevraTests

// The navigation entries at the top, the options at the bottom.
Rectangle {
    color: Theme.sideBar
    implicitWidth: 72

    Column {
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Repeater {
            model: NavItemList
            delegate: NavIconButton {
                required property int index
                required property string title
                required property string iconName
                required property bool selected
                text: title
                iconImage: iconName
                lit: selected
                markSelected: selected
                Accessible.checkable: true
                Accessible.checked: selected
                onClicked: RootNavigator.go(NavItemList.select(index))
            }
        }
    }

    Column {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Repeater {
            model: SideNavOptionList
            delegate: NavIconButton {
                required property int index
                required property string iconName
                required property string accessibleName
                required property bool optionEnabled
                required property bool optionVisible
                text: accessibleName
                iconImage: iconName
                // Stays hoverable so that its not-allowed cursor shows; a
                // tap then does nothing.
                lit: optionEnabled
                dimmed: !optionEnabled
                visible: optionVisible
                onClicked: SideNavOptionList.activate(index)
            }
        }
    }
}
