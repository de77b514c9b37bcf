import QtQuick
import QtQuick.Controls
import services
import widgets
import message_markdown_render

// The picture of an image job: loaded through the image cache, then drawn to cover the tile.
// A spinner on pale grey while it loads, a failed mark when it cannot be had; taps open the
// preview only once it is loaded.
Item {
    id: root

    required property string url
    property var favorite: ({})
    readonly property bool isLoaded: picture.status === CachedPicture.Ready && image.status === Image.Ready
    readonly property bool failed: picture.status === CachedPicture.Error || image.status === Image.Error
            || (picture.status === CachedPicture.Null)
    signal previewRequested(string url, var favorite)

    function onTap() {
        if (!root.isLoaded)
            return
        MessageViewSupport.logImageTap()
        root.previewRequested(root.url, root.favorite)
    }

    CachedPicture {
        id: picture
        url: root.url
    }

    Rectangle {
        anchors.fill: parent
        visible: !root.isLoaded
        color: Theme.imagePlaceholder

        BusyIndicator {
            objectName: "tileSpinner"
            anchors.centerIn: parent
            visible: !root.failed
            running: visible
            width: Theme.tileSpinner
            height: width
        }

        Image {
            objectName: "tileFailedMark"
            anchors.centerIn: parent
            visible: root.failed
            source: Theme.imageFailedIcon
            width: Theme.tileSpinner
            height: width
            sourceSize.width: width * 2
            sourceSize.height: height * 2
        }
    }

    Image {
        id: image
        anchors.fill: parent
        source: picture.source
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: root.isLoaded
    }

    TapHandler {
        onTapped: root.onTap()
    }
}
