import QtQuick
import QtQuick.Controls
import services
import widgets

// The picture of a message over a dimmed background until a tap anywhere closes it (stands in
// for the photo preview page).
Popup {
    id: root

    property string url: ""
    property var favorite: ({})

    function openFor(url, favorite) {
        root.url = url
        root.favorite = favorite
        root.open()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 } }
    Overlay.modal: Rectangle { color: Theme.backdrop }
    background: Item {}

    contentItem: Item {
        CachedPicture {
            id: picture
            url: root.url
        }
        Image {
            anchors.fill: parent
            anchors.margins: Theme.messagePreviewMargin
            source: picture.source
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }
        TapHandler {
            onTapped: root.close()
        }
    }
}
