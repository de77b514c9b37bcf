import QtQuick
import QtQuick.Controls
import QtTest
import services
import ai_service
import widgets
import window_freamwork
import TolvenTest

// The workspace on the real window controller and configuration list: side menu, chat
// window, input area and right side panel.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: workspace
        AppWindowFreamwork {}
    }

    // The chat view, counting the views made.
    property int viewsMade: 0
    Component {
        id: countedChatView
        SingleChatWindowView {
            Component.onCompleted: ++root.viewsMade
        }
    }

    function config(key, extra) {
        const c = { "uniqueKey": key, "defaultTitle": "Chat " + key, "emojiIcon": "🙂", "describe": "", "serviceType": "chatGPT" }
        for (const k in extra)
            c[k] = extra[k]
        return c
    }

    TestCase {
        id: tc
        name: "Workspace"
        when: windowShown

        property var frame: null

        function init() {
            Harness.reset()
            I18n.locale = "en_US"
        }

        // Pages a failed test left open would sit over the next test's workspace.
        function cleanup() {
            for (const name of ["pageWindow", "settingPage", "discoverPage"]) {
                for (let i = 0; i < 5; ++i) {
                    const left = findChild(Overlay.overlay, name)
                    if (left === null)
                        break
                    left.close()
                    left.destroy()
                    wait(0)
                }
            }
        }

        function start(configs, popular) {
            verify(Harness.signInUser(configs, popular || []))
            frame = createTemporaryObject(workspace, root, { width: 1200, height: 800 })
            return frame
        }

        function controller() { return frame.windowController }
        function chatView() { return findChild(frame, "singleChatWindowView") }
        function input() { return findChild(chatView(), "inputWidget") }
        function field() { return findChild(chatView(), "inputField") }
        function menuRow(key) { return findChild(frame, "historyRow_" + key) }

        function waitChat(key) {
            tryVerify(() => chatView() !== null && chatView().window !== null && chatView().window.key === key)
            waitForRendering(chatView())
            return chatView()
        }

        function messageTexts(view) {
            const list = findChild(view, "messageList")
            const out = []
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (!item) { out.push("?"); continue }
                out.push(item.tips !== undefined ? "tips"
                       : item.objectName === "restartSeparator" ? "sep" : item.content)
            }
            return out
        }

        // ---------------------------------------------------------------- side menu

        function test_side_menu_rows() {
            start([config("Pin1", { "defaultTitle": "Pinned" }), config("a", { "describe": "x" }), config("b", { "describe": "xy" })],
                  [{ "defaultTitle": "Poet", "emojiIcon": "📜", "describe": "Writes verse", "uniqueKey": "tplPoet" }])
            const c = controller()
            compare(c.chatWindowList.count, 1) // desktop start: the first configuration
            tryVerify(() => menuRow("Pin1") !== null && menuRow("Pin1").isSelected)
            verify(!menuRow("a").isSelected)

            // One description character is not shown; two are.
            verify(!menuRow("a").hasDescribe)
            verify(menuRow("b").hasDescribe)
            verify(findChild(menuRow("b"), "cellDescribe").visible)

            // Selection follows the current window.
            mouseClick(menuRow("b"))
            compare(c.currentWindow.key, "b")
            tryVerify(() => menuRow("b").isSelected && !menuRow("Pin1").isSelected)
            c.currentIndex = 0
            tryVerify(() => menuRow("Pin1").isSelected && !menuRow("b").isSelected)

            // Pinned rows: a pin that does nothing, no swipe.
            const pin = menuRow("Pin1")
            verify(!pin.canDismiss)
            mouseMove(pin, pin.width / 2, pin.height / 2)
            tryVerify(() => findChild(pin, "pinIcon").visible)
            mouseClick(findChild(pin, "tailButton"))
            verify(menuRow("Pin1") !== null)
            mouseDrag(pin, pin.width - 5, pin.height / 2, -pin.width, 0)
            wait(50)
            verify(menuRow("Pin1") !== null)

            // The bin deletes at once, closing the window.
            const a = menuRow("a")
            mouseMove(a, a.width / 2, a.height / 2)
            tryVerify(() => findChild(a, "binIcon") !== null && findChild(a, "binIcon").visible)
            mouseClick(findChild(a, "tailButton"))
            tryVerify(() => menuRow("a") === null)
            compare(Services.chatHistory.configList.count, 2)

            // A swipe from right to left deletes too.
            const b = menuRow("b")
            b.swipe.open(SwipeDelegate.Right)
            tryVerify(() => menuRow("b") === null)
            compare(Services.chatHistory.configList.count, 1)
            compare(c.indexOfConfig("b"), -1)

            // A template row: no tail, no swipe, never selected; a tap opens a new chat from it.
            const tpl = findChild(frame, "templateRow_0")
            verify(!tpl.hasTail && !tpl.canDismiss && !tpl.isSelected)
            compare(findChild(tpl, "cellTitle").text, "Poet")
            compare(findChild(tpl, "cellEmoji").text, "📜")
            mouseClick(tpl)
            compare(c.currentWindow.key, "tplPoet")
            verify(!tpl.isSelected)
            tryVerify(() => menuRow("tplPoet") !== null && menuRow("tplPoet").isSelected)
        }

        // ---------------------------------------------------------------- pages of the tab row

        // The page a tab opened, found over the whole window; null once it has gone.
        function overlayPage(name) { return findChild(Overlay.overlay, name) }

        // Each tab opens its page over the workspace; closing it leaves the workspace alone.
        function test_tab_pages_data() {
            return [
                { tag: "Discover", tab: "tabDiscover", page: "discoverPage", title: "discoverTitle", text: "Discover", close: "discoverClose" },
                { tag: "Showcase", tab: "tabShowcase", page: "showcasePage", title: "pageTitle", text: "Showcase", close: "closeButton" },
                { tag: "More", tab: "tabMore", page: "settingPage", title: "", text: "", close: "settingCornerTap" },
            ]
        }
        function test_tab_pages(data) {
            start([config("w")])
            waitChat("w")
            mouseClick(findChild(frame, data.tab))
            let page = null
            tryVerify(() => (page = overlayPage(data.page)) !== null && page.visible)
            if (data.title)
                compare(findChild(page, data.title).text, data.text)
            const close = findChild(page, data.close)
            tryVerify(() => close.visible && close.width > 0)
            mouseClick(close)
            tryVerify(() => overlayPage(data.page) === null)
            verify(chatView().visible)
            compare(controller().currentWindow.key, "w")
        }

        // A page still open when the workspace goes (a sign-out, an expired session) goes too.
        function test_pages_go_with_the_workspace_data() {
            return [
                { tag: "Discover", tab: "tabDiscover", page: "discoverPage" },
                { tag: "Showcase", tab: "tabShowcase", page: "showcasePage" },
                { tag: "More", tab: "tabMore", page: "settingPage" },
                { tag: "My Favorites over More", tab: "tabMore", page: "favoritePage", favorites: true },
            ]
        }
        function test_pages_go_with_the_workspace(data) {
            start([config("g")])
            waitChat("g")
            mouseClick(findChild(frame, data.tab))
            if (data.favorites) {
                let panel = null
                tryVerify(() => (panel = overlayPage("settingPage")) !== null && panel.opened)
                panel.favoritePageRequested()
            }
            tryVerify(() => overlayPage(data.page) !== null)
            frame.destroy()
            tryVerify(() => overlayPage(data.page) === null)
            tryVerify(() => overlayPage("settingPage") === null)
        }

        // The gallery opens on "Hot" with a controller of its own that goes with the page;
        // the next opening starts again with a new one.
        property ShowcaseController heldController: null
        function test_showcase_tab() {
            start([config("s")])
            waitChat("s")
            mouseClick(findChild(frame, "tabShowcase"))
            let page = null
            tryVerify(() => (page = overlayPage("showcasePage")) !== null)
            verify(page.showcaseController !== null)
            heldController = page.showcaseController
            compare(page.tabRow.currentIndex, 0)
            verify(findChild(page, "showcaseTab_Hot").checked)
            verify(findChild(page, "showcaseSlot_Hot").item !== null)
            compare(findChild(page, "showcaseSlot_Top").item, null) // made when first shown
            compare(page.width, frame.width)
            compare(page.height, frame.height)

            mouseClick(findChild(page, "closeButton"))
            tryVerify(() => overlayPage("showcasePage") === null)
            tryCompare(tc, "heldController", null)

            mouseClick(findChild(frame, "tabShowcase"))
            tryVerify(() => (page = overlayPage("showcasePage")) !== null)
            verify(page.showcaseController !== null)
            mouseClick(findChild(page, "closeButton"))
            tryVerify(() => overlayPage("showcasePage") === null)
        }

        // "My Favorites" in the settings panel shows the store's favourites over the panel;
        // a row opens its detail page, and closing each page goes back one step.
        function test_favorites_from_settings() {
            start([config("f")])
            waitChat("f")
            const favorites = Services.favorites
            favorites.addFav({ "id": "t1", "prompt": "first words" }, "Chat f", "#Prompt")
            favorites.addFav({ "id": "t2", "prompt": "second words" }, "Chat f", "#Reply")
            mouseClick(findChild(frame, "tabMore"))
            let panel = null
            tryVerify(() => (panel = overlayPage("settingPage")) !== null && panel.opened)
            const row = findChild(panel, "favoritesRow")
            compare(row.subtitle, "2")
            const body = findChild(panel, "settingBody")
            body.contentY = Math.min(row.mapToItem(body.contentItem, 0, 0).y, body.contentHeight - body.height)
            waitForRendering(body)
            mouseClick(row)

            let list = null
            tryVerify(() => (list = overlayPage("favoritePage")) !== null && list.visible)
            compare(findChild(list, "pageTitle").text, "My Favorites")
            const rows = list.list
            tryCompare(rows, "count", 2)
            waitForRendering(rows)
            // Newest first.
            compare(findChild(rows.itemAtIndex(0), "favContent").text, "second words")
            compare(findChild(rows.itemAtIndex(1), "favContent").text, "first words")
            verify(panel.visible)

            mouseClick(rows.itemAtIndex(1))
            let detail = null
            tryVerify(() => (detail = overlayPage("gptFavDetail")) !== null && detail.visible)
            compare(findChild(detail, "favDetailText").text, "first words")
            mouseClick(findChild(detail, "closeButton"))
            tryVerify(() => overlayPage("gptFavDetail") === null)

            mouseClick(findChild(list, "closeButton"))
            tryVerify(() => overlayPage("favoritePage") === null)
            verify(panel.opened)
            mouseClick(findChild(panel, "settingCornerTap"))
            tryVerify(() => overlayPage("settingPage") === null)
            verify(chatView().visible)
        }

        // ---------------------------------------------------------------- chat window

        function test_list_shape_data() {
            return [
                { tag: "tips, no archive", tips: "Ask", prompt: "hello", hidden: false, sessions: 0, expected: ["tips", "hello"] },
                { tag: "two archived sessions", tips: "", prompt: "hello", hidden: false, sessions: 2, expected: ["hello", "sep", "hello", "sep", "hello"] },
                { tag: "two empty archived sessions", tips: "", prompt: "", hidden: false, sessions: 2, expected: ["sep", "sep"] },
                { tag: "hidden first prompt", tips: "", prompt: "secret", hidden: true, sessions: 1, expected: ["sep"] },
            ]
        }

        function test_list_shape(data) {
            start([config("s", { "tips": data.tips, "prompt": data.prompt, "hideFirstPrompt": data.hidden })])
            const view = waitChat("s")
            // Each "New Chat" archives the session; the new one gets the first prompt again.
            for (let i = 0; i < data.sessions; ++i)
                view.window.newChat()
            tryCompare(findChild(view, "messageList"), "count", data.expected.length)
            tryVerify(() => JSON.stringify(messageTexts(view)) === JSON.stringify(data.expected), 3000)
            compare(messageTexts(view), data.expected)
        }

        function test_action_bar_and_edit() {
            start([config("e", { "genImage": true })])
            const view = waitChat("e")
            const w = view.window
            for (const t of ["A", "B"]) {
                w.userEdited(t)
                w.send()
                Harness.advance(1000)
            }
            const list = findChild(view, "messageList")
            tryCompare(list, "count", 2)
            tryVerify(() => list.itemAtIndex(1) !== null)
            const a = list.itemAtIndex(0)
            const b = list.itemAtIndex(1)
            const tap = m => mouseClick(findChild(m, "bubble"))
            tap(a); verify(a.popShown && !b.popShown)
            tap(b); verify(!a.popShown && !b.popShown)   // only closes A's bar
            tap(b); verify(b.popShown && !a.popShown)
            tap(a); verify(!a.popShown && !b.popShown)

            // A tap on an empty part of the list closes the open bar; the next tap opens one.
            tap(a); verify(a.popShown)
            wait(0) // the tap's own event has ended
            mouseClick(list, list.width / 2, list.height - 10)
            wait(0)
            verify(!a.popShown)
            tap(b); verify(b.popShown)
            mouseClick(findChild(b, "bubble"))
            verify(!b.popShown)

            // A release over the list, a tap on a message included, or a drag over it takes
            // the focus from the input field.
            for (const press of ["empty", "message", "drag"]) {
                field().forceActiveFocus()
                verify(field().activeFocus)
                if (press === "empty") {
                    mouseClick(list, list.width / 2, list.height - 10)
                } else if (press === "message") {
                    tap(a)
                    tap(a)
                } else {
                    mousePress(list, list.width / 2, list.height - 60)
                    mouseMove(list, list.width / 2, list.height - 30)
                    mouseMove(list, list.width / 2, list.height - 10)
                    verify(!field().activeFocus, "a drag")
                    mouseRelease(list, list.width / 2, list.height - 10)
                }
                verify(!field().activeFocus, press)
            }

            // "Edit" appends to what the field holds and focuses it.
            tap(a)
            field().text = "x "
            mouseClick(findChild(a, "editItem"))
            compare(w.inputText, "x A")
            compare(w.controller.sendMessages, "x A")
            tryVerify(() => field().activeFocus)
        }

        function test_following_the_end() {
            start([config("f", { "genImage": true })])
            const view = waitChat("f")
            const w = view.window
            for (let i = 0; i < 30; ++i) {
                w.userEdited("line " + i + "\n".repeat(3) + "end")
                w.send()
                Harness.advance(1000)
            }
            const list = findChild(view, "messageList")
            tryVerify(() => list.contentHeight > 2 * list.height && Math.abs(view.distanceToEnd) <= 1)
            verify(view.canAutoScroll)
            mouseWheel(list, list.width / 2, list.height / 2, 0, 240) // the user scrolls up
            tryVerify(() => !list.moving)
            verify(view.distanceToEnd > 20)
            verify(!view.canAutoScroll)
            w.controller.newChat() // rows change: no jump while not following
            waitForRendering(list)
            verify(view.distanceToEnd > 20)
            w.userEdited("more")
            field().forceActiveFocus()
            keyClick(Qt.Key_Return) // a send resumes following
            verify(view.canAutoScroll)
            tryVerify(() => Math.abs(view.distanceToEnd) <= 1)
        }

        // A long chat opens at its end: the first frame that shows its rows shows the end,
        // with no frames at other places before it.
        // One view per window shown: the window made current at start is shown once.
        function test_one_view_per_window_shown() {
            root.viewsMade = 0
            verify(Harness.signInUser([config("v1"), config("v2")], []))
            frame = createTemporaryObject(workspace, root, { width: 1200, height: 800, chatWindowPage: countedChatView })
            waitChat("v1")
            compare(root.viewsMade, 1)
            controller().switchChat(Services.chatHistory.configList.get(1))
            waitChat("v2")
            compare(root.viewsMade, 2)
        }

        function test_long_chat_opens_at_its_end() {
            start([config("o", { "genImage": true }), config("p")])
            let view = waitChat("o")
            for (let i = 0; i < 40; ++i) {
                view.window.userEdited("line " + i + "\n".repeat(3) + "end")
                view.window.send()
                Harness.advance(1000)
            }
            controller().switchChat(Services.chatHistory.configList.get(1))
            waitChat("p")
            const shown = []
            const record = () => {
                const v = chatView()
                const list = v ? findChild(v, "messageList") : null
                if (v && v.window && v.window.key === "o" && list && list.count > 0)
                    shown.push(Math.round(v.distanceToEnd))
            }
            const window = root.Window.window
            window.frameSwapped.connect(record)
            controller().currentIndex = 0
            view = waitChat("o")
            tryVerify(() => shown.length >= 1)
            wait(300) // any later frames
            window.frameSwapped.disconnect(record)
            const list = findChild(view, "messageList")
            verify(list.contentHeight > 3 * list.height, list.contentHeight)
            compare(shown.filter(distance => distance !== 0), []) // each frame shown at the end
        }

        function test_switching_keeps_text_drops_images() {
            start([config("m", { "genImage": true, "serviceType": "midJourney" }), config("n")])
            let view = waitChat("m")
            Harness.pickPictures(true)
            mouseClick(findChild(view, "pickImageButton"))
            tryCompare(input().inputState, "imageCount", 1)
            tryVerify(() => findChild(view, "pickedImage_0") !== null)
            view.window.userEdited("keep me")
            controller().switchChat(Services.chatHistory.configList.get(1))
            waitChat("n")
            controller().currentIndex = 0
            view = waitChat("m")
            compare(field().text, "keep me")
            compare(input().inputState.imageCount, 0)
            verify(findChild(view, "pickedImage_0") === null)
        }

        // ---------------------------------------------------------------- input area

        function test_enter_keys_data() {
            return [
                { tag: "empty Enter", text: "", start: 0, end: 0, shift: false, sends: 0, expected: "" },
                { tag: "Enter sends", text: "hi", start: 2, end: 2, shift: false, sends: 1, expected: "" },
                { tag: "Shift+Enter at the caret", text: "abcd", start: 2, end: 2, shift: true, sends: 0, expected: "ab\ncd", cursor: 3 },
                { tag: "Shift+Enter with bc selected", text: "abcd", start: 1, end: 3, shift: true, sends: 0, expected: "a\nbcd", cursor: 2 },
                { tag: "Shift+keypad Enter", text: "ab", start: 2, end: 2, shift: true, keypad: true, sends: 0, expected: "ab\n", cursor: 3 },
            ]
        }

        function test_enter_keys(data) {
            start([config("k", { "genImage": true })])
            const view = waitChat("k")
            const f = field()
            f.text = data.text
            f.forceActiveFocus()
            f.select(data.start, data.end)
            keyClick(data.keypad ? Qt.Key_Enter : Qt.Key_Return, data.shift ? Qt.ShiftModifier : Qt.NoModifier)
            compare(f.text, data.expected)
            compare(view.window.inputText, data.expected)
            compare(view.window.controller.sendMessages, data.expected)
            compare(view.window.controller.message.count > 0, data.sends > 0)
            verify(f.activeFocus)
            if (data.cursor !== undefined) {
                compare(f.cursorPosition, data.cursor)
                compare(f.selectedText, "")
            }
        }

        function test_second_enter_within_a_second() {
            start([config("t", { "genImage": true })])
            const view = waitChat("t")
            const w = view.window
            field().forceActiveFocus()
            w.userEdited("one")
            keyClick(Qt.Key_Return)
            verify(w.isSending)
            verify(findChild(view, "sendingSpinner").visible)
            verify(!findChild(view, "sendButton").visible)
            field().text = "two"
            keyClick(Qt.Key_Return)
            compare(field().text, "two") // ignored
            Harness.advance(999)
            verify(w.isSending)
            Harness.advance(1)
            verify(!w.isSending)
            keyClick(Qt.Key_Return)
            compare(field().text, "")
            const users = []
            for (let i = 0; i < w.controller.message.count; ++i)
                if (w.controller.message.get(i).role === "user")
                    users.push(w.controller.message.get(i).content)
            compare(users, ["one", "two"])
        }

        function test_buttons_by_configuration_data() {
            return [
                { tag: "text chat", extra: {}, panel: false, translate: true, plus: false },
                { tag: "text chat with phrases", extra: { "helper": [{ "title": "t", "list": [] }] }, panel: true, translate: true, plus: false },
                { tag: "image chat", extra: { "serviceType": "midJourney", "genImage": true }, panel: false, translate: false, plus: true },
            ]
        }

        function test_buttons_by_configuration(data) {
            start([config("c", data.extra)])
            const view = waitChat("c")
            verify(findChild(view, "cancelButton").visible)
            verify(findChild(view, "newChatButton").visible)
            compare(findChild(view, "panelButton").visible, data.panel)
            compare(findChild(view, "translateButton").visible, data.translate)
            compare(findChild(view, "pickImageButton").visible, data.plus)
        }

        function test_fifth_pick_opens_no_picker() {
            start([config("p", { "serviceType": "midJourney", "genImage": true })])
            const view = waitChat("p")
            Harness.pickPictures(true)
            const before = Harness.pickerOpenings()
            for (let i = 1; i <= 4; ++i) {
                mouseClick(findChild(view, "pickImageButton"))
                tryCompare(input().inputState, "imageCount", i)
            }
            mouseClick(findChild(view, "pickImageButton"))
            wait(50)
            compare(input().inputState.imageCount, 4)
            compare(Harness.pickerOpenings() - before, 4)
            compare(Harness.toasts(), [{ kind: "info", text: "Choose a maximum of 4 images." }])
            tryVerify(() => findChild(view, "pickedImage_3") !== null)
            mouseClick(findChild(findChild(view, "pickedImage_1"), "deleteBadge"))
            compare(input().inputState.imageCount, 3)
        }

        function test_panel_button() {
            start([config("h", { "helper": [{ "title": "t", "list": [] }] })])
            const view = waitChat("h")
            field().forceActiveFocus()
            verify(!controller().showRightSide)
            mouseClick(findChild(view, "panelButton"))
            verify(!field().activeFocus)
            verify(!controller().showRightSide)
            Harness.advance(199)
            verify(!controller().showRightSide)
            Harness.advance(1)
            verify(controller().showRightSide)

            // Two presses within 200 ms: each toggles, 200 ms after itself.
            mouseClick(findChild(view, "panelButton"))
            Harness.advance(100)
            mouseClick(findChild(view, "panelButton"))
            Harness.advance(100)
            verify(!controller().showRightSide)
            Harness.advance(100)
            verify(controller().showRightSide)
        }

        function test_translate_and_cancel_mends() {
            start([config("m", { "serviceType": "midJourney", "genImage": true }), config("x")])
            let view = waitChat("m")
            // Image chats: "Cancel" does nothing.
            mouseClick(findChild(view, "cancelButton"))
            compare(view.window.controller.message.count, 0)

            controller().switchChat(Services.chatHistory.configList.get(1))
            view = waitChat("x")
            const bar = findChild(view, "translateBar")
            field().text = "a"
            mouseClick(findChild(view, "translateButton"))
            verify(bar.visible)
            verify(findChild(bar, "translateSpinner").visible)
            // Nothing translated: "Replace" leaves the field as it is.
            mouseClick(findChild(bar, "replaceButton"))
            compare(field().text, "a")
            mouseClick(findChild(view, "translateButton"))
            verify(!bar.visible)
            // Typing hides the bar.
            mouseClick(findChild(view, "translateButton"))
            verify(bar.visible)
            // A long translation is there whole; past four lines it scrolls.
            const text = findChild(bar, "translateText")
            text.text = "A translated line that wraps across the bar. ".repeat(20)
            waitForRendering(bar)
            verify(!text.truncated)
            verify(text.lineCount > 4)
            const scroll = findChild(bar, "translateScroll")
            verify(scroll.height < text.height)
            verify(scroll.interactive)
            scroll.contentY = scroll.contentHeight - scroll.height
            verify(scroll.contentY > 0)
            field().text = "ab"
            verify(!bar.visible)
        }

        // ---------------------------------------------------------------- right panel

        // A chip of the "Editor" tab lands at the base of the user's selection in the field,
        // which then has a collapsed cursor after it and the focus.
        function test_phrase_into_the_field_data() {
            return [
                { tag: "no cursor yet", text: "ab", focus: false, expected: "ab x ", cursor: 5 },
                { tag: "caret", text: "abcd", start: 2, end: 2, expected: "ab x cd", cursor: 5 },
                { tag: "selected forwards", text: "abcd", start: 1, end: 3, expected: "a x bcd", cursor: 4 },
                { tag: "selected backwards", text: "abcd", start: 3, end: 1, expected: "abc x d", cursor: 6 },
            ]
        }

        function test_phrase_into_the_field(data) {
            start([config("p", { "helper": [{ "type": "phrase", "title": "t", "keywords": [{ "keywordName": "X", "keyword": "x" }] }] })])
            const view = waitChat("p")
            mouseClick(findChild(chatView(), "moreButton"))
            let panel = null
            tryVerify(() => (panel = findChild(frame, "rightSidePage")) !== null)
            const phrases = findChild(panel, "phraseEditorPage")
            const f = field()
            view.window.userEdited(data.text)
            compare(view.window.selectionBase, -1)
            if (data.focus !== false) {
                f.forceActiveFocus()
                if (data.start < data.end)
                    f.select(data.start, data.end)
                else {
                    f.cursorPosition = data.start
                    f.moveCursorSelection(data.end, TextEdit.SelectCharacters)
                }
                compare(view.window.selectionBase, data.start)
                f.focus = false
            }
            phrases.onTap("x")
            compare(f.text, data.expected)
            compare(view.window.controller.sendMessages, data.expected)
            compare(f.cursorPosition, data.cursor)
            compare(f.selectedText, "")
            compare(view.window.selectionBase, data.cursor)
            verify(f.activeFocus)
        }

        // Only a shown configuration editor takes the focus, and only when no input holds it;
        // keys typed after opening the panel go where the focus was.
        function test_editor_focus_data() {
            const phrases = { "helper": [{ "title": "t", "list": [] }] }
            return [
                { tag: "phrases first, chat input focused", extra: phrases, inputFocused: true, titleFocused: false },
                { tag: "phrases first, nothing focused", extra: phrases, inputFocused: false, titleFocused: false },
                { tag: "editor first, chat input focused", extra: {}, inputFocused: true, titleFocused: false },
                { tag: "editor first, nothing focused", extra: {}, inputFocused: false, titleFocused: true },
            ]
        }

        function test_editor_focus(data) {
            start([config("f", data.extra), config("g", data.extra)])
            waitChat("f")
            if (data.inputFocused)
                field().forceActiveFocus()
            else
                root.forceActiveFocus()
            mouseClick(findChild(chatView(), "moreButton"))
            let panel = null
            tryVerify(() => (panel = findChild(frame, "rightSidePage")) !== null)
            let editor = null
            tryVerify(() => (editor = findChild(panel, "editConfigPage")) !== null)
            waitForRendering(panel)
            const title = findChild(editor, "titleField")
            compare(title.activeFocus, data.titleFocused)
            compare(field().activeFocus, data.inputFocused)
            keyClick(Qt.Key_X)
            compare(title.text.length, "Chat f".length + (data.titleFocused ? 1 : 0))
            compare(editor.editState.isEdited, data.titleFocused)
            compare(field().text, data.inputFocused ? "x" : "")
            if (data.extra.helper === undefined)
                return

            // Another chat with the panel open: its hidden editor takes nothing either, until
            // it is first shown with no input holding the focus.
            controller().switchChat(Services.chatHistory.configList.get(1))
            waitChat("g")
            tryVerify(() => findChild(frame, "rightSidePage") !== null && findChild(frame, "rightSidePage") !== panel)
            panel = findChild(frame, "rightSidePage")
            tryVerify(() => (editor = findChild(panel, "editConfigPage")) !== null)
            waitForRendering(panel)
            verify(!findChild(editor, "titleField").activeFocus)
            root.forceActiveFocus()
            mouseClick(findChild(panel, "tab_Config"))
            tryVerify(() => findChild(editor, "titleField").activeFocus)
        }

        function test_right_panel() {
            start([config("r1", { "helper": [{ "title": "t", "list": [] }] }), config("r2")])
            waitChat("r1")
            mouseClick(findChild(chatView(), "moreButton"))
            verify(controller().showRightSide)
            let panel = null
            tryVerify(() => (panel = findChild(frame, "rightSidePage")) !== null)
            compare(panel.width, 280)
            compare(panel.tabKeys, ["Editor", "Config"])
            compare(panel.selectedTab, 0)
            waitForRendering(panel)

            // The pages are kept across tab switches: the phrase panel shows this window's
            // entries, a title typed into the editor survives.
            const editor = findChild(panel, "panelPage_Editor")
            const configPage = findChild(panel, "panelPage_Config")
            const phrases = findChild(panel, "phraseEditorPage")
            compare(phrases.window, panel.window)
            mouseClick(findChild(panel, "tab_Config"))
            compare(panel.selectedTab, 1)
            verify(configPage.visible && !editor.visible)
            const title = findChild(configPage, "titleField")
            title.text = "cfg"
            mouseClick(findChild(panel, "tab_Editor"))
            compare(findChild(panel, "phraseEditorPage"), phrases)
            compare(findChild(configPage, "titleField"), title)
            compare(title.text, "cfg")

            // A resize keeps the panel.
            frame.width = 1300
            wait(0)
            compare(findChild(frame, "rightSidePage"), panel)

            // Another window: a new panel on its first tab, with its own tabs.
            controller().switchChat(Services.chatHistory.configList.get(1))
            tryVerify(() => findChild(frame, "rightSidePage") !== null && findChild(frame, "rightSidePage") !== panel)
            panel = findChild(frame, "rightSidePage")
            compare(panel.tabKeys, ["Config"])
            compare(panel.selectedTab, 0)
        }
    }
}
