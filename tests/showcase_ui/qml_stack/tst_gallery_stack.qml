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
    width: 1200
    height: 900

    StackView {
        id: stack
        anchors.fill: parent
    }

    Component {
        id: showcasePage
        ShowcasePage {}
    }
    Component {
        id: subPage
        SubShowcasePage {}
    }
    Component {
        id: favoritePage
        FavoritePage {}
    }

    TestCase {
        name: "GalleryOnStack"
        when: windowShown

        function init() {
            Gallery.reset()
            I18n.locale = "en_US"
        }
        function cleanup() {
            stack.clear(StackView.Immediate)
        }
        function view(page, type) {
            return findChild(page, "showcaseSlot_" + type).item
        }
        function firstCell(v) {
            const kids = v.grid.contentItem.children
            for (let i = 0; i < kids.length; ++i)
                if (kids[i].index === 0)
                    return kids[i]
            return null
        }

        function test_paging_to_the_end_data() {
            return [
                { tag: "Hot 45", type: "Hot", count: 45, pages: [1, 2, 3] },
                { tag: "New 20", type: "New", count: 20, pages: [1, 2] },
                { tag: "Top 5", type: "Top", count: 5, pages: [1] },
            ]
        }
        // A short window: the grid is taller than its view from the first page on.
        function shortGallery() {
            return createTemporaryObject(showcasePage, root, {
                showcaseController: Gallery.newController(), width: 1200, height: 300
            })
        }

        function test_paging_to_the_end(data) {
            const page = shortGallery()
            page.tabRow.currentIndex = ["Hot", "Rising", "New", "Top"].indexOf(data.type)
            const v = view(page, data.type)
            tryVerify(() => v.list.loaded && !v.list.loading, 20000)
            for (let round = 0; round < 5; ++round) {
                v.grid.contentY = Math.max(0, v.grid.contentHeight - v.grid.height)
                tryVerify(() => !v.list.loading, 20000)
                v.grid.contentY = 0
            }
            compare(v.list.count, data.count)
            compare(Gallery.pagesAsked(data.type), data.pages)
        }

        function test_switching_tabs_keeps_the_view() {
            const page = shortGallery()
            const hot = view(page, "Hot")
            tryVerify(() => hot.list.loaded && !hot.list.loading, 20000)
            hot.grid.contentY = 120
            page.tabRow.currentIndex = 3
            tryVerify(() => view(page, "Top").list.loaded, 20000)
            page.tabRow.currentIndex = 0
            compare(hot.grid.contentY, 120)
            compare(Gallery.pagesAsked("Hot"), [1])
        }

        function test_large_window_loads_page_two_without_scrolling() {
            const v = createTemporaryObject(subPage, root, {
                type: "Hot", controller: Gallery.newController(), width: 1920, height: 1200
            })
            tryVerify(() => Gallery.pagesAsked("Hot").length >= 2, 20000)
            tryVerify(() => !v.list.loading, 20000)
            compare(Gallery.pagesAsked("Hot").slice(0, 2), [1, 2])
            compare(v.grid.contentY, 0)
        }

        // A favourite added from a tile is there after a restart, and its detail page saves
        // the stack's picture.
        function test_favourite_from_a_tile_survives_a_restart() {
            const gallery = stack.push(showcasePage, { showcaseController: Gallery.newController() }, StackView.Immediate)
            gallery.tabRow.currentIndex = 3
            const top = view(gallery, "Top")
            tryVerify(() => top.list.count === 5, 20000)
            tryVerify(() => top.mapToItem(root, 0, 0).x === 0, 5000, "the swipe to the tab has ended")
            const item = top.list.get(0)
            mouseClick(findChild(firstCell(top), "addButton"))
            compare(Gallery.storedFavorites().length, 1)
            stack.clear(StackView.Immediate)

            Gallery.restart()
            const page = stack.push(favoritePage, {}, StackView.Immediate)
            compare(page.list.count, 1)
            const row = page.list.itemAtIndex(0)
            compare(row.content, item.prompt)
            compare(row.from, "Showcase")
            mouseClick(row)
            tryVerify(() => !stack.busy)
            const detail = stack.currentItem
            compare(detail.objectName, "showcaseDetailPage")
            compare(detail.item.url, item.url)
            compare(detail.isFavorite, true)

            const target = Gallery.answerSaveDialog()
            mouseClick(findChild(detail, "saveAction"))
            tryVerify(() => Gallery.toasts().some(t => t.kind === "success" && t.text === "Saved"), 20000)
            compare(Gallery.fileMd5(target), Gallery.downloadMd5(item.url))
        }
    }
}
