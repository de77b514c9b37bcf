import QtQuick
import services
import ai_service
import widgets

// A message's action bar: "Favorites" toggles the message in the favourites (with a toast),
// "Edit" (the user's own messages) hands the text to the input; either closes the bar. Built
// anew each time it opens, so it shows the favourites of that moment.
Item {
    id: root

    required property string messageId
    required property bool isAssistant
    required property string content
    // The message's favourite record (OneMessageWidget.genFavorite).
    required property var favorite
    signal edit(bool isAssistant, string text)
    signal done()

    // Set when the bar starts.
    property bool isFavorite: false
    readonly property FavoriteController favoriteController: Services.favorites

    implicitWidth: box.width
    implicitHeight: box.height + arrow.height

    Component.onCompleted: isFavorite = favoriteController ? favoriteController.checkFav(messageId) : false

    function toggleFavorite() {
        const record = root.favorite
        if (root.favoriteController) {
            if (root.isFavorite) {
                root.favoriteController.deleteFav(record)
                Services.toast.showSuccess(I18n.t("Removed from favorites"))
            } else {
                root.favoriteController.addFav2(record)
                Services.toast.showSuccess(I18n.t("Added to favorites"))
            }
        }
        root.isFavorite = !root.isFavorite
        root.done()
    }

    Rectangle {
        id: box
        objectName: "actionBox"
        anchors.left: root.isAssistant ? parent.left : undefined
        anchors.right: root.isAssistant ? undefined : parent.right
        width: items.implicitWidth + 2 * Theme.space4
        height: Theme.actionBarHeight
        radius: Theme.actionBarRadius
        color: Theme.surface

        Row {
            id: items
            anchors.centerIn: parent
            spacing: Theme.space8

            component ActionItem: Row {
                id: item
                property string icon
                property alias label: labelText.text
                signal tapped()
                spacing: Theme.space2
                height: Theme.actionBarHeight

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.actionIconSize
                    height: Theme.actionIconSize
                    radius: width / 2
                    color: Theme.actionIconCircle
                    Text {
                        anchors.centerIn: parent
                        text: item.icon
                        color: Theme.actionIcon
                        font.pixelSize: Theme.actionIconGlyph
                    }
                }
                Text {
                    id: labelText
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.messageText
                    font.pixelSize: Theme.fontFootnote
                }
                TapHandler {
                    onTapped: item.tapped()
                }
            }

            ActionItem {
                objectName: "favoriteItem"
                icon: root.isFavorite ? "★" : "☆"
                label: "Favorites" // shown as written
                onTapped: root.toggleFavorite()
            }
            ActionItem {
                objectName: "editItem"
                visible: !root.isAssistant
                icon: "✎"
                label: I18n.t("Edit")
                onTapped: {
                    root.edit(root.isAssistant, root.content)
                    root.done()
                }
            }
        }
    }

    Image {
        id: arrow
        anchors.top: box.bottom
        x: root.isAssistant ? Theme.actionArrowInset : root.width - Theme.actionArrowInset - width
        width: Theme.actionArrowWidth
        height: Theme.actionArrowHeight
        source: Theme.actionBarArrowImage
        sourceSize.width: width * 2
        sourceSize.height: height * 2
    }
}
