import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TevraTests

// A titled row of chips, one per choice ({name, label, glyph, selected}),
// scrolling sideways when they do not fit (by wheel, by the arrows at an edge
// with more chips, or by moving the keyboard focus). A tap reports the
// choice's name.
ColumnLayout {
    id: selector

    property string title
    property var choices: []

    signal chosen(string name)

    spacing: 8

    Label {
        text: selector.title
        font.pixelSize: Theme.bodySize + 1
        font.bold: true
        color: Theme.inkVariant
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item {
        id: strip
        Layout.fillWidth: true
        Layout.preferredHeight: 42
        clip: true

        // Keeps a chip clear of the arrows at the edges.
        readonly property real edgeWidth: 64

        function scrollTo(x, animated) {
            const last = chips.originX + Math.max(0, chips.contentWidth - chips.width)
            const target = Math.max(chips.originX, Math.min(last, x))
            glide.stop()
            if (animated) {
                glide.to = target
                glide.start()
            } else {
                chips.contentX = target
            }
        }
        // Moves the row sideways by `delta` pixels, staying within its chips.
        function scrollBy(delta, animated) {
            scrollTo((glide.running ? glide.to : chips.contentX) + delta, animated)
        }
        // Brings a chip fully into view, clear of the edge arrows.
        function reveal(chip, animated) {
            if (chip.x - edgeWidth < chips.contentX)
                scrollTo(chip.x - edgeWidth, animated)
            else if (chip.x + chip.width + edgeWidth > chips.contentX + chips.width)
                scrollTo(chip.x + chip.width + edgeWidth - chips.width, animated)
        }

        function revealChosen() {
            for (let index = 0; index < chips.count; ++index) {
                if (!selector.choices[index].selected)
                    continue
                chips.positionViewAtIndex(index, ListView.Contain)
                const chip = chips.itemAtIndex(index)
                if (chip)
                    reveal(chip, false)
                return
            }
        }

        NumberAnimation {
            id: glide
            target: chips
            property: "contentX"
            duration: Theme.glideDuration
            easing.type: Easing.OutCubic
        }

        ListView {
            id: chips
            objectName: "choiceRow"
            anchors.fill: parent
            orientation: ListView.Horizontal
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: selector.choices
            activeFocusOnTab: false
            // The row's chips make one group, named by the row's heading.
            Accessible.role: Accessible.Grouping
            Accessible.name: selector.title
            // A choice rebuilds the chips, which puts the row back at its
            // start; the chosen chip stays in view.
            onModelChanged: Qt.callLater(strip.revealChosen)

            // A mouse wheel turns the row sideways; a touchpad's own sideways
            // swipe still scrolls it too.
            WheelHandler {
                target: null
                onWheel: (event) => {
                    const delta = Math.abs(event.angleDelta.x) > Math.abs(event.angleDelta.y) ? event.angleDelta.x
                                                                                               : event.angleDelta.y
                    strip.scrollBy(-delta, false)
                }
            }

            // A radio button, so assistive technology reads the row as a
            // group with one chosen. The backend decides what is chosen: a
            // tap reports the choice and the chip shows the backend's answer.
            delegate: RadioButton {
                id: chip
                required property var modelData
                readonly property bool selected: modelData.selected
                height: 40
                checked: selected
                autoExclusive: false
                focusPolicy: Qt.StrongFocus
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: checked
                leftPadding: 12
                rightPadding: 16
                indicator: null
                onClicked: {
                    selector.chosen(modelData.name)
                    checked = Qt.binding(() => chip.selected)
                }
                // A chip reached with the keyboard comes into view.
                onActiveFocusChanged: if (activeFocus) strip.reveal(chip, true)
                contentItem: RowLayout {
                    spacing: 6
                    Label {
                        text: chip.modelData.glyph
                        font.family: Theme.iconFontFamily
                        font.pixelSize: 18
                        color: chip.selected ? Theme.contentOnPrimary : Theme.primary
                        Accessible.ignored: true
                    }
                    Label {
                        text: chip.modelData.label
                        font.pixelSize: Theme.bodySize
                        font.bold: true
                        color: chip.selected ? Theme.contentOnPrimary : Theme.ink
                        Accessible.ignored: true
                    }
                }
                background: Rectangle {
                    radius: height / 2
                    color: chip.selected ? Theme.primary
                                         : chip.hovered ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.14)
                                                        : Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.07)
                    border.width: chip.visualFocus ? 2 : 1
                    border.color: chip.visualFocus ? Theme.ink : Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.25)
                    Behavior on color { ColorAnimation { duration: Theme.shortDuration } }
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }

        // At an edge with more chips beyond it: a fade and an arrow that
        // scrolls that way.
        ScrollEdge {
            objectName: "scrollLeft"
            anchors.left: parent.left
            edge: Qt.LeftEdge
            shown: !chips.atXBeginning
            name: "Scroll " + selector.title + " left"
            onPressed: strip.scrollBy(-chips.width * 0.6, true)
        }
        ScrollEdge {
            objectName: "scrollRight"
            anchors.right: parent.right
            edge: Qt.RightEdge
            shown: !chips.atXEnd
            name: "Scroll " + selector.title + " right"
            onPressed: strip.scrollBy(chips.width * 0.6, true)
        }
    }

    component ScrollEdge: Item {
        id: edgeItem
        property int edge: Qt.LeftEdge
        property bool shown: false
        property string name
        signal pressed()

        width: strip.edgeWidth
        height: strip.height
        visible: opacity > 0
        opacity: shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.shortDuration } }

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop {
                    position: 0
                    color: edgeItem.edge === Qt.LeftEdge ? Theme.surface : Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0)
                }
                GradientStop {
                    position: 0.55
                    color: Theme.surface
                }
                GradientStop {
                    position: 1
                    color: edgeItem.edge === Qt.LeftEdge ? Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0) : Theme.surface
                }
            }
        }
        // The fade itself lets taps through to the half-hidden chip below.
        Button {
            id: arrow
            width: 32
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            x: edgeItem.edge === Qt.LeftEdge ? 0 : parent.width - width
            padding: 0
            focusPolicy: Qt.NoFocus
            Accessible.name: edgeItem.name
            onClicked: edgeItem.pressed()
            contentItem: Label {
                text: edgeItem.edge === Qt.LeftEdge ? "chevron_left" : "chevron_right"
                font.family: Theme.iconFontFamily
                font.pixelSize: 24
                color: Theme.contentOnPrimary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Accessible.ignored: true
            }
            background: Rectangle {
                radius: width / 2
                color: arrow.down ? Qt.darker(Theme.primary, 1.2) : Theme.primary
                opacity: arrow.hovered ? 1 : 0.9
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
}
