import QtQuick
import TevraTests

// Plays one of the application's animations. Shows nothing (zero size) until
// its scene has loaded; with a size it fits the scene inside it, without one
// it scales the scene to the height it is given. `cover` fills the whole
// area instead, cropping what spills over. The scene animates only while the
// view is visible and the window shown.
Item {
    id: view

    property string animation
    property size size: Qt.size(-1, -1)
    property bool cover: false
    readonly property bool hasSize: size.width >= 0 && size.height >= 0
    readonly property bool isLoaded: scene.status === Loader.Ready
    readonly property AnimationController controller: AnimationController {
        stateMachine: view.animation
        playing: AnimationRuntime.playing && view.visible
    }

    signal loaded(AnimationController controller)

    readonly property real naturalWidth: isLoaded && scene.item ? scene.item.implicitWidth : 0
    readonly property real naturalHeight: isLoaded && scene.item ? scene.item.implicitHeight : 0

    implicitWidth: !isLoaded ? 0 : hasSize ? size.width : naturalWidth * scaleFor(height)
    implicitHeight: !isLoaded ? 0 : hasSize ? size.height : naturalHeight
    clip: cover

    function scaleFor(h) { return naturalHeight > 0 ? h / naturalHeight : 1 }

    Accessible.role: Accessible.Animation
    Accessible.name: view.animation

    Loader {
        id: scene
        asynchronous: true
        active: AnimationRuntime.ready && view.animation.length > 0
        source: active ? AnimationRuntime.sceneUrl(view.animation) : ""
        anchors.centerIn: parent
        width: view.naturalWidth
        height: view.naturalHeight
        scale: {
            if (!view.isLoaded || view.naturalWidth <= 0 || view.naturalHeight <= 0)
                return 1
            const sx = view.width / view.naturalWidth
            const sy = view.height / view.naturalHeight
            return view.cover ? Math.max(sx, sy) : Math.min(sx, sy)
        }
        onLoaded: {
            item.controller = view.controller
            view.loaded(view.controller)
        }
    }

    // A view that goes away while its scene is still being made (a page
    // left or a sheet closed at once) stops the making first; otherwise the
    // engine finishes it in a context that no longer exists.
    Component.onDestruction: scene.active = false
}
