import QtQuick
import TevraTests

// One of the application's icon images, drawn in one colour.
Image {
    property string name
    property color color: "white"

    source: name.length > 0 ? Icons.tinted(name, color) : ""
    sourceSize: Qt.size(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
    fillMode: Image.PreserveAspectFit
    smooth: true
    Accessible.ignored: true
}
