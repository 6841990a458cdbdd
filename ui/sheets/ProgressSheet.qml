import QtQuick
import TevraTests

// Follows the progress overlay's title, message and animation while open.
NotificationSheetLayout {
    objectName: "progressSheet"

    property int sheetId

    color: Theme.progressSheet
    title: ProgressOverlayState.title
    message: ProgressOverlayState.message
    animation: ProgressOverlayState.animation
    animationSize: Qt.size(400, 200)
    staggered: false
}
