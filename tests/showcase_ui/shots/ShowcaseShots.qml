import QtQuick
import QtQuick.Controls
import services
import ai_service
import widgets
import pages
import ShowcaseTest

// The gallery, detail, favourites and preview screens staged one by one for pictures.
Item {
    id: root

    StackView {
        id: stack
        anchors.fill: parent
    }

    ToastOverlay {}

    Component { id: base; Rectangle { color: Theme.background } }
    Component { id: gallery; ShowcasePage {} }
    Component { id: favorites; FavoritePage {} }
    Component { id: textDetail; GptFavDetail {} }

    property var stagedDialog: null

    function reset() {
        if (stagedDialog)
            stagedDialog.close()
        stagedDialog = null
        stack.clear(StackView.Immediate)
        stack.push(base, {}, StackView.Immediate)
    }

    function seedFavorites(chinese) {
        const now = Gallery.now()
        const day = 24 * 3600 * 1000
        Gallery.seedFavorite({ id: "m1", prompt: chinese ? "帮我写一封给房东的邮件，说明下个月起暖气片需要维修，并约一个上门时间。" : "Write a short note to my landlord asking to repair the radiator next month and to pick a time for the visit." },
                             chinese ? "旅行笔记" : "Travel Notes", "#Prompt", now - 2 * day)
        Gallery.seedFavorite({ id: "m2", prompt: "a lighthouse on a cliff at dusk, warm light, oil painting", url: Gallery.pictureUrl(512, 512) },
                             chinese ? "画图" : "Drawing", "#AI Reply", now - day)
        Gallery.seedFavorite({ id: "Hot03", prompt: "A prompt for Hot03", params: "--ar 3:4 --v 5", url: Gallery.pictureUrl(240, 240), type: "Hot", isFav: false },
                             "Showcase", "#Prompt", now - 3600000)
    }

    // Returns the page shown.
    function stage(name, chinese) {
        reset()
        Gallery.reset()
        Gallery.setRows("Hot", 45)
        Gallery.setRows("Top", 5)
        switch (name) {
        case "gallery":
            return stack.push(gallery, { showcaseController: Gallery.newController() }, StackView.Immediate)
        case "gallery-empty": {
            const page = stack.push(gallery, { showcaseController: Gallery.newController() }, StackView.Immediate)
            page.tabRow.currentIndex = 1
            return page
        }
        case "detail-gallery": {
            const page = stack.push(gallery, { showcaseController: Gallery.newController() }, StackView.Immediate)
            return page
        }
        case "favorites":
            seedFavorites(chinese)
            return stack.push(favorites, {}, StackView.Immediate)
        case "detail-chat-favorite": {
            seedFavorites(chinese)
            const page = stack.push(favorites, {}, StackView.Immediate)
            return page.open(Services.favorites.favoriteList.get(1), Services.favorites.favoriteList.get(1).element, true)
        }
        case "favorite-detail": {
            const text = (chinese ? "这是一段很长的收藏文字，用来看看详情页如何显示完整内容。" : "A long favourite text to see how the detail page shows everything. ").repeat(12)
            Gallery.seedFavorite({ id: "m9", prompt: text }, chinese ? "旅行笔记" : "Travel Notes", "#Prompt", Gallery.now())
            const fav = Services.favorites.favoriteList.get(0)
            return stack.push(textDetail, { favorite: fav, element: fav.element }, StackView.Immediate)
        }
        }
        return null
    }

    function openDetailOfFirstTile(page) {
        const view = page.views.itemAt(0).item
        return view.openDetail(0)
    }

    function openPreview(detail) {
        stagedDialog = detail.openPreview()
        return stagedDialog
    }
}
