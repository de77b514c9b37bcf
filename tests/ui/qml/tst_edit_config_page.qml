import QtQuick
import QtTest
import services
import ai_service
import widgets
import pages
import TolvenTest

Item {
    id: root
    width: 420
    height: 760

    Component { id: editor; EditConfigPage { anchors.fill: parent } }
    // The editor below a header, as in the side panel: shorter than the window.
    Component { id: editorBelowHeader; EditConfigPage { y: 50; width: root.width; height: root.height - 50 } }

    TestCase {
        name: "EditConfigPage"
        when: windowShown

        function init() {
            Harness.reset()
            I18n.locale = "en_US"
        }

        function config(hideFirstPrompt, parameters) {
            return { "uniqueKey": "k1", "defaultTitle": "Chat", "emojiIcon": "😄", "describe": "About",
                     "prompt": "Be brief", "defaultSendMessageCount": 4, "hideFirstPrompt": hideFirstPrompt,
                     "serviceType": "chatGPT", "parameterlist": parameters === undefined ? { "temperature": 0.7 } : parameters }
        }

        function open(image, hideFirstPrompt, parameters) {
            const controller = Harness.makeController(config(hideFirstPrompt, parameters), image)
            verify(controller !== null)
            const page = createTemporaryObject(editor, root, { controller: controller })
            waitForRendering(page)
            return page
        }

        function shownCells(page) {
            const keys = ["emojiIcon", "defaultTitle", "describe", "prompt", "defaultSendMessageCount", "parameterlist"]
            return keys.filter(k => findChild(page, "cell_" + k).visible)
        }

        // Types text in place of the field's; returns the toasts of the last keystroke alone.
        function typeInto(field, text) {
            mouseClick(field)
            field.selectAll()
            let before = Harness.toasts().length
            keyClick(Qt.Key_Delete)
            for (const ch of text) {
                before = Harness.toasts().length
                keyClick(ch)
            }
            return Harness.toasts().slice(before)
        }

        // Clicks a control that may have just been shown, once its layout has placed it.
        function press(page, name) {
            const control = findChild(page, name)
            tryVerify(() => control.visible && control.width > 0 && !isPolishScheduled(control.parent))
            waitForRendering(page)
            mouseClick(control)
        }

        // The emoji picker is 0.7 of the window's height, whatever the editor's.
        function test_emoji_picker_height() {
            const controller = Harness.makeController(config(false), false)
            const page = createTemporaryObject(editorBelowHeader, root, { controller: controller })
            waitForRendering(page)
            compare(findChild(page, "emojiPicker").height, root.height * 0.7)
        }

        function test_cells_data() {
            return [
                { tag: "text chat", image: false, hide: false,
                  cells: ["emojiIcon", "defaultTitle", "describe", "prompt", "defaultSendMessageCount", "parameterlist"] },
                { tag: "text chat, first prompt hidden", image: false, hide: true,
                  cells: ["emojiIcon", "defaultTitle", "describe", "defaultSendMessageCount"] },
                { tag: "image chat", image: true, hide: false, cells: ["emojiIcon", "defaultTitle", "describe"] },
            ]
        }

        function test_cells(data) {
            const page = open(data.image, data.hide)
            compare(shownCells(page), data.cells)
            // Titles are the keys, looked up (English has no entries for them).
            compare(findChild(findChild(page, "cell_defaultTitle"), "cellTitle").text, "defaultTitle")
            verify(findChild(page, "titleField").activeFocus, "the title takes the focus")
            verify(!findChild(page, "editBar").visible)
            if (!data.image && !data.hide)
                compare(findChild(page, "parameterText").text, "{temperature: 0.7}")
        }

        function test_count_typing_data() {
            return [
                { tag: "a letter", text: "x", error: true, bar: false },
                { tag: "empty", text: "", error: true, bar: false },
                { tag: "negative", text: "-3", error: false, bar: true },
                { tag: "overflowing (the digits before it were accepted)", text: "9223372036854775808", error: true, bar: true },
                { tag: "same as before", text: "4", error: false, bar: false },
            ]
        }

        function test_count_typing(data) {
            const page = open(false, false)
            const last = typeInto(findChild(page, "countField"), data.text)
            compare(last.map(t => t.kind + ":" + t.text),
                    data.error ? ["error:History Message Count must Integer"] : [])
            compare(findChild(page, "editBar").visible, data.bar)
            // Typing saves nothing, so no "Saved".
            compare(Harness.toasts().filter(t => t.kind === "success").length, 0)
        }

        function test_save_and_cancel() {
            const page = open(false, false)
            typeInto(findChild(page, "titleField"), "Renamed")
            verify(findChild(page, "editBar").visible)
            // A bad count makes Save write nothing.
            typeInto(findChild(page, "countField"), "x")
            press(page, "saveButton")
            compare(page.config.defaultTitle, "Chat")
            verify(findChild(page, "editBar").visible)
            typeInto(findChild(page, "countField"), "6")
            press(page, "saveButton")
            compare(page.config.defaultTitle, "Renamed")
            compare(page.config.defaultSendMessageCount, 6)
            compare(page.controller.windowTitle, "Renamed")
            verify(!findChild(page, "editBar").visible)
            // A pick of the same emoji counts as a change; Cancel brings the live one back.
            page.controller.windowEmoji // read
            press(page, "emojiField")
            const panel = findChild(page, "emojiPanel")
            Harness.advance(Theme.emojiPanelMs - 1)
            verify(!panel.isShown)
            Harness.advance(1)
            verify(panel.isShown)
            panel.select("😄")
            verify(findChild(page, "editBar").visible)
            Harness.advance(Theme.emojiPanelMs)
            verify(!panel.isShown)
            press(page, "cancelButton")
            verify(!findChild(page, "editBar").visible)
            compare(findChild(page, "emojiField").text, "😄")
        }

        function test_image_chat_save_keeps_prompt_and_count() {
            const page = open(true, false)
            typeInto(findChild(page, "titleField"), "Pictures")
            press(page, "saveButton")
            compare(page.config.defaultTitle, "Pictures")
            compare(page.config.prompt, "Be brief")
            compare(page.config.defaultSendMessageCount, 4)
        }

        function test_empty_values() {
            const c = config(false, {})
            c.emojiIcon = ""
            const controller = Harness.makeController(c, false)
            const page = createTemporaryObject(editor, root, { controller: controller })
            compare(findChild(page, "emojiField").placeholderText, "Enter emoji...")
            compare(findChild(page, "parameterText").text, "{}")
        }
    }
}
