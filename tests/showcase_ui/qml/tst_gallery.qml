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
    height: 800

    StackView {
        id: stack
        anchors.fill: parent
    }

    Component {
        id: showcasePage
        ShowcasePage {}
    }
    Component {
        id: cachedImage
        CachedImage { width: 100; height: 100 }
    }
    Component {
        id: pageWindow
        PageWindow {}
    }
    Component {
        id: placeholder
        Item {}
    }
    Component {
        id: signalSpy
        SignalSpy {}
    }
    Component {
        id: subPage
        SubShowcasePage {}
    }

    TestCase {
        id: test
        name: "Gallery"
        when: windowShown

        function init() {
            Gallery.reset()
            I18n.locale = "en_US"
        }
        function cleanup() {
            stack.clear(StackView.Immediate)
        }

        function openGallery() {
            const page = stack.push(showcasePage, { showcaseController: Gallery.newController() }, StackView.Immediate)
            verify(page !== null)
            return page
        }
        function tabView(page, type) {
            const slot = findChild(page, "showcaseSlot_" + type)
            verify(slot !== null, type)
            return slot.item
        }
        // The grid's cells, in row order.
        function cells(view) {
            const out = []
            const kids = view.grid.contentItem.children
            for (let i = 0; i < kids.length; ++i)
                if (kids[i].tileWidth !== undefined)
                    out.push(kids[i])
            out.sort((a, b) => a.index - b.index)
            return out
        }
        function scrollToEnd(view) {
            view.grid.contentY = Math.max(0, view.grid.contentHeight - view.grid.height)
        }
        function pages(type) { return JSON.stringify(Gallery.pagesAsked(type)) }

        function test_columns_data() {
            return [
                { tag: "1200", width: 1200, columns: 5 },
                { tag: "1000", width: 1000, columns: 4 },
                { tag: "221", width: 221, columns: 1 },
                { tag: "200 still one", width: 200, columns: 1 },
            ]
        }
        function test_columns(data) {
            Gallery.setRows("Hot", 3)
            const view = createTemporaryObject(subPage, root, {
                type: "Hot", controller: Gallery.newController(), width: data.width, height: 600
            })
            tryVerify(() => view.list.loaded)
            compare(view.columns, data.columns)
            const c = cells(view)
            compare(c.length, 3)
            const columnWidth = (data.width - 16 * (data.columns + 1)) / data.columns
            compare(c[0].tileWidth, columnWidth)
            compare(c[0].x, 16)
        }

        function test_tab_row_data() {
            return [
                { tag: "500", width: 500, row: 600 },
                { tag: "700", width: 700, row: 600 },
                { tag: "1000", width: 1000, row: 700 },
            ]
        }
        function test_tab_row(data) {
            const page = createTemporaryObject(showcasePage, root, {
                showcaseController: Gallery.newController(), width: data.width, height: 600
            })
            compare(page.tabRow.width, data.row)
            compare(page.tabRow.x, 0)
            compare(page.tabRow.count, 4)
            const names = ["Hot", "Rising", "New", "Top"]
            for (let i = 0; i < 4; ++i) {
                const tab = findChild(page, "showcaseTab_" + names[i])
                compare(tab.contentItem.text, names[i])
                compare(tab.checked, i === 0)
                compare(tab.width, data.row / 4)
            }
        }

        // Tab names stay as written; the title is looked up.
        function test_texts_in_chinese() {
            I18n.locale = "zh_CN"
            const page = openGallery()
            compare(findChild(page, "showcaseTab_New").contentItem.text, "New")
            compare(findChild(page, "pageTitle").text, I18n.lookup("Showcase"))
        }

        // Tiles go into the column whose end is nearest the top, 16 px apart, as high as
        // their pictures at the column width.
        function test_masonry_placement() {
            Gallery.setRows("Hot", 7)
            const page = openGallery()
            const view = tabView(page, "Hot")
            tryCompare(view.list, "count", 7)
            const c = cells(view)
            // pictures are 240 wide and 180, 320, 240, 400, 180, 320, 240 high
            const w = c[0].tileWidth
            const heights = [180, 320, 240, 400, 180, 320, 240].map(h => h * w / 240)
            tryVerify(() => c.every((cell, i) => Math.abs(cell.tileHeight - heights[i]) < 0.01), 5000, "picture sizes learnt")
            const ends = [16, 16, 16, 16, 16]
            for (let i = 0; i < 7; ++i) {
                let column = 0
                for (let k = 1; k < 5; ++k)
                    if (ends[k] < ends[column])
                        column = k
                compare(c[i].x, 16 + column * (w + 16), "x of " + i)
                compare(c[i].y, ends[column], "y of " + i)
                fuzzyCompare(c[i].height, heights[i], 0.01)
                ends[column] += heights[i] + 16
            }
        }

        function test_spinner_then_no_showcase_on_failure() {
            Gallery.setFailing(true)
            const page = openGallery()
            const view = tabView(page, "Hot")
            const spinner = findChild(view, "showcaseSpinner")
            const empty = findChild(view, "noShowcase")
            verify(spinner.visible)
            verify(!empty.visible)
            tryVerify(() => empty.visible)
            verify(!spinner.visible)
            compare(empty.text, "No Showcase")
            verify(!view.grid.visible)
        }

        function test_no_showcase_when_empty() {
            const page = openGallery()
            const view = tabView(page, "Hot")
            tryVerify(() => findChild(view, "noShowcase").visible)
            compare(Gallery.pagesAsked("Hot"), [1])
        }

        // Scrolling to the end asks the next page while pages come back full; a short page
        // ends it; an exactly full last page asks once more and then never again.
        function test_paging_to_the_end_data() {
            return [
                { tag: "Hot 45", type: "Hot", rows: 45, pages: [1, 2, 3] },
                { tag: "New 20", type: "New", rows: 20, pages: [1, 2] },
                { tag: "Top 5", type: "Top", rows: 5, pages: [1] },
            ]
        }
        function test_paging_to_the_end(data) {
            Gallery.setRows(data.type, data.rows)
            const page = createTemporaryObject(showcasePage, root, {
                showcaseController: Gallery.newController(), width: 1200, height: 300
            })
            page.tabRow.currentIndex = ["Hot", "Rising", "New", "Top"].indexOf(data.type)
            const view = tabView(page, data.type)
            tryVerify(() => view.list.loaded && !view.list.loading)
            for (let round = 0; round < 5; ++round) {
                scrollToEnd(view)
                tryVerify(() => !view.list.loading)
                view.grid.contentY = 0
            }
            compare(view.list.count, data.rows)
            compare(Gallery.pagesAsked(data.type), data.pages)
        }

        // A grid shorter than its view asks for more at once.
        function test_tall_window_fills_without_scrolling() {
            Gallery.setRows("Hot", 45)
            const view = createTemporaryObject(subPage, root, {
                type: "Hot", controller: Gallery.newController(), width: 1920, height: 1200
            })
            tryCompare(view.list, "count", 45, 10000)
            compare(Gallery.pagesAsked("Hot"), [1, 2, 3])
            compare(view.grid.contentY, 0)
        }

        function test_tabs_made_once_and_kept() {
            Gallery.setRows("Hot", 45)
            Gallery.setRows("Top", 5)
            const page = createTemporaryObject(showcasePage, root, {
                showcaseController: Gallery.newController(), width: 1200, height: 400
            })
            verify(tabView(page, "Top") === null, "not made before it is shown")
            const hot = tabView(page, "Hot")
            tryVerify(() => hot.list.loaded && !hot.list.loading)
            hot.grid.contentY = 100
            page.tabRow.currentIndex = 3
            const top = tabView(page, "Top")
            verify(top !== null)
            tryVerify(() => top.list.loaded)
            page.tabRow.currentIndex = 0
            compare(tabView(page, "Hot"), hot)
            compare(hot.grid.contentY, 100)
            compare(Gallery.pagesAsked("Hot"), [1])
            compare(Gallery.pagesAsked("Top"), [1])
            // a swipe switches too
            page.views.currentIndex = 2
            compare(page.tabRow.currentIndex, 2)
            verify(tabView(page, "New") !== null)
        }

        // The add button: one favourite "Showcase"/"#Prompt" of the item's JSON form, the
        // button gone, no detail page; an item that already is a favourite has none.
        function test_add_button() {
            Gallery.seedFavorite({ id: "Hot02", prompt: "earlier" }, "Showcase", "#Prompt", Gallery.now())
            Gallery.setRows("Hot", 3)
            const page = openGallery()
            const view = tabView(page, "Hot")
            tryCompare(view.list, "count", 3)
            const c = cells(view)
            const first = findChild(c[0], "addButton")
            verify(first.visible)
            verify(!findChild(c[1], "addButton").visible)
            compare(first.width, 32)
            compare(first.height, 32)
            compare(c[0].width - (first.x + first.width), 10)
            compare(c[0].height - (first.y + first.height), 10)

            mouseClick(first)
            compare(stack.depth, 1)
            verify(!first.visible)
            compare(view.list.get(0).isFav, true)
            const stored = Gallery.storedFavorites()
            compare(stored.length, 2)
            compare(stored[0].id, "Hot01")
            compare(stored[0].from, "Showcase")
            compare(stored[0].tag, "#Prompt")
            compare(Object.keys(stored[0].element).sort(), ["id", "isFav", "params", "prompt", "type", "url"])
            compare(stored[0].element.prompt, "A prompt for Hot01")
            compare(Gallery.toasts().length, 0)
        }

        function test_tile_opens_detail() {
            Gallery.setRows("Hot", 2)
            const page = openGallery()
            const view = tabView(page, "Hot")
            tryCompare(view.list, "count", 2)
            mouseClick(cells(view)[1], 20, 20)
            compare(stack.depth, 2)
            const detail = stack.currentItem
            compare(detail.objectName, "showcaseDetailPage")
            compare(detail.item.id, "Hot02")
            compare(detail.source, "Showcase")
            compare(detail.tag, "#Prompt")
        }

        // Views show only what the picture cache returned: other addresses stay empty.
        function test_pictures_only_through_the_cache_data() {
            return [
                { tag: "http", url: "", shown: true },
                { tag: "file", url: "file:///etc/hostname", shown: false },
                { tag: "qrc", url: "qrc:/Tolven/assets/images/ic_fav_n.png", shown: false },
                { tag: "data", url: "data:image/png;base64,iVBORw0KGgo=", shown: false },
                { tag: "relative", url: "img/240x180.png", shown: false },
            ]
        }
        function test_pictures_only_through_the_cache(data) {
            const url = data.url || Gallery.pictureUrl(64, 48)
            const image = createTemporaryObject(cachedImage, root, { url: url })
            if (data.shown) {
                tryVerify(() => image.ready)
                compare(image.pictureSize, Qt.size(64, 48))
                verify(String(image.shownSource).startsWith("file:"), image.shownSource)
                verify(String(image.shownSource) !== url)
            } else {
                tryVerify(() => image.failed)
                compare(String(image.shownSource), "")
                verify(!image.ready)
            }
        }

        // Opened without a StackView (as the side menu does), the gallery and its detail page
        // each take the whole window and close on their own.
        function test_pages_over_the_window() {
            Gallery.setRows("Hot", 2)
            const window = pageWindow.createObject(root, {
                pageComponent: showcasePage, pageProperties: { showcaseController: Gallery.newController() }
            })
            window.open()
            tryVerify(() => window.opened)
            const view = findChild(window.page, "showcaseSlot_Hot").item
            tryCompare(view.list, "count", 2)
            mouseClick(cells(view)[1], 20, 20)
            let detail = null
            tryVerify(() => (detail = findChild(Overlay.overlay, "showcaseDetailPage")) !== null)
            compare(detail.item.id, "Hot02")
            tryVerify(() => detail.Window.window !== null && detail.visible)
            mouseClick(findChild(detail, "closeButton"))
            tryVerify(() => findChild(Overlay.overlay, "showcaseDetailPage") === null)
            verify(window.visible)
            mouseClick(findChild(window.page, "closeButton"))
            tryVerify(() => findChild(Overlay.overlay, "showcasePage") === null)
        }

        function test_close_pops_the_page() {
            stack.push(placeholder, {}, StackView.Immediate)
            const page = openGallery()
            const closed = signalSpy.createObject(page, { target: page, signalName: "closed" })
            mouseClick(findChild(page, "closeButton"))
            compare(closed.count, 1)
            compare(stack.depth, 1)
        }
    }
}
