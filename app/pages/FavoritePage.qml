pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import services
import ai_service
import widgets
import pages

// "My Favorites": every favourite, newest first, following the list as detail pages add
// and remove. A row with a picture opens the image detail page, any other "Favorite Detail".
Page {
    id: page
    objectName: "favoritePage"

    property FavoriteController favoriteController: null
    Component.onCompleted: favoriteController = Services.favorites

    signal closed()
    function close() {
        closed()
        if (StackView.view)
            StackView.view.pop()
    }

    readonly property alias list: list

    background: Rectangle { color: Theme.background }

    header: PageAppBar {
        icon: "starFilled"
        title: I18n.t("My Favorites")
        onCloseRequested: page.close()
    }

    ListView {
        id: list
        objectName: "favoriteList"
        anchors.fill: parent
        anchors.margins: Theme.space6
        spacing: Theme.space5
        clip: true
        model: page.favoriteController ? page.favoriteController.favoriteList : null
        ScrollBar.vertical: ScrollBar {}

        delegate: FavItemWidget {
            required property var element
            required property var favorite
            objectName: "favItem"
            width: ListView.view.width
            onTapped: page.open(favorite, element, hasImg)
        }
    }

    Component {
        id: imageDetail
        ShowcaseDetailPage {}
    }
    Component {
        id: textDetail
        GptFavDetail {}
    }

    PageOpener {
        id: opener
        from: page
    }

    function open(favorite, element, hasImg) {
        if (hasImg)
            return opener.open(imageDetail, {
                item: FavoriteMakers.showcaseFromJson(element), source: favorite.from, tag: favorite.tag
            })
        return opener.open(textDetail, { favorite: favorite, element: element })
    }
}
