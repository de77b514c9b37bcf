import QtQuick
import widgets

// Slides `child` in from below its resting place and out again, on the program's clock.
// Starts hidden; slideIn() and slideOut() are ignored while a run the other way goes on.
Item {
    id: root

    property Item child: null
    property alias direction: slide.direction
    property alias duration: slide.duration
    readonly property alias isShown: slide.isShown
    readonly property alias slideState: slide

    function slideIn() { slide.slideIn() }
    function slideOut() { slide.slideOut() }

    // Hidden content lies outside the panel: neither drawn nor reachable by taps.
    clip: true
    visible: slide._animationController.value > 0

    SlideOutWidgetState {
        id: slide
    }

    Item {
        id: holder
        objectName: "slideContent"
        width: root.width
        height: root.height
        // The linter does not know the point type of the C++ state's animation.
        x: slide._animation.x * width // qmllint disable
        y: slide._animation.y * height // qmllint disable
    }

    onChildChanged: {
        if (!child)
            return
        child.parent = holder
        child.anchors.fill = holder
    }
}
