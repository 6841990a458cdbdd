import QtQuick
import TevraTests

// Shows the root navigator's sheets, one modal overlay per open sheet,
// stacked in the order they opened.
Item {
    id: host

    Repeater {
        model: RootNavigator.sheets
        delegate: SheetPopup {}
    }
}
