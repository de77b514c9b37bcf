import QtQuick
import Qt5Compat.GraphicalEffects // qmllint disable import
import services

// A picture fetched through the image cache: only the file the cache returned is shown, so
// an address it refuses (file:, qrc:, data:, relative) or cannot fetch stays empty.
Item {
    id: root

    property string url
    property int fillMode: Image.PreserveAspectCrop
    property real radius: 0
    // The picture's own size once loaded, 0 × 0 before.
    readonly property size pictureSize: image.status === Image.Ready
                                        ? Qt.size(image.implicitWidth, image.implicitHeight) : Qt.size(0, 0)
    readonly property bool ready: image.status === Image.Ready
    readonly property bool failed: picture.status === CachedPicture.Error || image.status === Image.Error
    readonly property url shownSource: image.source

    CachedPicture {
        id: picture
        url: root.url
    }

    Image {
        id: image
        anchors.fill: parent
        source: picture.source
        fillMode: root.fillMode
        asynchronous: true
        cache: false
        smooth: true
        mipmap: true
        // Square where the mask does not draw (the software backend).
        visible: root.radius <= 0 || GraphicsInfo.api === GraphicsInfo.Software
    }

    // Rounded corners: the picture drawn through a mask of the same radius.
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        visible: root.radius > 0 && GraphicsInfo.api !== GraphicsInfo.Software && image.status === Image.Ready
        source: image
        maskSource: mask
    }
}
