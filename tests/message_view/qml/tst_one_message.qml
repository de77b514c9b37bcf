import QtQuick
import QtTest
import services
import widgets
import message_markdown_render
import TolvenTest

Item {
    id: root
    width: 1000
    height: 1400

    Component {
        id: messageView
        OneMessageWidget {
            width: 1000
            windowWidth: 1000
        }
    }

    function replyText(progress, key, count) {
        return "Prompt: ```a red fox``` \n\nProcess:`" + progress + "%`  ![MjImage " + key + " job7 " + count
                + " 512 768](http://127.0.0.1:9/fox.png)"
    }

    Component {
        id: bubbleComponent
        CustomChatBubble {
            width: 300
            height: 200
            color: "#3366cc"
            shadowColor: "#30000000"
        }
    }

    // A list of long answers, counting the rows it makes.
    readonly property string longAnswer: "## Answer\n\nHere is what you asked for, with **bold** and `code`.\n\n"
        + "- first point\n- second point\n  - nested detail\n\n| name | value |\n|---|---:|\n| alpha | 1 |\n\n"
        + "```cpp\nint answer(int x)\n{\n    return x * 2;\n}\n```\n"
    property int rowsMade: 0
    Component {
        id: answerList
        ListView {
            width: 1000
            height: 1200
            model: 200
            delegate: OneMessageWidget {
                width: 1000
                windowWidth: 1000
                text: root.longAnswer
                role: "assistant"
                Component.onCompleted: ++root.rowsMade
            }
        }
    }

    // A list of one reply, much taller than the list.
    property string tallReply: ""
    Component {
        id: tallReplyList
        ListView {
            width: 1000
            height: 300
            model: 1
            delegate: OneMessageWidget {
                width: 1000
                windowWidth: 1000
                text: root.tallReply
                role: "assistant"
            }
        }
    }

    SignalSpy {
        id: sent
        target: MessageViewSupport
        signalName: "imageOperationSent"
    }

    TestCase {
        name: "OneMessage"
        when: windowShown

        function init() {
            MessageHarness.reset()
            I18n.locale = "en_US"
            sent.clear()
        }

        function make(props) {
            const view = createTemporaryObject(messageView, root, props)
            verify(view !== null)
            waitForRendering(view)
            return view
        }

        function child(item, name) {
            const c = findChild(item, name)
            verify(c !== null, name)
            return c
        }

        function children(item, name) {
            const out = []
            const walk = it => {
                for (let i = 0; i < it.children.length; ++i) {
                    const c = it.children[i]
                    if (c.objectName === name)
                        out.push(c)
                    walk(c)
                }
            }
            walk(item)
            return out
        }

        function test_error_mark_side_data() {
            return [
                { tag: "reply: right of the bubble", role: "assistant", right: true },
                { tag: "user: left of the bubble", role: "user", right: false },
            ]
        }
        function test_error_mark_side(data) {
            const view = make({ text: "failed", role: data.role, msgState: "error", errMsg: "Network Error. boom" })
            const bubble = child(view, "bubble")
            const mark = child(view, "errorMark")
            verify(mark.visible)
            const b = bubble.mapToItem(view, 0, 0)
            const m = mark.mapToItem(view, 0, 0)
            if (data.right)
                compare(m.x, b.x + bubble.width + 10)
            else
                compare(m.x + 18, b.x - 10)
            compare(child(view, "errorText").text, "Network Error. boom")
            verify(child(view, "errorText").visible)

            const fine = make({ text: "fine", role: data.role })
            verify(!child(fine, "errorMark").visible)
        }

        // The bubble hugs a short text and stops at the content's widest (0.7 x 1000 - 160 = 540
        // px, its padding around), where a long text wraps; the text stays inside the bubble.
        function test_bubble_width_data() {
            return [
                { tag: "short reply", role: "assistant", text: "Hi", wide: false },
                { tag: "short user text", role: "user", text: "Hi", wide: false },
                { tag: "long reply", role: "assistant", text: "word ".repeat(200), wide: true },
                { tag: "short line over a long one", role: "assistant", text: "Hi\n\n" + "word ".repeat(200), wide: true },
            ]
        }
        function test_bubble_width(data) {
            const view = make({ text: data.text, role: data.role })
            const bubble = child(view, "bubble")
            const markdown = child(view, "markdown")
            if (data.wide) {
                verify(markdown.width > 500 && markdown.width <= 540, markdown.width)
                verify(markdown.height > 60)
            } else {
                verify(markdown.width > 5 && markdown.width < 40, markdown.width)
            }
            verify(bubble.width < markdown.width + 60)
            const b = bubble.mapToItem(view, 0, 0)
            const m = markdown.mapToItem(view, 0, 0)
            verify(m.x >= b.x && m.x + markdown.width <= b.x + bubble.width)
        }

        function test_translation_box_data() {
            return [
                { tag: "user with translation", role: "user", tr: "a red fox", shown: true },
                { tag: "stored as null", role: "user", tr: "null", shown: false },
                { tag: "empty", role: "user", tr: "", shown: false },
                { tag: "missing", role: "user", tr: undefined, shown: false },
                { tag: "reply", role: "assistant", tr: "a red fox", shown: false },
            ]
        }
        function test_translation_box(data) {
            const view = make({ text: "一只红狐狸", role: data.role, translateContent: data.tr })
            const box = findChild(view, "translationBox")
            compare(box !== null, data.shown)
            if (data.shown)
                compare(child(view, "translationText").text, data.tr)
        }

        function test_translating_badge_and_double_tap() {
            const view = make({ text: "一只红狐狸", role: "user", translateContent: "a red", translating: true })
            verify(child(view, "translatingBadge").visible)
            const edits = createTemporaryObject(spyComponent, root, { target: view, signalName: "edit" })
            const text = child(view, "translationText")
            mouseDoubleClickSequence(text, 5, 5)
            compare(edits.count, 1)
            compare(edits.signalArguments[0][0], false)
            compare(edits.signalArguments[0][1], "a red")
            view.translating = false
            verify(!child(view, "translatingBadge").visible)
        }

        function test_five_addresses() {
            const urls = ["http://127.0.0.1:9/1.png", "http://127.0.0.1:9/2.png", "http://127.0.0.1:9/3.png",
                          "http://127.0.0.1:9/4.png", "http://127.0.0.1:9/5.png"]
            const view = make({ text: urls.join(" ") + " draw these", role: "user", imgUrls: urls.join(" ") + " " })
            compare(children(view, "thumbnail").length, 4)
            const md = child(view, "markdown")
            compare(md.blocks.text.split("[Image]").length - 1, 5)
            verify(md.blocks.text.indexOf("http") < 0)
        }

        function test_bar_keeps_the_height() {
            const view = make({ text: "hello", role: "user", messageId: "m1" })
            const slot = child(view, "actionPopSlot")
            const height = view.height
            const builds = slot.builds
            compare(slot.height, 50)
            verify(findChild(view, "actionButtons") === null)
            view.showPop()
            view.showPop() // already open: nothing
            verify(findChild(view, "actionButtons") !== null)
            compare(slot.builds, builds + 1)
            compare(view.height, height)
            view.hidePop()
            tryVerify(() => findChild(view, "actionButtons") === null)
            compare(view.height, height)
            compare(slot.builds, builds + 2)
        }

        // A message has its full height as soon as it is made, before any frame lays it out: a
        // list places and counts its rows by that height, and made with a smaller one it would
        // make (and drop again) many more rows than fill it.
        function test_made_at_its_full_height() {
            const view = createTemporaryObject(messageView, root, { text: root.longAnswer, role: "assistant" })
            const made = view.height
            waitForRendering(view)
            verify(view.height > 300, view.height)
            compare(made, view.height)

            root.rowsMade = 0
            const list = createTemporaryObject(answerList, root)
            waitForRendering(list)
            const row = list.itemAtIndex(0).height
            verify(root.rowsMade <= Math.ceil((list.height + list.cacheBuffer) / row) + 1,
                   root.rowsMade + " rows of " + row + " px")
        }

        // A message in a hidden page or window keeps its height (the list around it keeps its place).
        function test_hidden_message_keeps_its_height() {
            const view = make({ text: "## Title\n\nOne paragraph.\n\nAnother one.\n", role: "assistant" })
            const markdown = child(view, "markdown")
            const height = markdown.height
            verify(height > 40)
            view.visible = false
            view.text += "\nMore."
            wait(50)
            verify(markdown.height >= height, markdown.height)
            view.visible = true
            wait(50)
            verify(markdown.height >= height, markdown.height)
        }

        // A selection in a code block is the message's: the toolbar shows and copies it.
        function test_code_selection_shows_the_toolbar() {
            const view = make({ text: "Run:\n\n```sh\nmake all\n```\n", role: "assistant" })
            const markdown = child(view, "markdown")
            verify(!markdown.hasSelection)
            const code = child(view, "codeCopyButton").parent.parent
            code.selectAll()
            verify(markdown.hasSelection)
            compare(markdown.selectedText(), "make all")
            code.deselect()
            verify(!markdown.hasSelection)
        }

        // The toolbar goes, with the selection, on Escape and on a press elsewhere.
        function test_toolbar_closes_data() {
            return [ { tag: "Escape", by: "escape" }, { tag: "press elsewhere", by: "press" } ]
        }
        function test_toolbar_closes(data) {
            const view = make({ text: "Run:\n\n```sh\nmake all\n```\n", role: "assistant" })
            const markdown = child(view, "markdown")
            const code = child(view, "codeCopyButton").parent.parent
            code.selectAll()
            const toolbar = child(markdown, "selectionToolbar")
            tryVerify(() => toolbar.opened)
            if (data.by === "escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(root, root.width - 5, root.height - 5)
            tryVerify(() => !toolbar.visible)
            verify(!markdown.hasSelection)
        }

        // Emoji are drawn as pictures (the font would decode each one on every layout); what is
        // copied, by the toolbar or by the copy shortcut in one block, has them as characters.
        function test_emoji_pictures_copy_as_text() {
            const line = "Done ✅ in 🇯🇵 with 👨‍👩‍👧 and 👍🏽, 中文 ok"
            const view = make({ text: line + "\n\n| fruit | n |\n|---|---|\n| 🍎 | 1 |\n", role: "assistant" })
            const text = child(view, "paragraphBlock")
            compare(text.text.split("image://emoji/").length - 1, 4, text.text)
            verify(text.contentWidth > 100)
            const markdown = child(view, "markdown")
            markdown.selectAll()
            compare(markdown.selectedText(), line)
            keySequence(StandardKey.Copy)
            compare(MessageHarness.clipboardText(), line)
            markdown.deselect()

            text.select(5, 7) // the check mark and the blank after it
            text.forceActiveFocus()
            keySequence(StandardKey.Copy)
            compare(MessageHarness.clipboardText(), "✅ ")
        }

        // A large bubble is drawn in pieces; inside it is the bubble's colour throughout, the
        // middle as well as the edges, with the square corner on the message's own side.
        function test_large_bubble_is_one_colour_inside_data() {
            return [
                { tag: "reply", user: false },
                { tag: "user", user: true },
            ]
        }
        function test_large_bubble_is_one_colour_inside(data) {
            const bubble = createTemporaryObject(bubbleComponent, root, { isUserMessage: data.user })
            waitForRendering(bubble)
            const image = grabImage(bubble)
            const left = data.user ? 0 : bubble.tailSpace
            const right = left + bubble.width - bubble.tailSpace
            const bottom = bubble.height - 2
            for (const p of [[left + 140, 100], [left + 3, 100], [right - 3, 100], [left + 140, 3],
                             [left + 140, bottom - 3], [left + 14, 14], [right - 14, bottom - 14]])
                verify(Qt.colorEqual(image.pixel(p[0], p[1]), "#3366cc"), p + ": " + image.pixel(p[0], p[1]))
            // The top corners are round; the bottom one on the own side is square.
            verify(!Qt.colorEqual(image.pixel(left + 1, 1), "#3366cc"))
            const square = data.user ? [right - 1, bottom - 1] : [left + 1, bottom - 1]
            verify(Qt.colorEqual(image.pixel(square[0], square[1]), "#3366cc"), image.pixel(square[0], square[1]))
        }

        function test_tap_reports_the_message() {
            const view = make({ text: "hello", role: "assistant" })
            const taps = createTemporaryObject(spyComponent, root, { target: view, signalName: "actionPopShowCallback" })
            mouseClick(child(view, "bubble"), 4, 4)
            compare(taps.count, 1)
            compare(taps.signalArguments[0][0], view)
            // The text itself reports it; the empty rest of its line, outside the bubble, does not.
            const text = child(view, "paragraphBlock")
            mouseClick(text, 4, text.height / 2)
            compare(taps.count, 2)
            const bubble = child(view, "bubble")
            const outside = bubble.mapToItem(text, bubble.width + 40, bubble.height / 2)
            verify(outside.x < text.width, "the text's line reaches past the bubble")
            mouseClick(text, outside.x, outside.y)
            compare(taps.count, 2)
        }

        function test_favorite_toggle_data() {
            return [
                { tag: "fenced reply", role: "assistant", text: "Try:\n```python\nprint(1)\n```\nDone",
                  element: { id: "r1", prompt: "python\nprint(1)\n", url: "" }, tagText: "#AI Reply" },
                { tag: "image reply", role: "assistant", text: replyText(100, "mjKey", 4),
                  element: { id: "r1", prompt: "a red fox", url: "http://127.0.0.1:9/fox.png" }, tagText: "#AI Reply" },
                { tag: "user message", role: "user", text: "a red fox",
                  element: { id: "r1", prompt: "a red fox" }, tagText: "#Prompt" },
            ]
        }
        function test_favorite_toggle(data) {
            const view = make({ text: data.text, role: data.role, messageId: "r1", defaultTitle: "Drawing" })
            view.showPop()
            const fav = child(view, "favoriteItem")
            compare(findChild(view, "editItem").visible, data.role !== "assistant")
            mouseClick(fav, 4, 4)
            verify(!view.popShown, "the bar closes")
            const stored = MessageHarness.favorites()
            compare(stored.length, 1)
            compare(stored[0].from, "Drawing")
            compare(stored[0].tag, data.tagText)
            compare(JSON.stringify(stored[0].element), JSON.stringify(data.element))
            compare(MessageHarness.toastTexts(), ["Added to favorites"])

            view.showPop() // built anew: it knows the message is a favourite now
            mouseClick(child(view, "favoriteItem"), 4, 4)
            compare(MessageHarness.favorites().length, 0)
            compare(MessageHarness.toastTexts(), ["Added to favorites", "Removed from favorites"])
        }

        // Every block keeps its place in lists and quotes: what continues an item lines up
        // with the item's text, a nested item's blocks one step further, and each quote level
        // adds its indent and a bar beside the block.
        function test_nesting_indents_every_block() {
            const text = "1. Install the package:\n\n   ```sh\n   npm install x\n   ```\n\n   Then run it.\n\n"
                       + "   - nested\n\n     | a | b |\n     |---|---|\n     | 1 | 2 |\n\n"
                       + "> quoted\n>\n> ```\n> code\n> ```\n>\n> ---\n>\n> > deeper\n"
            const view = make({ text: text, role: "assistant" })
            const markdown = child(view, "markdown")
            const step = Theme.space9
            const q = Theme.space6
            const left = item => item.mapToItem(markdown, 0, 0).x
            const textLeft = item => left(item) + item.leftPadding
            const items = children(view, "listItemBlock")
            compare(items.length, 2)
            compare(textLeft(items[0]), 0)
            compare(textLeft(items[1]), step)
            const codes = children(view, "codeBlock")
            compare(codes.length, 2)
            compare(left(codes[0]), step) // under "1. Install the package:"
            compare(codes[0].width, markdown.maxWidth - step)
            compare(left(codes[1]), q) // in the quote
            const paragraphs = children(view, "paragraphBlock")
            compare(paragraphs.map(p => p.text.indexOf("Then") >= 0 ? "then" : p.text.indexOf("deeper") >= 0 ? "deeper" : "quoted"),
                    ["then", "quoted", "deeper"])
            compare(textLeft(paragraphs[0]), step)
            compare(textLeft(paragraphs[1]), q)
            compare(textLeft(paragraphs[2]), 2 * q)
            compare(left(child(view, "tableBlock")), 2 * step) // the nested item's table
            compare(left(child(view, "ruleBlock")), q)
            // Bars: one per quote level, at the level's place, as high as the block and more.
            const barsOf = block => children(block, "quoteBar").map(b => left(b)).sort((a, b) => a - b)
            compare(barsOf(paragraphs[0]), [])
            compare(barsOf(codes[0]), [])
            compare(barsOf(paragraphs[1]), [0])
            compare(barsOf(codes[1]), [0])
            compare(barsOf(child(view, "ruleBlock")), [0])
            compare(barsOf(paragraphs[2]), [0, q])
            const bar = children(codes[1], "quoteBar")[0]
            verify(bar.height >= codes[1].height, bar.height)
            verify(bar.visible && bar.width > 0)
        }

        // A streamed reply makes hundreds of text blocks: each is its text, its pieces' model
        // (also its hit area), its two pointer handlers, its key handling and its quote bars'
        // repeater, which makes nothing outside a quote; what blocks do is done once for the
        // message, and the earlier pieces' items come with the first piece.
        function test_text_block_makes_few_objects() {
            const view = make({ text: "Short.\n\n- item\n\n## Title", role: "assistant" })
            for (const name of ["paragraphBlock", "listItemBlock", "headingBlock"])
                compare(MessageHarness.objectsOf(child(view, name)),
                        ["QQuickKeysAttached", "QQuickPointHandler", "QQuickTapHandler", "QQuickTextControl",
                         "QQuickTextDocumentWithImageResources", "QTextDocumentLayout", "QTextFrame",
                         "QTextImageHandler", "QuoteBars", "tolven::ParagraphPieces"], name)
        }

        // The column places its blocks again after any of them changes, however many times and
        // in whatever order: each change of a block's height, width, used width or indent
        // counts, and a block without height takes no place.
        function test_column_follows_its_blocks() {
            const column = createTemporaryQmlObject(
                "import QtQuick; import message_markdown_render; BlockColumn { spacing: 5; "
                + "Rectangle { width: 10; height: 20 } Rectangle { width: 30; height: 20 } "
                + "Item { property real usedWidth: 40; width: 100; height: 20 } }", root)
            const [a, b, c] = [column.children[0], column.children[1], column.children[2]]
            const placed = (ys, width, height) => {
                verify(waitForItemPolished(column))
                compare([a.y, b.y, c.y].filter((y, i) => ys[i] !== null), ys.filter(y => y !== null))
                compare(column.implicitWidth, width)
                compare(column.implicitHeight, height)
            }
            placed([0, 25, 50], 40, 70)
            b.height = 50
            placed([0, 25, 80], 40, 100)
            c.usedWidth = 70
            placed([0, 25, 80], 70, 100)
            a.x = 100
            placed([0, 25, 80], 110, 100)
            a.height = 0
            placed([null, 0, 55], 70, 75)
            b.width = 90
            c.height = 30
            placed([null, 0, 55], 90, 85)
            a.height = 10
            a.x = 0
            placed([0, 15, 70], 90, 100)
        }

        // The code shown is the code the copy button copies, blank first and last lines too.
        function test_code_shown_as_copied_data() {
            return [
                { tag: "plain", code: "make all" },
                { tag: "blank first line", code: "\nfirst" },
                { tag: "blank last line", code: "last\n" },
                { tag: "two blank lines each end", code: "\n\nboth\n\n" },
                { tag: "blank line inside", code: "a\n\nb" },
            ]
        }
        function test_code_shown_as_copied(data) {
            const view = make({ text: "```\n" + data.code + "\n```\n", role: "assistant" })
            const code = child(view, "codeBlock")
            code.selectAll()
            compare(child(view, "markdown").selectedText(), data.code)
            code.deselect()
            mouseClick(child(view, "codeCopyButton"))
            compare(MessageHarness.clipboardText(), data.code)
        }

        // A code block streamed in pieces (some ending inside a line) shows its code as it
        // stands after each piece and looks as the block made whole does; each piece puts
        // only the lines from the one it changed on into the code's text anew, however long
        // the block has grown. A change further up makes the lines from there on again.
        function test_streamed_code_takes_its_changed_lines() {
            let code = ""
            for (let i = 0; i < 40; ++i)
                code += (i % 7 === 3 ? "" : "    total += values[" + i + "]; // \"sum\" 😀 <b>") + "\n"
            const fence = "```cpp\n"
            const view = make({ text: fence, role: "assistant" })
            const markdown = child(view, "markdown")
            const showing = () => {
                markdown.blocks.flush()
                const block = child(view, "codeBlock")
                block.selectAll()
                const shown = block.plainSelection()
                block.deselect()
                return shown
            }
            for (let at = 0, end = 0; at < code.length; at = end) {
                end = Math.min(code.length, at + 23)
                if (code.charCodeAt(end - 1) >= 0xd800 && code.charCodeAt(end - 1) < 0xdc00)
                    ++end // a piece never splits a character
                view.text = fence + code.slice(0, end)
                const expected = code.slice(0, end).replace(/\n$/, "")
                compare(showing(), expected, "after " + end + " characters")
                // The line the piece began in (or the one before, when that ended the last
                // piece) and those it began.
                const touched = code.slice(at, end).split("\n").length + 1
                const parts = children(view, "codeChunk")
                const replaced = parts[parts.length - 1].codeText.linesReplacedLastTime()
                if (expected.split("\n").length > touched)
                    verify(replaced <= touched, replaced + " lines made again after " + end + " characters")
            }
            const whole = make({ text: fence + code, role: "assistant" })
            waitForRendering(view)
            const streamedBlock = child(view, "codeBlock")
            const wholeBlock = child(whole, "codeBlock")
            compare(streamedBlock.height, wholeBlock.height)
            verify(grabImage(streamedBlock).equals(grabImage(wholeBlock)), "the streamed block looks as the whole one")
            // Line 5 is in the first chunk: it is made again from there on, the next one not.
            const parts = children(view, "codeChunk")
            compare(parts.length, Math.ceil(40 / streamedBlock.chunks.linesPerChunk))
            const secondChanges = parts[1].codeText.changes()
            const changed = code.replace("values[5]", "values[five]")
            view.text = fence + changed
            compare(showing(), changed.replace(/\n$/, ""))
            compare(streamedBlock.chunks.firstChangedLastTime(), 0)
            compare(streamedBlock.chunks.changedLastTime(), 1)
            verify(parts[0].codeText.linesReplacedLastTime() >= streamedBlock.chunks.linesPerChunk - 5)
            compare(parts[1].codeText.changes(), secondChanges)
        }

        // A code block of many chunks streamed in pieces: a chunk once full is neither made
        // again nor changed; the block selects, copies and looks as the block made whole, and
        // a drag from one chunk into others selects over them.
        function test_long_streamed_code_keeps_its_full_chunks() {
            const lines = []
            for (let i = 0; i < 60; ++i)
                lines.push(i % 9 === 4 ? "" : "line " + i + ": x = values[" + i + "] * 2; // \"sum\" 😀")
            const code = "\n" + lines.join("\n") + "\n" // blank first and last lines
            const fence = "```cpp\n"
            const view = make({ text: fence, role: "assistant" })
            const markdown = child(view, "markdown")
            const block = child(view, "codeBlock")
            block.chunks.linesPerChunk = 8
            const full = [] // the chunks that are full: their items and how often they changed
            for (let at = 0, end = 0; at < code.length; at = end) {
                end = Math.min(code.length, at + 37)
                if (code.charCodeAt(end - 1) >= 0xd800 && code.charCodeAt(end - 1) < 0xdc00)
                    ++end
                view.text = fence + code.slice(0, end)
                markdown.blocks.flush()
                const parts = children(block, "codeChunk")
                for (let i = 0; i < full.length; ++i) {
                    verify(parts[i] === full[i].item, "chunk " + i + " made again after " + end + " characters")
                    compare(parts[i].codeText.changes(), full[i].changes, "chunk " + i + " changed after " + end)
                }
                while (full.length < parts.length - 1)
                    full.push({ item: parts[full.length], changes: parts[full.length].codeText.changes() })
            }
            view.text = fence + code + "```\n"
            markdown.blocks.flush()
            compare(children(block, "codeChunk").length, 8)
            const shown = code.replace(/\n$/, "")

            markdown.selectAll()
            compare(markdown.selectedText(), shown)
            keySequence(StandardKey.Copy)
            compare(MessageHarness.clipboardText(), shown)
            markdown.deselect()
            block.selectAll()
            compare(block.plainSelection(), shown)
            block.deselect()
            verify(!markdown.hasSelection)
            mouseClick(child(view, "codeCopyButton"))
            compare(MessageHarness.clipboardText(), shown)
            // The selection toolbar fades out over the block: the look is compared without it.
            tryVerify(() => !child(markdown, "selectionToolbar").visible)

            const whole = make({ text: fence + code + "```\n", role: "assistant" })
            const wholeBlock = child(whole, "codeBlock")
            wholeBlock.chunks.linesPerChunk = 8
            whole.visible = false
            waitForRendering(view)
            compare(block.height, wholeBlock.height)
            const streamedImage = grabImage(block)
            whole.visible = true
            view.visible = false
            waitForRendering(whole)
            verify(streamedImage.equals(grabImage(wholeBlock)), "the streamed block looks as the whole one")
            whole.destroy()
            view.visible = true
            waitForRendering(view)

            // A drag from the start of line 3 (in the first chunk) into line 20 (the third).
            const parts = children(block, "codeChunk")
            const codeLines = code.split("\n")
            const at = (chunk, line, column) => { // a point of the block's, in the middle of the line
                let position = column
                for (let i = chunk * 8; i < line; ++i)
                    position += codeLines[i].replace(/😀/g, "e").length + 1 // an emoji is one picture
                const r = parts[chunk].positionToRectangle(position)
                return parts[chunk].mapToItem(block, r.x + 1, r.y + r.height / 2)
            }
            const from = at(0, 3, 0)
            const to = at(2, 20, 10)
            mousePress(block, from.x, from.y)
            for (let i = 1; i <= 10; ++i)
                mouseMove(block, from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10)
            mouseRelease(block, to.x, to.y)
            const selected = markdown.selectedText()
            verify(selected.startsWith(lines[2] + "\n" + lines[3] + "\n"), selected)
            verify(selected.includes("\n" + lines[18] + "\nline 19"), selected)
            verify(!selected.includes("line 20"), selected)
            keySequence(StandardKey.Copy)
            compare(MessageHarness.clipboardText(), selected)
            markdown.deselect()
            verify(!markdown.hasSelection)
        }

        // A chunk of code is one paragraph, its lines apart by line breaks, so its lines share a
        // scene-graph node per colour and font where a paragraph a line had nodes of its own
        // for every line: a longer block adds a few nodes a chunk, not a few a line.
        function test_code_chunks_share_their_nodes_data() {
            return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
        }
        function test_code_chunks_share_their_nodes(data) {
            const code = lines => {
                const out = []
                for (let i = 0; i < lines; ++i)
                    out.push(i % 5 === 2 ? "" : "for (int i = 0; i < " + i + "; ++i) total += values[i] * 2; // sum")
                return "```cpp\n" + out.join("\n") + "\n```\n"
            }
            let per = 0
            const drawn = lines => {
                const view = make({ text: code(lines), role: "assistant", darkTheme: data.dark })
                per = child(view, "codeBlock").chunks.linesPerChunk
                const nodes = MessageHarness.drawnNodes(view)
                view.destroy()
                return nodes
            }
            // A node for each of the few looks of the lines of a chunk (6 here).
            const added = drawn(36) - drawn(12)
            verify(added > 0 && added <= 24 / per * 8, added + " nodes drawn for 24 more lines")
        }

        // A long paragraph streamed in pieces is shown in pieces of whole lines: the text the
        // block lays out anew stays short, and a piece once made keeps its item and its text.
        // It wraps, looks, selects and copies as the paragraph made whole, also at another width,
        // and a link in a piece answers taps. (The looks are compared without links: Qt 6.4
        // draws a link's underline once more across a later line of a long text.)
        function test_long_streamed_paragraph_keeps_its_pieces_data() {
            const english = []
            for (let i = 0; i < 36; ++i)
                english.push("Sentence " + i + " has **strong words**, *a few more* and `code` 😀, then goes on.")
            const chinese = []
            for (let i = 0; i < 60; ++i)
                chinese.push("这是第" + i + "句话，包含**重点**和`代码`🎉，然后继续说明这个问题的细节。")
            return [
                { tag: "English, soft line breaks", text: english.join("\n") },
                { tag: "Chinese, one line", text: chinese.join("") },
            ]
        }
        function piecesOf(block) { // in the paragraph's order
            return children(block, "textPiece").sort((a, b) => a.index - b.index)
        }
        function test_long_streamed_paragraph_keeps_its_pieces(data) {
            const view = make({ text: data.text.slice(0, 20), role: "assistant" })
            const markdown = child(view, "markdown")
            const block = child(view, "paragraphBlock")
            const lines = block.pieces.linesPerPiece
            const made = [] // the pieces so far: their items and texts
            for (let at = 0, end = 0; at < data.text.length; at = end) {
                end = Math.min(data.text.length, at + 29)
                if (data.text.charCodeAt(end - 1) >= 0xd800 && data.text.charCodeAt(end - 1) < 0xdc00)
                    ++end
                view.text = data.text.slice(0, end)
                markdown.blocks.flush()
                verify(child(view, "paragraphBlock") === block)
                verify(block.lineCount < 2 * lines + 2, block.lineCount + " lines laid out after " + end)
                // Each change lays out and redraws a few lines only, not a dozen.
                verify(block.lineCount <= 7, block.lineCount + " lines laid out after " + end)
                const pieces = piecesOf(block)
                verify(pieces.length >= made.length, "pieces made again after " + end)
                for (let i = 0; i < made.length; ++i) {
                    verify(pieces[i] === made[i].item, "piece " + i + " made again after " + end)
                    compare(pieces[i].text, made[i].text, "piece " + i + " changed after " + end)
                }
                while (made.length < pieces.length)
                    made.push({ item: pieces[made.length], text: pieces[made.length].text })
            }
            verify(made.length >= 3, made.length)
            // The pieces take hover as the message's texts do: only under the pointer.
            mouseMove(root, root.width - 1, root.height - 1)
            tryCompare(markdown, "hoverBlocks", false)
            compare(block.earlierPieces.hoverBlocks, false)
            mouseMove(made[0].item, 5, 5)
            tryCompare(markdown, "hoverBlocks", true)
            compare(block.earlierPieces.hoverBlocks, true)

            let whole = make({ text: data.text, role: "assistant" })
            let wholeBlock = child(whole, "paragraphBlock")
            compare(piecesOf(wholeBlock).length, 0) // shown at once: one text
            const sameLook = () => {
                whole.visible = false
                waitForRendering(view)
                compare(block.height, wholeBlock.height)
                compare(block.usedWidth, wholeBlock.usedWidth)
                const streamedImage = grabImage(block)
                whole.visible = true
                view.visible = false
                waitForRendering(whole)
                verify(streamedImage.equals(grabImage(wholeBlock)), "the streamed paragraph looks as the whole one")
                view.visible = true
                waitForRendering(view)
            }
            sameLook()

            // Every way of copying gives the paragraph's text, its emoji as characters.
            wholeBlock.selectAll()
            const text = MessageViewSupport.selectedText(wholeBlock)
            wholeBlock.deselect()
            verify(text.includes(data.text.includes("😀") ? "😀" : "🎉") && !text.includes("**"), text)
            whole.visible = false
            markdown.selectAll()
            compare(markdown.selectedText(), text)
            keySequence(StandardKey.Copy)
            compare(MessageHarness.clipboardText(), text)
            MessageHarness.reset()
            const toolbar = child(markdown, "selectionToolbar")
            tryVerify(() => toolbar.opened)
            mouseClick(findChild(toolbar.contentItem, "toolbarCopy"))
            compare(MessageHarness.clipboardText(), text)
            markdown.deselect()
            verify(!markdown.hasSelection)
            tryVerify(() => !toolbar.visible)

            // A drag from the second line of the first piece into the third piece selects
            // what the same positions select in the whole paragraph; the shortcut copies it.
            const pieces = piecesOf(block)
            const lineHeight = block.positionToRectangle(0).height
            const from = pieces[0].mapToItem(block, 20, lineHeight * 1.5)
            const toPiece = pieces[2]
            const to = toPiece.mapToItem(block, toPiece.width / 2, toPiece.height / 2)
            const fromAt = pieces[0].positionAt(20, lineHeight * 1.5)
            const toAt = pieces[0].length + pieces[1].length + toPiece.positionAt(toPiece.width / 2, toPiece.height / 2)
            wholeBlock.select(fromAt, toAt)
            const expected = MessageViewSupport.selectedText(wholeBlock)
            wholeBlock.deselect()
            verify(expected.length > 100, expected)
            mousePress(block, from.x, from.y)
            for (let i = 1; i <= 10; ++i)
                mouseMove(block, from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10)
            mouseRelease(block, to.x, to.y)
            compare(markdown.selectedText(), expected)
            keySequence(StandardKey.Copy)
            compare(MessageHarness.clipboardText(), expected)
            markdown.deselect()
            verify(!markdown.hasSelection)
            tryVerify(() => !toolbar.visible)
            whole.visible = true

            // At another width the paragraph is wrapped anew, whole; streamed on, in pieces again.
            view.windowWidth = 800
            whole.windowWidth = 800
            compare(piecesOf(block).length, 0)
            sameLook()
            const more = data.text.slice(0, 400)
            for (let end = 29; end <= more.length; end += 29) {
                view.text = data.text + more.slice(0, end)
                markdown.blocks.flush()
            }
            whole.destroy()
            whole = make({ text: data.text + more.slice(0, 29 * Math.floor(more.length / 29)), role: "assistant",
                           windowWidth: 800 })
            wholeBlock = child(whole, "paragraphBlock")
            verify(piecesOf(block).length > 0)
            verify(block.lineCount < 2 * lines + 2, block.lineCount)
            sameLook()

            // A link in a piece logs its taps there, as in the block; elsewhere a tap is the message's.
            whole.destroy()
            view.destroy()
            const linkView = make({ text: "See", role: "assistant" })
            const linked = "See [the docs](http://127.0.0.1:9/docs \"Docs\") first. " + data.text.slice(0, 1500)
            for (let end = 29; end < linked.length + 29; end += 29) {
                linkView.text = linked.slice(0, end)
                child(linkView, "markdown").blocks.flush()
            }
            waitForRendering(linkView)
            const piece = piecesOf(child(linkView, "paragraphBlock"))[0]
            verify(piece.text.includes("127.0.0.1:9/docs"))
            let x = 0
            while (x < piece.width && piece.linkAt(x, lineHeight / 2) === "")
                ++x
            verify(x < piece.width)
            const taps = createTemporaryObject(spyComponent, root, { target: linkView, signalName: "actionPopShowCallback" })
            MessageHarness.keepDebugLines()
            mouseClick(piece, x + 2, lineHeight / 2)
            compare(MessageHarness.debugLines(), ["link tap: http://127.0.0.1:9/docs Docs"])
            compare(taps.count, 0)
            wait(Qt.styleHints.mouseDoubleClickInterval + 20) // not a double click
            mouseClick(piece, 2, piece.height - lineHeight / 2)
            compare(taps.count, 1)
        }

        // A streamed table's cells line up as they come and change: a column as wide as its
        // widest cell, also once that cell gets narrower, a row as high as its highest cell.
        function test_streamed_table_lines_up() {
            const head = "| a | b |\n|---|---|\n"
            const view = make({ text: head + "| x | y |\n", role: "assistant" })
            const markdown = child(view, "markdown")
            // Checks the cells of a table of `rows` rows; gives the first column's width.
            const check = rows => {
                markdown.blocks.flush()
                const cells = children(view, "tableCell")
                compare(cells.length, rows * 2)
                for (let c = 0; c < 2; ++c) {
                    const column = cells.filter(cell => cell.column === c)
                    const width = Math.max(...column.map(cell => cell.implicitWidth))
                    for (const cell of column)
                        tryCompare(cell, "width", width)
                }
                for (let r = 0; r < rows; ++r) {
                    const row = cells.filter(cell => cell.row === r)
                    const height = Math.max(...row.map(cell => cell.implicitHeight))
                    for (const cell of row)
                        tryCompare(cell, "height", height)
                }
                return cells[0].width
            }
            const narrow = check(2)
            const wide = "| a much wider first cell | y |\n"
            view.text = head + "| x | y |\n" + wide
            verify(check(3) > narrow + 50)
            view.text = head + "| x | y |\n" + wide + "| p | a tall cell whose many words wrap onto several lines of its column |\n"
            check(4)
            view.text = head + "| x | y |\n| z | y |\n| p | a tall cell whose many words wrap onto several lines of its column |\n"
            verify(check(4) < narrow + 10)
        }

        // A change of a streamed table moves what its sizes move: a new cell, or a taller one,
        // in the last row moves no cell above it; a column that widens widens its own cells and
        // moves those right of it, and nothing else.
        function test_table_change_moves_what_it_moves_data() {
            const head = "| a | b | c |\n|---|---|---|\n| x | y | z |\n| p | q | r |\n"
            return [
                { tag: "a new cell in the last row", before: head + "| s |", after: head + "| s | t |", widened: -1 },
                { tag: "a last cell that wraps", before: head + "| s | t | u |",
                  after: head + "| s | t | u " + "and many more words ".repeat(20) + "|", widened: 2 },
                { tag: "a column that widens", before: head + "| s | t |",
                  after: head + "| s | t is a much wider cell than the others |", widened: 1 },
            ]
        }
        function test_table_change_moves_what_it_moves(data) {
            const view = make({ text: data.before, role: "assistant" })
            const markdown = child(view, "markdown")
            markdown.blocks.flush()
            waitForRendering(view)
            const cells = children(view, "tableCell")
            compare(cells.length, 12)
            const changes = cells.map(() => ({ x: 0, y: 0, width: 0, height: 0 }))
            cells.forEach((cell, i) => {
                cell.xChanged.connect(() => ++changes[i].x)
                cell.yChanged.connect(() => ++changes[i].y)
                cell.widthChanged.connect(() => ++changes[i].width)
                cell.heightChanged.connect(() => ++changes[i].height)
            })
            view.text = data.after
            markdown.blocks.flush()
            waitForRendering(view)
            cells.forEach((cell, i) => {
                const what = "row " + cell.row + ", column " + cell.column
                if (cell.row < 3) {
                    compare(changes[i].y, 0, what + " moved down")
                    compare(changes[i].height, 0, what + " changed its height")
                }
                compare(changes[i].x > 0, data.widened >= 0 && cell.column > data.widened, what + " moved sideways")
                compare(changes[i].width > 0, cell.column === data.widened, what + " changed its width")
            })
            const last = children(view, "tableCell").filter(cell => cell.row === 3)
            compare(last.length, 3)
            for (const cell of last)
                compare(cell.height, Math.max(...last.map(c => c.implicitHeight)))
        }

        // A table taller than two screens of its list keeps its far rows out of the scene graph:
        // they are hidden but keep their place, are shown again when scrolled to, and all stay
        // while a cell holds a selection. What is shown looks as the table with every row drawn.
        function test_long_table_hides_its_far_rows() {
            let text = "| key | value |\n|---|---:|\n"
            for (let i = 0; i < 150; ++i)
                text += "| row " + i + " | " + i + " |\n"
            root.tallReply = text
            const list = createTemporaryObject(tallReplyList, root)
            waitForRendering(list)
            const grid = child(list, "tableGrid")
            tryVerify(() => grid.hiddenRows > 0)
            const rows = () => {
                const out = []
                for (const cell of children(grid, "tableCell"))
                    (out[cell.row] = out[cell.row] ?? []).push(cell)
                return out
            }
            const shown = row => row.every(cell => cell.visible)
            const hidden = row => row.every(cell => !cell.visible)
            let all = rows()
            compare(all.length, 151)
            verify(shown(all[0]))
            verify(hidden(all[150]))
            compare(all.filter(hidden).length, grid.hiddenRows)
            // A hidden row keeps its place: the rows lie one under the other.
            for (let r = 1; r < all.length; ++r)
                compare(all[r][0].y, all[r - 1][0].y + all[r - 1][0].height)
            // A selection in a cell keeps every row drawn while it lasts.
            const text0 = all[1][0].children[0]
            text0.select(0, 3)
            compare(grid.hiddenRows, 0)
            text0.deselect()
            tryVerify(() => grid.hiddenRows > 0)
            // Scrolled to the end: the last rows are shown, the first ones hidden.
            list.contentY = list.contentHeight - list.height
            waitForRendering(list)
            all = rows()
            tryVerify(() => shown(all[150]))
            verify(hidden(all[0]))
            verify(grid.hiddenRows > 0)
            const culled = grabImage(list)
            grid.showAll = true
            compare(grid.hiddenRows, 0)
            waitForRendering(list)
            verify(grabImage(list).equals(culled), "the rows shown look as the table drawn whole")
        }

        // Copying a whole reply keeps its paragraph breaks and every line of its code, by the
        // toolbar, by the copy shortcut after Select All, and after a drag over all of it.
        function test_copy_of_a_mixed_reply() {
            const text = "Intro line\n\n```sh\nmake\n\nmake install\n```\n\n- one\n- two\n\nEnd here."
            const expected = "Intro line\n\nmake\n\nmake install\n\n• one\n• two\n\nEnd here."
            const view = make({ text: text, role: "assistant" })
            const markdown = child(view, "markdown")
            markdown.selectAll()
            compare(markdown.selectedText(), expected)
            keySequence(StandardKey.Copy)
            compare(MessageHarness.clipboardText(), expected)
            MessageHarness.reset()
            const toolbar = child(markdown, "selectionToolbar")
            tryVerify(() => toolbar.opened)
            mouseClick(findChild(toolbar.contentItem, "toolbarCopy"))
            compare(MessageHarness.clipboardText(), expected)
            markdown.deselect()
            verify(!markdown.hasSelection)
        }

        // A drag from one paragraph into another selects over the blocks between them, code
        // included; the copy shortcut then copies all of it.
        function test_drag_selects_across_blocks() {
            const view = make({ text: "First paragraph here\n\n```\nx = 1\ny = 2\n```\n\nLast paragraph here", role: "assistant" })
            const markdown = child(view, "markdown")
            const paragraphs = children(view, "paragraphBlock")
            compare(paragraphs.length, 2)
            const first = paragraphs[0]
            const last = paragraphs[1]
            const lastAt = last.mapToItem(first, last.leftPadding + last.contentWidth / 2, last.height / 2)
            mousePress(first, 1, first.height / 2)
            for (let i = 1; i <= 10; ++i)
                mouseMove(first, 1 + (lastAt.x - 1) * i / 10, first.height / 2 + (lastAt.y - first.height / 2) * i / 10)
            mouseRelease(first, lastAt.x, lastAt.y)
            const selected = markdown.selectedText()
            verify(selected.startsWith("First paragraph here\n\nx = 1\ny = 2\n\nLast"), selected)
            verify(selected.length < "First paragraph here\n\nx = 1\ny = 2\n\nLast paragraph here".length, selected)
            verify(markdown.hasSelection)
            keySequence(StandardKey.Copy)
            compare(MessageHarness.clipboardText(), selected)
            markdown.deselect()
            verify(!markdown.hasSelection)
        }

        // A tapped link is only logged: its target and its title.
        function test_link_tap_logs_target_and_title() {
            const view = make({ text: "see [the docs](http://127.0.0.1:9/docs \"Docs title\") now", role: "assistant" })
            const paragraph = child(view, "paragraphBlock")
            MessageHarness.keepDebugLines()
            paragraph.linkActivated("http://127.0.0.1:9/docs")
            compare(MessageHarness.debugLines(), ["link tap: http://127.0.0.1:9/docs Docs title"])
        }

        // The texts take hover only under the pointer (a streamed reply's frames deliver hover
        // again to every hover-taking item), and there the link under it is still reported.
        function test_text_hover_follows_the_pointer() {
            const view = make({ text: "[the docs](http://127.0.0.1:9/docs) and more words", role: "assistant" })
            const markdown = child(view, "markdown")
            const paragraph = child(view, "paragraphBlock")
            mouseMove(root, root.width - 1, root.height - 1)
            tryCompare(markdown, "hoverBlocks", false)
            let x = 0
            while (x < paragraph.width && paragraph.linkAt(x, paragraph.height / 2) === "")
                ++x
            verify(x < paragraph.width)
            const hovered = []
            paragraph.linkHovered.connect(link => hovered.push(link))
            mouseMove(paragraph, x + 2, paragraph.height / 2)
            tryCompare(markdown, "hoverBlocks", true)
            mouseMove(paragraph, x + 3, paragraph.height / 2)
            tryVerify(() => hovered.indexOf("http://127.0.0.1:9/docs") >= 0)
            mouseMove(root, root.width - 1, root.height - 1)
            tryCompare(markdown, "hoverBlocks", false)
        }

        function test_heading_and_table_look() {
            const view = make({ text: "## Packing list\n\nbefore you leave\n\n| a | bb |\n|---|:-:|\n| cccccc | d |\n",
                                role: "assistant", messageId: "r1" })
            const heading = child(view, "headingBlock")
            const paragraph = child(view, "paragraphBlock")
            verify(heading.font.bold)
            verify(heading.font.pixelSize > paragraph.font.pixelSize)
            verify(heading.implicitHeight > paragraph.implicitHeight)
            // Cells line up: a column as wide as its widest cell, a row as high as its highest.
            const cells = children(view, "tableCell")
            compare(cells.length, 4)
            tryCompare(cells[0], "width", cells[2].width)
            compare(cells[1].width, cells[3].width)
            compare(cells[0].x, cells[2].x)
            compare(cells[1].x, cells[3].x)
            compare(cells[0].height, cells[1].height)
            verify(cells[2].width > cells[2].implicitWidth - 1)
        }

        // A reply nested thousands deep opens like any other, its text within the bubble.
        function test_deep_nesting_opens_data() {
            return [
                { tag: "quotes", text: ">".repeat(15000) + " deep", rows: 1, block: "paragraphBlock" },
                { tag: "bullets", text: "- ".repeat(2000) + "deep", rows: 2000, block: "listItemBlock" },
                { tag: "emphasis", text: "*".repeat(20000) + "deep" + "*".repeat(20000), rows: 1,
                  block: "paragraphBlock" },
            ]
        }

        function test_deep_nesting_opens(data) {
            const view = make({ text: data.text, role: "assistant", messageId: "r1" })
            compare(child(view, "markdown").blocks.count, data.rows)
            const shown = children(view, data.block).pop()
            verify(shown.text.includes("deep"))
            verify(shown.leftPadding <= shown.width / 2, shown.leftPadding)
            verify(child(view, "bubble").width <= view.width)
        }

        function test_edit_copies_and_closes() {
            const view = make({ text: "a red fox", role: "user", messageId: "u1" })
            const edits = createTemporaryObject(spyComponent, root, { target: view, signalName: "edit" })
            view.showPop()
            mouseClick(child(view, "editItem"), 4, 4)
            compare(edits.count, 1)
            compare(edits.signalArguments[0][0], false)
            compare(edits.signalArguments[0][1], "a red fox")
            verify(!view.popShown)
        }

        function test_grid_by_progress_data() {
            return [
                { tag: "60 %", progress: 60, buttons: false },
                { tag: "100 %", progress: 100, buttons: true },
            ]
        }
        function test_grid_by_progress(data) {
            const view = make({ text: replyText(data.progress, "mjKey", 4), role: "assistant" })
            const grid = child(view, "mjGrid")
            verify(grid.visible)
            for (let n = 1; n <= 4; ++n) {
                for (const name of ["upSample" + n, "change" + n]) {
                    const b = findChild(view, name)
                    verify(b !== null, name)
                    compare(b.visible, data.buttons, name)
                }
            }
            if (data.buttons)
                compare(findChild(view, "upSample1").title, "UpSample")
        }

        function test_upscale_alone_has_no_grid() {
            const view = make({ text: replyText(100, "mjKey", 1), role: "assistant" })
            verify(!child(view, "mjGrid").visible)
            verify(findChild(view, "upSample1") === null)
        }

        function test_change_in_cell_3() {
            const view = make({ text: replyText(100, "mjKey", 4), role: "assistant", imgUrls: "" })
            mouseClick(child(view, "change3"))
            compare(sent.count, 1)
            compare(sent.signalArguments[0][0], "mjKey")
            compare(sent.signalArguments[0][1], "job7")
            compare(sent.signalArguments[0][2], "v")
            compare(sent.signalArguments[0][3], 3)
        }

        function test_two_taps_within_ten_seconds() {
            const view = make({ text: replyText(100, "mjKey", 4), role: "assistant" })
            const button = child(view, "upSample2")
            mouseClick(button)
            verify(!button.enabled)
            MessageHarness.advance(4000)
            mouseClick(button)
            compare(sent.count, 1)
            MessageHarness.advance(5999)
            verify(!button.enabled, "still waiting 10 s after the first tap")
            MessageHarness.advance(1)
            verify(button.enabled)
            mouseClick(button)
            compare(sent.count, 2)
            compare(sent.signalArguments[1][2], "u")
            compare(sent.signalArguments[1][3], 2)
        }

        // The grid answers a tap outside its buttons with the preview of the whole picture and
        // the reply's favourite record; a button tap opens nothing.
        function test_grid_tap_opens_the_preview_data() {
            return [
                { tag: "60 %", progress: 60 },
                { tag: "100 %", progress: 100 },
            ]
        }
        function test_grid_tap_opens_the_preview(data) {
            const view = make({ text: replyText(data.progress, "mjKey", 4), role: "assistant", messageId: "r7",
                                defaultTitle: "Drawing" })
            if (data.progress === 100) {
                mouseClick(child(view, "upSample4"))
                verify(view.previewDialog === null, "a button tap opens no preview")
            }
            mouseClick(child(view, "mjCell4"), 6, 6)
            const dialog = view.previewDialog
            verify(dialog !== null)
            tryVerify(() => dialog.opened)
            compare(dialog.url, "http://127.0.0.1:9/fox.png")
            compare(dialog.favorite.from, "Drawing")
            compare(dialog.favorite.tag, "#AI Reply")
            compare(JSON.stringify(dialog.favorite.element),
                    JSON.stringify({ id: "r7", prompt: "a red fox", url: "http://127.0.0.1:9/fox.png" }))

            const preview = dialog.preview
            compare(preview.url, "http://127.0.0.1:9/fox.png")
            verify(!preview.isFavorite)
            mouseClick(findChild(preview, "collectPill"))
            verify(preview.isFavorite)
            const stored = MessageHarness.favorites()
            compare(stored.length, 1)
            compare(JSON.stringify(stored[0].element), JSON.stringify(dialog.favorite.element))
            compare(stored[0].tag, "#AI Reply")
            mouseClick(findChild(preview, "collectPill"))
            verify(!preview.isFavorite)
            compare(MessageHarness.favorites().length, 0)
            compare(MessageHarness.toastTexts(), ["Added to favorites", "Removed from favorites"])

            mouseClick(preview, 30, preview.height / 2) // outside the pills: closes
            tryVerify(() => view.previewDialog === null)
        }

        // A picture alone answers taps only once it is loaded (this address never loads).
        function test_unloaded_tile_opens_nothing() {
            const view = make({ text: replyText(100, "mjKey", 1), role: "assistant" })
            const grid = child(view, "mjGrid")
            mouseClick(grid.parent, 10, 10)
            verify(view.previewDialog === null)
        }

        function test_text_chat_gets_no_request() {
            const view = make({ text: replyText(100, "gptKey", 4), role: "assistant" })
            mouseClick(child(view, "change1"))
            compare(sent.count, 0)
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
