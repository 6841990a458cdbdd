import QtQuick
import TevraTests

// Fades `target` in and slides it up into place from `slideFraction` of its
// height below, after `delay` ms. Declare it inside the item it moves.
SequentialAnimation {
    id: entrance

    required property Item target
    // False leaves the target in place, unanimated.
    property bool active: true
    // In a staggered group, the line's position: it starts line × 62.5 ms late.
    property int line: 0
    property int delay: Math.round(line * Theme.entranceStagger)
    property int duration: Theme.entranceDuration
    property real slideFraction: 0.5
    property Translate shift: Translate {}

    Component.onCompleted: {
        if (!active)
            return
        target.transform = [shift]
        target.opacity = 0
        start()
    }

    // A delegate on its way out has index -1.
    PauseAnimation { duration: Math.max(0, entrance.delay) }
    ParallelAnimation {
        NumberAnimation {
            target: entrance.target
            property: "opacity"
            from: 0
            to: 1
            duration: entrance.duration
            easing.type: Easing.Bezier
            easing.bezierCurve: Theme.easeInOut
        }
        NumberAnimation {
            target: entrance.shift
            property: "y"
            from: entrance.target.height * entrance.slideFraction
            to: 0
            duration: entrance.duration
            easing.type: Easing.Bezier
            easing.bezierCurve: Theme.easeInOut
        }
    }
}
