import QtQuick
import QtTest
import services
import ai_service
import widgets
import pages
import TolvenPagesTest

Item {
    id: root
    width: 400
    height: 700

    Component {
        id: pickerComponent
        EmojiGridWidget {
            width: 400
            height: 600
        }
    }

    Component {
        id: slideComponent
        SlideOutWidget {
            width: 300
            height: 400
            duration: 100
            child: Rectangle {
                property int taps: 0
                objectName: "content"
                color: "white"
                TapHandler { onTapped: parent.taps++ }
            }
        }
    }

    TestCase {
        name: "EmojiPicker"
        when: windowShown

        function init() {
            PagesHarness.reset()
            I18n.locale = "en_US"
        }

        // Tiles on screen whose ring is drawn.
        function ringed(grid) {
            const out = []
            for (let i = 0; i < grid.count; ++i) {
                const cell = grid.itemAtIndex(i)
                if (cell && cell.tile.border.width > 0)
                    out.push(cell.emoji)
            }
            return out
        }

        function test_grid_of_five_square_tiles() {
            const picker = createTemporaryObject(pickerComponent, root)
            const grid = findChild(picker, "emojiGrid")
            compare(grid.count, 377)
            compare(grid.cellWidth, grid.cellHeight)
            compare(grid.cellWidth, Math.floor((400 - 2 * 16) / 5))
            compare(grid.itemAtIndex(0).emoji, "😀")
            grid.positionViewAtEnd()
            wait(0)
            // 75 full lines and a last one of two tiles: 76 lines.
            const last = grid.itemAtIndex(376), before = grid.itemAtIndex(375), fullEnd = grid.itemAtIndex(374)
            compare(last.emoji, "💼")
            compare(before.x, 0)
            compare(last.x, grid.cellWidth)
            compare(last.y, before.y)
            compare(fullEnd.x, 4 * grid.cellWidth)
            compare(before.y - fullEnd.y, grid.cellHeight)
            compare(Math.round(before.y / grid.cellHeight), 75)
        }

        function test_selection_mark_data() {
            return [
                { tag: "default emoji, entry 3", selected: "😄", marked: ["😄"] },
                { tag: "with a variation selector: not in the catalogue", selected: "☺️", marked: [] },
                { tag: "the catalogue's own Smiling Face", selected: "☺", marked: ["☺"] },
                { tag: "nothing selected", selected: "", marked: [] },
            ]
        }

        function test_selection_mark(data) {
            // Tall enough for every tile to be made.
            const picker = createTemporaryObject(pickerComponent, root, { selectedEmoji: data.selected, height: 8000 })
            const grid = findChild(picker, "emojiGrid")
            compare(ringed(grid), data.marked)
            if (data.marked.length) {
                const tile = grid.itemAtIndex(data.selected === "😄" ? 2 : 18).tile
                compare(tile.border.width, 1)
                compare(String(tile.border.color), "#3c89ff")
            }
        }

        // Joined emoji show without U+FE0F (Qt 6.4 splits them there); taps give the catalogue's text.
        function test_joined_emoji_shown_whole_data() {
            return [
                { tag: "joined with selectors", text: "\u{1F468}\u200D\u2764\uFE0F\u200D\u{1F468}",
                  shown: "\u{1F468}\u200D\u2764\u200D\u{1F468}" },
                { tag: "selector without a joiner", text: "\u270C\uFE0F", shown: "\u270C\uFE0F" },
                { tag: "joined without selectors", text: "\u{1F9D1}\u200D\u{1F4BC}", shown: "\u{1F9D1}\u200D\u{1F4BC}" },
                { tag: "empty", text: "", shown: "" },
            ]
        }
        function test_joined_emoji_shown_whole(data) {
            compare(Theme.emojiText(data.text), data.shown)
        }
        function test_joined_tile_selects_the_catalogue_text() {
            const picker = createTemporaryObject(pickerComponent, root)
            const selected = signalSpy.createObject(picker, { target: picker, signalName: "select" })
            const grid = findChild(picker, "emojiGrid")
            let cell = null
            for (let i = 0; i < grid.count && !cell; ++i) {
                grid.positionViewAtIndex(i, GridView.Contain)
                const c = grid.itemAtIndex(i)
                if (c && c.emoji.indexOf("\uFE0F\u200D") >= 0)
                    cell = c
            }
            verify(cell !== null, "a joined entry with a selector")
            waitForRendering(grid)
            compare(cell.tile.children[0].text, Theme.emojiText(cell.emoji))
            mouseClick(cell)
            compare(selected.signalArguments[0][0], cell.emoji)
        }

        function test_taps_only_call_back() {
            const picker = createTemporaryObject(pickerComponent, root, { selectedEmoji: "😄" })
            const selected = signalSpy.createObject(picker, { target: picker, signalName: "select" })
            const cancelled = signalSpy.createObject(picker, { target: picker, signalName: "cancel" })
            const grid = findChild(picker, "emojiGrid")
            mouseClick(grid.itemAtIndex(3))
            compare(selected.count, 1)
            compare(selected.signalArguments[0][0], "😁")
            mouseClick(findChild(picker, "emojiCancel"))
            compare(cancelled.count, 1)
            // The picker changes nothing itself.
            compare(picker.selectedEmoji, "😄")
            compare(ringed(grid), ["😄"])
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    TestCase {
        name: "SlideOutWidget"
        when: windowShown

        function init() { PagesHarness.reset() }

        function test_slide_runs_on_the_clock() {
            const panel = createTemporaryObject(slideComponent, root)
            const content = findChild(panel, "slideContent")
            verify(!panel.visible, "starts hidden")
            compare(content.y, 400)
            panel.slideIn()
            PagesHarness.advance(48)
            compare(content.y, 400 * (1 - 0.48))
            verify(!panel.isShown)
            panel.slideOut() // during the slide-in: ignored
            PagesHarness.advance(52)
            compare(content.y, 0)
            verify(panel.isShown)
            panel.slideIn() // already shown: nothing runs
            verify(!panel.slideState._animationController.isAnimating)
            panel.slideOut()
            PagesHarness.advance(50)
            panel.slideIn() // during the slide-out: ignored
            PagesHarness.advance(50)
            verify(!panel.isShown)
            verify(!panel.visible)
        }

        function test_taps_reach_the_content_where_drawn() {
            const panel = createTemporaryObject(slideComponent, root)
            const content = findChild(panel, "content")
            panel.slideIn()
            PagesHarness.advance(50) // half way: the content's top edge at 200
            mouseClick(panel, 150, 100)
            compare(content.taps, 0)
            mouseClick(panel, 150, 300)
            compare(content.taps, 1)
        }
    }
}
