import QtQuick
import QtTest
import services
import ai_service
import widgets
import pages
import TolvenPagesTest

Item {
    id: root
    width: 1000
    height: 700

    Item {
        id: stage
        height: 700
    }

    Component {
        id: pageComponent
        DiscoverPage { parent: stage }
    }

    function row(group, key, title) {
        const r = { defaultTitle: title, emojiIcon: "🤖", describe: "About " + title,
                    serviceType: "chatGPT", helper: [] }
        if (key !== "")
            r.uniqueKey = key
        if (group !== undefined)
            r.group = group
        return r
    }

    TestCase {
        name: "Discover"
        when: windowShown

        function init() {
            PagesHarness.reset()
            I18n.locale = "en_US"
            verify(PagesHarness.signIn())
            stage.width = 900 + 32
        }

        function open(rows) {
            PagesHarness.setDiscoverRows(rows)
            const page = createTemporaryObject(pageComponent, root, { destroyOnClose: false })
            page.open()
            waitForRendering(stage)
            return page
        }

        function sections(page) {
            const list = findChild(page.contentItem, "discoverSections")
            const out = []
            for (let i = 0; i < list.count; ++i)
                out.push(list.itemAtIndex(i))
            return out
        }

        function cards(section) {
            const flow = findChild(section, "sectionCards")
            const out = []
            for (let i = 0; i < flow.children.length; ++i)
                if (flow.children[i].objectName === "discoverCard")
                    out.push(flow.children[i])
            return out
        }

        function test_groups_in_order_of_first_occurrence() {
            const page = open([row("A", "k1", "a1"), row("B", "k2", "b1"), row("A", "k3", "a2"),
                               row(undefined, "k4", "loose"), 7])
            const s = sections(page)
            compare(s.length, 3)
            compare(s.map(x => findChild(x, "sectionCaption").text), ["A", "B", ""])
            compare(cards(s[0]).map(c => c.title), ["a1", "a2"])
            compare(cards(s[1]).map(c => c.title), ["b1"])
            verify(!findChild(s[2], "sectionCaption").visible)
            compare(cards(s[2]).map(c => c.title), ["loose"])
            compare(cards(s[0])[0].emojiTitle, "🤖")
            compare(cards(s[0])[0].describe, "About a1")
            // The card is the configuration list's row.
            compare(findChild(cards(s[0])[0], "cellTitle").text, "a1")
            compare(findChild(cards(s[0])[0], "cellDescribe").text, "About a1")
        }

        function test_card_widths_data() {
            return [
                { tag: "W 900: three a line", w: 900, width: 280 + 28 / 3, perLine: 3 },
                { tag: "W 600: two", w: 600, width: 292, perLine: 2 },
                { tag: "W 296: one", w: 296, width: 296, perLine: 1 },
                { tag: "W 295: one, the whole width", w: 295, width: 295, perLine: 1 },
                { tag: "W 250: one", w: 250, width: 250, perLine: 1 },
            ]
        }

        function test_card_widths(data) {
            stage.width = data.w + 32
            const rows = []
            for (let i = 0; i < 4; ++i)
                rows.push(row("G", "k" + i, "t" + i))
            const page = open(rows)
            const c = cards(sections(page)[0])
            compare(c.length, 4)
            for (let i = 0; i < c.length; ++i)
                fuzzyCompare(c[i].width, data.width, 1e-9)
            // The first line holds perLine cards, and they reach the right edge exactly.
            const firstLine = c.filter(x => x.y === c[0].y)
            compare(firstLine.length, data.perLine)
            const lastOfLine = firstLine[firstLine.length - 1]
            fuzzyCompare(lastOfLine.x + lastOfLine.width, data.w, 1e-6)
            compare(c[0].mapToItem(page.contentItem, 0, 0).x, 16)
        }

        function test_captions_and_title_in_chinese() {
            I18n.locale = "zh_CN"
            const page = open([row("Popular", "k1", "p"), row("Mine", "k2", "m")])
            const s = sections(page)
            compare(findChild(s[0], "sectionCaption").text, "流行")
            compare(findChild(s[1], "sectionCaption").text, "Mine")
            compare(findChild(page.contentItem, "discoverTitle").text, I18n.lookup("Discover"))
            verify(I18n.lookup("Discover") !== "Discover")
        }

        function test_empty_list_shows_the_header_only() {
            const page = open([])
            compare(sections(page).length, 0)
            verify(findChild(page.contentItem, "discoverTitle").visible)
        }

        function test_tap_closes_then_opens_once() {
            const windows = Services.windows
            const page = open([row("A", "", "no key yet")])
            const card = cards(sections(page)[0])[0]
            let openWhenShown = null
            const watch = () => { if (openWhenShown === null) openWhenShown = page.visible }
            windows.chatWindowList.countChanged.connect(watch)
            const keysBefore = PagesHarness.storedKeys().length
            card.clicked()
            card.clicked() // a second tap before the page is gone: nothing more
            windows.chatWindowList.countChanged.disconnect(watch)
            compare(openWhenShown, false)
            compare(windows.chatWindowList.count, 1)
            compare(windows.currentWindow.controller.config.defaultTitle, "no key yet")
            compare(PagesHarness.storedKeys().length, keysBefore + 1)
        }

        function test_close_button() {
            const page = open([row("A", "k1", "a")])
            mouseClick(findChild(page.contentItem, "discoverClose"))
            verify(!page.visible)
            compare(Services.windows.chatWindowList.count, 0)
        }
    }
}
