pragma Singleton
import QtQuick
import TevraTests

// Colours, type, sizes and timings of the application. Both themes are light
// schemes grown from the brand purple; the second (the dark appearance's)
// has a deeper primary.
QtObject {
    readonly property bool secondTheme: Appearance.dark

    readonly property color brandPurple: "#882BFF"
    readonly property color deepPurple: "#4703A0"
    readonly property color primary: secondTheme ? deepPurple : brandPurple
    readonly property color contentOnPrimary: "#FFFFFF"
    readonly property color surface: "#FFF7FF"
    readonly property color surfaceVariant: "#EFE5F7"
    readonly property color ink: "#1D1A22"
    readonly property color inkVariant: "#4A4453"
    readonly property color outline: "#7B7485"

    // Colours with a meaning everywhere.
    readonly property color passed: "#7EBA00"
    readonly property color failed: "#BB4040"
    readonly property color inProgress: "#417DC4"
    readonly property color idle: "#5D5D5D"

    // The frame.
    readonly property color logoBackground: "#2C2C2C"
    readonly property color splashBackground: "#310D62"
    readonly property color sideBar: "#2C2C2C"
    readonly property color bottomBar: "#000000"
    readonly property color iconSelected: "#FFFFFF"
    readonly property color iconIdle: "#8A8A8A"

    // The log panel: a console-like dark surface.
    readonly property color logPanel: "#1E1B24"
    readonly property color logRow: "#2A2631"

    // Sheets.
    readonly property color notificationSheet: "#882BFF"
    readonly property color errorSheet: "#BB4040"
    readonly property color progressSheet: "#6C27CA"
    readonly property color runningSheet: "#5961B6"
    readonly property color consentSheet: "#A47102"
    readonly property color transferSheet: "#2174F1"
    readonly property real transferSheetMinHeight: 200
    readonly property color successTitle: "#B5D5FF"
    readonly property real sheetRadius: 40
    readonly property real sheetPadding: 32

    // Type: "Product Sans" where installed, the bundled face otherwise.
    readonly property string fontFamily: "Product Sans"
    readonly property string iconFontFamily: "Material Icons"
    readonly property int bodySize: 14
    readonly property int titleSize: 22
    readonly property int headlineSize: 32
    readonly property int displaySize: 45

    // Motion, in milliseconds.
    // Feedback to the pointer and to toggles: a hover tint, a switch's
    // thumb and track, a chip's colour, a scroll edge fading.
    readonly property int shortDuration: 150
    // A chip strip gliding to bring the chosen chip into view.
    readonly property int glideDuration: 180
    // A dragged row lifting off its list.
    readonly property int liftDuration: 200
    // A sheet coming in: rising from the bottom, or fading in as a dialog.
    readonly property int sheetEntranceDuration: 220
    // An entrance of its own (EntranceAnimation's default), a dialog's
    // content fading in.
    readonly property int entranceDuration: 250
    readonly property real entranceStagger: 62.5
    // Content that comes in as a whole or one after another: cards and
    // rows of a list, an empty page's parts, a sheet's content.
    readonly property int contentEntranceDuration: 500
    // The bottom bar sliding in.
    readonly property int barEntranceDuration: 500
    // A colour or opacity following a state: a step's status, a button's
    // or a card's choice.
    readonly property int statusFadeDuration: 250
    // One sweep of an indeterminate progress bar.
    readonly property int progressSweepDuration: 1400
    // One full turn of a busy icon.
    readonly property int spinDuration: 2000
    // How long a list counts as first appearing, its entries staggering in:
    // the test case list, and a test case's step rows.
    readonly property int cardListAppearingDuration: 2500
    readonly property int stepListAppearingDuration: 300
    // The ease-in-out curve, cubic (0.42, 0, 0.58, 1).
    readonly property var easeInOut: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0]
}
