import QtQuick
import QtQuick.Controls

// A vertical scroll bar for content drawn over the dark background picture: light, and shown
// for as long as the content does not fit (not only while scrolling), so the user sees that
// there is more below.
ScrollBar {
    id: bar
    // Whether the content is taller than its view; the owner binds it.
    property bool needed: false

    policy: needed ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    visible: needed
    padding: Theme.onImageScrollBarPadding
    contentItem: Rectangle {
        objectName: "onImageScrollBarHandle"
        implicitWidth: Theme.onImageScrollBarWidth
        radius: width / 2
        color: bar.pressed ? Theme.onImageScrollBarPressed : Theme.onImageScrollBar
    }
}
