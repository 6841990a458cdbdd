import QtQuick
import QtQuick.Controls
import TevraTests

// One open sheet. Bottom sheets rise from the window's bottom edge across its
// whole width; dialogs sit centred at widthFactor of its width. Which
// content it shows and what its buttons do come from the navigator.
Item {
    id: holder

    required property int sheetId
    required property string componentUrl
    required property var contentProperties
    required property bool dismissible
    required property string presentation
    required property real widthFactor

    readonly property bool isDialog: presentation === "dialog"

    Popup {
        id: popup
        objectName: "sheet"
        parent: Overlay.overlay
        modal: true
        focus: true
        padding: 0
        background: null
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
        closePolicy: holder.dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose

        readonly property real available: parent ? parent.height : 0
        // How far a bottom sheet has risen: 0 below the window, 1 in place.
        // Animated instead of y, so that y keeps following the sheet's height.
        property real rise: 1
        width: parent ? (holder.isDialog ? parent.width * holder.widthFactor : parent.width) : 0
        height: Math.min(content.implicitHeight, available)
        x: parent ? (parent.width - width) / 2 : 0
        y: holder.isDialog ? (available - height) / 2 : available - height * rise

        enter: Transition {
            NumberAnimation {
                property: holder.isDialog ? "opacity" : "rise"
                from: 0
                to: 1
                duration: Theme.sheetEntranceDuration
                easing.type: Easing.OutCubic
            }
        }

        contentItem: Loader {
            id: content
            focus: true
            Component.onCompleted: {
                const properties = Object.assign({}, holder.contentProperties)
                properties.sheetId = holder.sheetId
                setSource(holder.componentUrl, properties)
            }
        }

        // The user closed it (outside tap, Escape); the navigator forgets it.
        onClosed: RootNavigator.dismiss(holder.sheetId)
        Component.onCompleted: open()
    }
}
