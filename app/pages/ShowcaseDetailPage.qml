import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import services
import ai_service
import widgets
import pages

// One picture with its prompt and parameters: save, collect, copy the prompt, share. Opened
// by a gallery tile (source "Showcase", tag "#Prompt") and by a favourite with a picture.
Page {
    id: page
    objectName: "showcaseDetailPage"

    property showcase item
    property string source
    property string tag
    // The gallery row the item came from, so its tile follows "Collect"; none from favourites.
    property ShowcaseListModel galleryList: null
    property int galleryRow: -1

    property FavoriteController favoriteController: null
    // Taken when the page opens; afterwards changed only by "Collect".
    property bool isFavorite: false
    Component.onCompleted: {
        favoriteController = Services.favorites
        isFavorite = favoriteController ? favoriteController.checkFav(item.id) : false
    }

    signal closed()
    function close() {
        closed()
        if (StackView.view)
            StackView.view.pop()
    }

    function collect() {
        if (!favoriteController)
            return
        if (isFavorite) {
            favoriteController.deleteFav(FavoriteMakers.showcaseFavorite(item, source, tag))
            item.isFav = false
            Services.toast.showSuccess(I18n.t("Removed from favorites"))
        } else {
            favoriteController.addFav(item.toJson(), source, tag)
            item.isFav = true
            Services.toast.showSuccess(I18n.t("Added to favorites"))
        }
        if (galleryList && galleryRow >= 0)
            galleryList.setFav(galleryRow, item.isFav)
        isFavorite = !isFavorite
    }

    function copyPrompt() {
        Clipboard.setText(item.prompt + " " + item.params)
        Services.toast.showSuccess(I18n.t("Copied"))
    }

    // The open preview, null once it has closed.
    property PhotoPreviewDialog previewDialog: null
    function openPreview() {
        previewDialog = preview.createObject(page, {
            url: item.url, favorite: FavoriteMakers.showcaseFavorite(item, source, tag)
        })
        return previewDialog
    }

    background: Rectangle { color: Theme.surface }

    header: PageAppBar {
        icon: "gallery"
        // The gallery's own title is looked up; a chat window's title is shown as it is.
        title: page.source === "Showcase" ? I18n.t("Showcase") : page.source
        onCloseRequested: page.close()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: scroller.width

            Rectangle {
                width: parent.width
                height: Theme.detailPictureHeight
                color: Theme.ink
                CachedImage {
                    id: picture
                    objectName: "detailPicture"
                    width: parent.width
                    height: Theme.detailPictureHeight
                    url: page.item.url
                    fillMode: Image.PreserveAspectFit
                }
                MouseArea {
                    objectName: "detailPictureArea"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: page.openPreview()
                }
            }

            Item {
                width: parent.width
                height: actions.implicitHeight + 2 * Theme.space16
                RowLayout {
                    id: actions
                    anchors.fill: parent
                    anchors.margins: Theme.space16
                    spacing: 0
                    ActionButton {
                        objectName: "saveAction"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: I18n.t("Save Image")
                        icon: "save"
                        iconSize: Theme.detailActionIcon
                        onTapped: Helpers.saveImage(page.item.url)
                    }
                    ActionButton {
                        objectName: "collectAction"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: I18n.t("Collect")
                        icon: page.isFavorite ? "starFilled" : "star"
                        iconColor: page.isFavorite ? Theme.favoriteStar : Theme.detailIcon
                        iconSize: Theme.detailActionIconLarge
                        onTapped: page.collect()
                    }
                    ActionButton {
                        objectName: "copyAction"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: I18n.t("Copy Prompt")
                        icon: "copy"
                        iconSize: Theme.detailActionIcon
                        onTapped: page.copyPrompt()
                    }
                    ActionButton {
                        objectName: "shareAction"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        label: I18n.t("Share")
                        icon: "share"
                        iconSize: Theme.detailActionIcon
                        onTapped: Helpers.share(page.item.url)
                    }
                }
            }

            Label {
                objectName: "sourceLine"
                x: Theme.space8
                width: parent.width - 2 * Theme.space8
                elide: Text.ElideRight
                text: page.tag + "  |  " + page.source
                font.pixelSize: Theme.fontSmall
                color: Theme.sourceLine
            }

            Item { width: 1; height: 12 }

            Rectangle {
                objectName: "promptCard"
                x: Theme.space8
                width: parent.width - 2 * Theme.space8
                height: card.implicitHeight + 2 * Theme.space8
                radius: Theme.radiusS
                color: Theme.promptCard
                Column {
                    id: card
                    x: Theme.space8
                    y: Theme.space8
                    width: parent.width - 2 * Theme.space8
                    Label {
                        objectName: "promptText"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: page.item.prompt
                        font.pixelSize: Theme.fontBody
                        color: Theme.detailIcon
                    }
                    Item {
                        width: parent.width
                        height: 2 * Theme.space10 + 1
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            height: 1
                            color: Theme.divider
                        }
                    }
                    Label {
                        objectName: "paramsText"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: page.item.params
                        font.pixelSize: Theme.fontBody
                        color: Theme.promptParams
                    }
                }
            }

            Item { width: 1; height: 24 }
        }
    }

    Component {
        id: preview
        PhotoPreviewDialog {}
    }
}
