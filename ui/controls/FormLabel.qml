import QtQuick
import QtQuick.Controls
import TevraTests

// The label above or beside a form field.
Label {
    font.pixelSize: Theme.bodySize + 1
    font.bold: true
    color: Theme.inkVariant
    Accessible.ignored: true
}
