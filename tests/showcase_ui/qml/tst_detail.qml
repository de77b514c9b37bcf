import QtQuick
import QtQuick.Controls
import QtTest
import services
import ai_service
import widgets
import pages
import ShowcaseTest

Item {
    id: root
    width: 1000
    height: 800

    StackView {
        id: stack
        anchors.fill: parent
    }

    Component {
        id: detailPage
        ShowcaseDetailPage {}
    }
    Component {
        id: favoritePage
        FavoritePage {}
    }
    Component {
        id: gptDetail
        GptFavDetail {}
    }
    Component {
        id: previewDialog
        PhotoPreviewDialog {}
    }
    Component {
        id: showcasePage
        ShowcasePage {}
    }

    TestCase {
        name: "Detail"
        when: windowShown

        function init() {
            Gallery.reset()
            I18n.locale = "en_US"
        }
        function cleanup() {
            stack.clear(StackView.Immediate)
        }

        function item(id, params) {
            return FavoriteMakers.showcaseFromJson({
                id: id, prompt: "a lighthouse at dusk", params: params, url: Gallery.pictureUrl(300, 200), type: "Hot"
            })
        }
        function open(props) {
            const page = stack.push(detailPage, props, StackView.Immediate)
            verify(page !== null)
            return page
        }
        function texts(kind) {
            return Gallery.toasts().filter(t => t.kind === kind).map(t => t.text)
        }

        function test_titles_and_source_lines_data() {
            return [
                { tag: "gallery", locale: "en_US", source: "Showcase", tagText: "#Prompt", title: "Showcase" },
                { tag: "gallery zh", locale: "zh_CN", source: "Showcase", tagText: "#Prompt", title: "" },
                { tag: "chat window", locale: "zh_CN", source: "Travel Notes", tagText: "#AI Reply", title: "Travel Notes" },
            ]
        }
        function test_titles_and_source_lines(data) {
            I18n.locale = data.locale
            const page = open({ item: item("Hot01", "--v 5"), source: data.source, tag: data.tagText })
            compare(findChild(page, "pageTitle").text, data.title || I18n.lookup("Showcase"))
            compare(findChild(page, "sourceLine").text, data.tagText + "  |  " + data.source)
            compare(findChild(page, "promptText").text, "a lighthouse at dusk")
            compare(findChild(page, "paramsText").text, "--v 5")
            const picture = findChild(page, "detailPicture")
            compare(picture.height, 460)
            compare(picture.fillMode, Image.PreserveAspectFit)
            tryVerify(() => picture.ready, 5000)
        }

        function test_action_buttons() {
            const page = open({ item: item("Hot01", "--v 5"), source: "Showcase", tag: "#Prompt" })
            const expected = [["saveAction", "Save Image", 18], ["collectAction", "Collect", 21],
                              ["copyAction", "Copy Prompt", 18], ["shareAction", "Share", 18]]
            // spread evenly, 32 px in from both sides
            const centres = []
            for (const e of expected) {
                const b = findChild(page, e[0])
                compare(b.label, e[1])
                compare(b.iconSize, e[2])
                compare(findChild(b, "actionBadge").width, 32)
                centres.push(b.mapToItem(page, b.width / 2, 0).x)
            }
            const step = (page.width - 64) / 4
            for (let i = 0; i < 4; ++i)
                fuzzyCompare(centres[i], 32 + step * (i + 0.5), 1)
        }

        // From the gallery, "Collect" removes and adds back the item's favourite, with the
        // toasts, and the tile follows.
        function test_collect_from_gallery() {
            Gallery.seedFavorite({ id: "Hot01", prompt: "seeded" }, "Showcase", "#Prompt", Gallery.now() - 5000)
            Gallery.setRows("Hot", 2)
            const gallery = stack.push(showcasePage, { showcaseController: Gallery.newController() }, StackView.Immediate)
            const view = findChild(gallery, "showcaseSlot_Hot").item
            tryCompare(view.list, "count", 2)
            verify(view.list.get(0).isFav)
            const page = view.openDetail(0)
            tryVerify(() => !stack.busy)
            compare(page.isFavorite, true)
            const collect = findChild(page, "collectAction")
            compare(collect.icon, "starFilled")

            mouseClick(collect)
            compare(texts("success"), ["Removed from favorites"])
            compare(Gallery.storedFavorites().length, 0)
            compare(view.list.get(0).isFav, false)
            compare(collect.icon, "star")

            mouseClick(collect)
            compare(texts("success"), ["Removed from favorites", "Added to favorites"])
            const stored = Gallery.storedFavorites()
            compare(stored.length, 1)
            compare(stored[0].id, "Hot01")
            compare(stored[0].from, "Showcase")
            compare(stored[0].element.prompt, "A prompt for Hot01")
            compare(view.list.get(0).isFav, true)
            compare(page.item.isFav, true)
            compare(collect.icon, "starFilled")
        }

        function test_copy_prompt_data() {
            return [
                { tag: "with params", params: "--ar 3:4 --v 5", copied: "a lighthouse at dusk --ar 3:4 --v 5" },
                { tag: "empty params keep the blank", params: "", copied: "a lighthouse at dusk " },
            ]
        }
        function test_copy_prompt(data) {
            const page = open({ item: item("x1", data.params), source: "Chat", tag: "#AI Reply" })
            mouseClick(findChild(page, "copyAction"))
            compare(Gallery.clipboardText(), data.copied)
            compare(texts("success"), ["Copied"])
        }

        // The picture opens the preview with the item's favourite.
        function test_picture_opens_preview() {
            const page = open({ item: item("x1", "p"), source: "Chat", tag: "#AI Reply" })
            mouseClick(findChild(page, "detailPictureArea"))
            const dialog = page.previewDialog
            verify(dialog !== null)
            tryVerify(() => dialog.opened)
            compare(dialog.url, Gallery.pictureUrl(300, 200))
            compare(dialog.favorite.id, "x1")
            compare(dialog.favorite.from, "Chat")
            compare(dialog.favorite.tag, "#AI Reply")
            dialog.close()
            tryVerify(() => page.previewDialog === null)
        }
    }

    TestCase {
        name: "Favourites"
        when: windowShown

        function init() {
            Gallery.reset()
            I18n.locale = "en_US"
        }
        function cleanup() {
            stack.clear(StackView.Immediate)
        }
        function rows(page) {
            const out = []
            const kids = page.list.contentItem.children
            for (let i = 0; i < kids.length; ++i)
                if (kids[i].objectName === "favItem")
                    out.push(kids[i])
            out.sort((a, b) => a.y - b.y)
            return out
        }

        function test_empty_list_shows_only_the_header() {
            const page = stack.push(favoritePage, {}, StackView.Immediate)
            compare(findChild(page, "pageTitle").text, "My Favorites")
            compare(page.list.count, 0)
            compare(rows(page).length, 0)
        }

        // Newest first, thumbnails only with a picture, times on the virtual clock, and a
        // tap opens the page that fits.
        function test_rows_and_routes() {
            const now = Gallery.now()
            const day = 24 * 3600 * 1000
            const pic = Gallery.pictureUrl(120, 120)
            Gallery.seedFavorite({ id: "m1", prompt: "what the user asked" }, "Travel Notes", "#Prompt", now - 2 * day)
            Gallery.seedFavorite({ id: "m2", prompt: "a drawn answer", url: pic }, "Drawing", "#AI Reply", now - day)
            Gallery.seedFavorite({ id: "Hot07", prompt: "gallery", params: "--v 5", url: pic, type: "Hot", isFav: false },
                                 "Showcase", "#Prompt", now - 60000)
            Gallery.seedFavorite({ id: "m3", prompt: "reply without picture", url: "" }, "Travel Notes", "#AI Reply", now)
            const page = stack.push(favoritePage, {}, StackView.Immediate)
            const r = rows(page)
            compare(r.length, 4)
            compare(r.map(x => x.content), ["reply without picture", "gallery", "a drawn answer", "what the user asked"])
            compare(r.map(x => findChild(x, "favThumb").visible), [false, true, true, false])
            const hhmm = t => Qt.formatDateTime(new Date(t), "HH:mm")
            compare(r.map(x => findChild(x, "favTime").text),
                    [hhmm(now), hhmm(now - 60000), "Yesterday", Qt.formatDateTime(new Date(now - 2 * day), "yyyy-MM-dd")])
            compare(findChild(r[0], "favFrom").text, "Travel Notes")
            compare(findChild(r[0], "favTag").text, "#AI Reply")

            mouseClick(r[0])
            compare(stack.currentItem.objectName, "gptFavDetail")
            compare(findChild(stack.currentItem, "pageTitle").text, "Favorite Detail")
            stack.pop(StackView.Immediate)

            mouseClick(r[1])
            compare(stack.currentItem.objectName, "showcaseDetailPage")
            compare(findChild(stack.currentItem, "pageTitle").text, "Showcase")
            compare(stack.currentItem.item.params, "--v 5")
            stack.pop(StackView.Immediate)

            mouseClick(r[2])
            compare(stack.currentItem.objectName, "showcaseDetailPage")
            compare(findChild(stack.currentItem, "pageTitle").text, "Drawing")
            compare(findChild(stack.currentItem, "sourceLine").text, "#AI Reply  |  Drawing")
        }

        function test_long_text_two_lines_in_the_row_whole_on_the_detail() {
            const longText = "A long favourite text. ".repeat(40)
            Gallery.seedFavorite({ id: "m1", prompt: longText }, "Travel Notes", "#Prompt", Gallery.now())
            const page = stack.push(favoritePage, {}, StackView.Immediate)
            const row = rows(page)[0]
            const content = findChild(row, "favContent")
            verify(content.truncated)
            compare(content.lineCount, 2)
            mouseClick(row)
            tryVerify(() => !stack.busy)
            const text = findChild(stack.currentItem, "favDetailText")
            compare(text.text, longText)
            verify(!text.truncated)
            compare(text.font.pixelSize, 14)
            compare(text.lineHeight, 1.8)
            verify(text.parent.height >= 300)
        }

        // Removing on "Favorite Detail" and adding again puts the favourite back on top with
        // its own time; the list follows.
        function test_favorite_detail_remove_and_add() {
            const now = Gallery.now()
            Gallery.seedFavorite({ id: "m1", prompt: "older text" }, "Travel Notes", "#Prompt", now - 3600000)
            Gallery.seedFavorite({ id: "m2", prompt: "newer text" }, "Travel Notes", "#Prompt", now)
            const page = stack.push(favoritePage, {}, StackView.Immediate)
            mouseClick(rows(page)[1])
            tryVerify(() => !stack.busy)
            const detail = stack.currentItem
            compare(detail.isFavorite, true)
            compare(findChild(detail, "sourceLine").text, "#Prompt  |  Travel Notes")
            const collect = findChild(detail, "collectAction")
            mouseClick(collect)
            compare(Gallery.storedFavorites().map(f => f.id), ["m2"])
            compare(page.list.count, 1)
            compare(collect.icon, "star")
            Gallery.advance(60000)
            mouseClick(collect)
            const stored = Gallery.storedFavorites()
            compare(stored.map(f => f.id), ["m1", "m2"])
            compare(stored[0].time, now - 3600000)
            compare(Gallery.toasts().map(t => t.text), ["Removed from favorites", "Added to favorites"])

            mouseClick(findChild(detail, "copyAction"))
            compare(Gallery.clipboardText(), "older text")
            stack.pop(StackView.Immediate)
            tryVerify(() => page.list.itemAtIndex(0) && page.list.itemAtIndex(0).content === "older text")
            compare(page.list.count, 2)
        }
    }

    TestCase {
        name: "Preview"
        when: windowShown

        function init() {
            Gallery.reset()
            I18n.locale = "en_US"
        }
        function favorite(id) {
            return FavoriteMakers.showcaseFavorite(FavoriteMakers.showcaseFromJson({
                id: id, prompt: "p", url: Gallery.pictureUrl(400, 300)
            }), "Showcase", "#Prompt")
        }
        function openPreview(fav) {
            const dialog = createTemporaryObject(previewDialog, root, { url: fav.element.url, favorite: fav })
            tryVerify(() => dialog.opened)
            return dialog
        }

        function test_escape_closes() {
            const dialog = openPreview(favorite("Top03"))
            keyClick(Qt.Key_Escape)
            tryVerify(() => !dialog.visible)
        }

        function test_star_follows_collect() {
            const fav = favorite("Top03")
            Gallery.seedFavorite(fav.element, "Showcase", "#Prompt", Gallery.now())
            const dialog = openPreview(fav)
            const preview = dialog.preview
            compare(preview.isFavorite, true)
            const pill = findChild(preview, "collectPill")
            compare(pill.icon, "starFilled")
            mouseClick(pill)
            compare(Gallery.storedFavorites().length, 0)
            compare(pill.icon, "star")
            mouseClick(pill)
            const stored = Gallery.storedFavorites()
            compare(stored.length, 1)
            compare(stored[0].id, "Top03")
            compare(stored[0].time, fav.time)   // the record as handed in
            compare(Gallery.toasts().map(t => t.text), ["Removed from favorites", "Added to favorites"])
            verify(dialog.opened, "pills do not close")
        }

        function test_layout() {
            const dialog = openPreview(favorite("a1"))
            const preview = dialog.preview
            const pills = findChild(preview, "previewPills")
            compare(pills.spacing, 18)
            compare(preview.height - (pills.y + pills.height), 20)
            compare(findChild(preview, "collectPill").height, 36)
            verify(findChild(preview, "sharePill").visible)
            const mark = findChild(preview, "closeMark")
            compare(mark.width, 32)
            compare(preview.width - (mark.x + mark.width), 20)
            compare(mark.y, 20)
            const picture = preview.picture
            compare(picture.mapToItem(preview, 0, 0).x, 72)
            compare(picture.width, preview.width - 144)
            tryVerify(() => picture.ready, 5000)
        }

        function test_tap_outside_closes_data() {
            return [
                { tag: "on the picture", where: "picture" },
                { tag: "on the close mark", where: "closeMark" },
                { tag: "on the margin", where: "margin" },
            ]
        }
        function test_tap_outside_closes(data) {
            const dialog = openPreview(favorite("a1"))
            const preview = dialog.preview
            if (data.where === "picture")
                mouseClick(preview.picture)
            else if (data.where === "closeMark")
                mouseClick(findChild(preview, "closeMark"))
            else
                mouseClick(preview, 30, preview.height / 2)
            tryVerify(() => !dialog.visible)
        }

        function test_drag_and_zoom_do_not_close() {
            const dialog = openPreview(favorite("a1"))
            const picture = dialog.preview.picture
            tryVerify(() => picture.ready, 5000)
            const before = picture.x
            mouseDrag(picture, picture.width / 2, picture.height / 2, 80, 40)
            verify(picture.x !== before, "panned")
            mouseWheel(picture, picture.width / 2, picture.height / 2, 0, 240)
            verify(picture.scale > 1, "zoomed")
            wait(50)
            verify(dialog.opened)
            verify(dialog.visible)
        }
    }
}
