import QtQuick
import widgets

// The 50 px header bar: `child` at the left, centred vertically, over `color` (light grey
// when not given), with a thin line along the bottom edge.
Rectangle {
    id: bar
    property Item child: null

    implicitHeight: Theme.headerBarHeight
    color: Theme.appBar

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.divider
    }

    onChildChanged: {
        if (!child)
            return
        child.parent = bar
        child.anchors.left = bar.left
        child.anchors.right = bar.right
        child.anchors.verticalCenter = bar.verticalCenter
    }
}
