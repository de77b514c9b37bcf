import QtQuick
import services
import widgets

// A picture fetched through the image cache: only the file the cache returned is shown, so
// an address it refuses (file:, qrc:, data:, relative) or cannot fetch stays empty.
Item {
    id: root

    property string url
    property int fillMode: Image.PreserveAspectCrop
    property real radius: 0
    readonly property bool rounded: radius > 0
    // The picture's own size once loaded, 0 × 0 before.
    readonly property size pictureSize: !ready ? Qt.size(0, 0)
                                        : rounded ? Qt.size(roundedImage.implicitWidth, roundedImage.implicitHeight)
                                                  : Qt.size(image.implicitWidth, image.implicitHeight)
    readonly property bool ready: rounded ? roundedImage.status === RoundedImage.Ready : image.status === Image.Ready
    readonly property bool failed: picture.status === CachedPicture.Error
                                   || (rounded ? roundedImage.status === RoundedImage.Error : image.status === Image.Error)
    readonly property url shownSource: rounded ? roundedImage.source : image.source

    CachedPicture {
        id: picture
        url: root.url
    }

    // Square corners: Qt Quick's own image.
    Image {
        id: image
        anchors.fill: parent
        source: root.rounded ? "" : picture.source
        fillMode: root.fillMode
        asynchronous: true
        cache: false
        smooth: true
        mipmap: true
        visible: !root.rounded
    }
    // Rounded corners, drawn alike by every backend.
    RoundedImage {
        id: roundedImage
        anchors.fill: parent
        source: root.rounded ? picture.source : ""
        fillMode: root.fillMode
        radius: root.radius
        visible: root.rounded
    }
}
