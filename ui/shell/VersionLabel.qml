import QtQuick
import QtQuick.Controls
import TevraTests

// "Build: <build number> / Version: <version>", empty until known.
Label {
    objectName: "versionLabel"
    text: AppVersionInfo.label
    visible: text.length > 0
    font.pixelSize: 13
    Accessible.name: text
}
