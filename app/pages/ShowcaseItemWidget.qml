import QtQuick
import ai_service
import widgets

// One gallery tile: the picture cropped to the tile with rounded corners; while the item is
// not a favourite, an add button in the bottom-right corner. A tap elsewhere opens the
// item's detail page (the `tapped` signal).
Item {
    id: tile

    // The gallery list holding the item and its row there.
    property ShowcaseListModel list
    property int row: -1
    property showcase item
    property string url
    property bool isFav: false
    // Found once, when the tile is made.
    property FavoriteController favoriteController: null
    Component.onCompleted: favoriteController = Services.favorites

    signal tapped()
    signal pictureSizeKnown(real w, real h)

    Rectangle {
        anchors.fill: parent
        radius: Theme.radiusL
        color: Theme.showcaseTile
    }

    CachedImage {
        id: picture
        objectName: "tilePicture"
        anchors.fill: parent
        url: tile.url
        radius: Theme.radiusL
        fillMode: Image.PreserveAspectCrop
        onPictureSizeChanged: {
            if (pictureSize.width > 0 && pictureSize.height > 0)
                tile.pictureSizeKnown(pictureSize.width, pictureSize.height)
        }
    }

    MouseArea {
        objectName: "tileArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tapped()
    }

    Image {
        objectName: "addButton"
        visible: !tile.isFav
        width: Theme.showcaseAddButton
        height: Theme.showcaseAddButton
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.space5
        source: Theme.favoriteAddImage
        sourceSize.width: width * 2
        sourceSize.height: height * 2
        MouseArea {
            anchors.fill: parent
            enabled: parent.visible
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                if (!tile.favoriteController)
                    return
                tile.favoriteController.addFav(tile.item.toJson(), "Showcase", "#Prompt")
                if (tile.list)
                    tile.list.setFav(tile.row, true)
            }
        }
    }
}
