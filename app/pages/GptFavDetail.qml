import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import services
import ai_service
import widgets
import pages

// "Favorite Detail": a favourite without a picture, its whole text, where it came from, and
// "Collect" (remove it, or put it back first with its own id and time) and "Copy Prompt".
Page {
    id: page
    objectName: "gptFavDetail"

    // The favourite's stored map and its element.
    property var favorite: ({})
    property var element: ({})

    property FavoriteController favoriteController: null
    // Taken when the page opens; afterwards changed only by "Collect".
    property bool isFavorite: false
    Component.onCompleted: {
        favoriteController = Services.favorites
        isFavorite = favoriteController ? favoriteController.checkFav(element.id || "") : false
    }

    readonly property string prompt: element.prompt || ""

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
            favoriteController.deleteFav(favorite)
            Services.toast.showSuccess(I18n.t("Removed from favorites"))
        } else {
            favoriteController.addFav2(favorite)
            Services.toast.showSuccess(I18n.t("Added to favorites"))
        }
        isFavorite = !isFavorite
    }

    function copyPrompt() {
        Clipboard.setText(prompt)
        Services.toast.showSuccess(I18n.t("Copied"))
    }

    background: Rectangle { color: Theme.background }

    header: PageAppBar {
        icon: "starFilled"
        title: I18n.t("Favorite Detail")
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
                height: Math.max(Theme.favDetailMinHeight, fullText.implicitHeight + 2 * Theme.space10)
                color: Theme.surface
                Label {
                    id: fullText
                    objectName: "favDetailText"
                    x: Theme.space10
                    y: Theme.space10
                    width: parent.width - 2 * Theme.space10
                    wrapMode: Text.Wrap
                    text: page.prompt
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontBody
                    lineHeight: Theme.favDetailLineHeight
                    color: Theme.detailIcon
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.surface
                Rectangle {
                    x: Theme.space10
                    width: parent.width - 2 * Theme.space10
                    height: 1
                    color: Theme.divider
                }
            }

            Rectangle {
                width: parent.width
                height: sourceLine.implicitHeight + 2 * Theme.space6
                color: Theme.surface
                Label {
                    id: sourceLine
                    objectName: "sourceLine"
                    x: Theme.space10
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 2 * Theme.space10
                    elide: Text.ElideRight
                    text: (page.favorite.tag || "") + "  |  " + (page.favorite.from || "")
                    font.pixelSize: Theme.fontSmall
                    color: Theme.sourceLine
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
                }
            }
        }
    }
}
