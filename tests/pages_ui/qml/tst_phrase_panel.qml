import QtQuick
import QtTest
import services
import ai_service
import widgets
import pages
import TolvenPagesTest

Item {
    id: root
    width: 360
    height: 700

    Component {
        id: panelComponent
        PhraseEditorPage {
            width: 360
            height: 700
        }
    }

    TestCase {
        name: "PhrasePanel"
        when: windowShown

        function init() {
            PagesHarness.reset()
            I18n.locale = "en_US"
        }

        function items(panel) {
            const out = []
            for (let i = 0; i < panel.count; ++i)
                out.push(panel.itemAtIndex(i))
            return out
        }

        function chipsOf(item) {
            const flow = findChild(item, "phraseChips")
            const out = []
            for (let i = 0; i < flow.children.length; ++i) {
                const c = flow.children[i]
                if (c.objectName === "textChip" || c.objectName === "imageChip")
                    out.push(c)
            }
            return out
        }

        function test_sections_chips_and_malformed_entries() {
            const window = PagesHarness.makeWindow([
                "not an entry",
                { type: "phrase", title: "Tone", keywords: [
                    { keywordName: "plain", keyword: "p" },
                    { keywordName: "empty icon", keyword: "e", icon: "" },
                    { keywordName: "emoji icon", keyword: "m", icon: "🫠" },
                    { keywordName: "five", keyword: "f", icon: "https" },
                    "not a keyword",
                    { keywordName: "A long name that wraps onto a second line and more", keyword: "w",
                      icon: "https://127.0.0.1:9/x.png" } ] },
                { type: "phrase", title: "Broken", keywords: "not a list" },
                { type: "tool" },
                { type: "phrase", keywords: [ { keywordName: "untitled" } ] },
            ])
            const panel = createTemporaryObject(panelComponent, root, { window: window })
            compare(panel.count, 3)
            const all = items(panel)
            // The phrase entry, the empty item of the other type, the untitled section.
            compare(all[0].isPhrase, true)
            compare(findChild(all[0], "cellTitle").text, "Tone")
            compare(all[1].isPhrase, false)
            compare(all[1].height, 0)
            verify(!findChild(all[2], "cellTitle").visible)
            const kinds = chipsOf(all[0]).map(c => c.objectName)
            compare(kinds, ["textChip", "textChip", "textChip", "imageChip", "imageChip"])
            const image = chipsOf(all[0])[4]
            compare(image.width, 70 + 2 * 4)
            compare(image.height, 70 + 2 * 4)
            const label = findChild(image, "chipLabel")
            compare(label.maximumLineCount, 2)
            compare(label.font.pixelSize, 10)
            const text = findChild(chipsOf(all[0])[0], "chipLabel")
            compare(text.font.pixelSize, 13)
            compare(text.leftPadding, 10)
            compare(text.topPadding, 6)
            // Each skipped element says so in the log.
            compare(PagesHarness.logLines().filter(l => l.indexOf("phrase panel:") >= 0).length, 3)
        }

        function test_entrance_after_50_ms_times_index() {
            const entry = { type: "phrase", title: "T", keywords: [ { keywordName: "k", keyword: "k" } ] }
            const window = PagesHarness.makeWindow([entry, entry, entry])
            const panel = createTemporaryObject(panelComponent, root, { window: window })
            const all = items(panel)
            // The first starts at once; the others wait 50 and 100 ms.
            const delays = PagesHarness.pendingDelays()
            verify(delays.indexOf(50) >= 0 && delays.indexOf(100) >= 0, JSON.stringify(delays))
            PagesHarness.advance(49)
            verify(all[0].opacity > 0)
            compare(all[1].opacity, 0)
            compare(all[1].transform[0].x, -16)
            // 300 ms each: the first ends at 300, the second at 350, the third at 400.
            PagesHarness.advance(300 - 49)
            compare(all[0].opacity, 1)
            verify(all[1].opacity < 1)
            PagesHarness.advance(50)
            compare(all[1].opacity, 1)
            verify(all[2].opacity > 0 && all[2].opacity < 1)
            PagesHarness.advance(50)
            compare(all[2].opacity, 1)
            compare(all[2].transform[0].x, 0)
        }

        function test_tap_inserts_the_phrase() {
            const window = PagesHarness.makeWindow([
                { type: "phrase", title: "T", keywords: [ { keywordName: "Polite", keyword: "please" },
                                                          { keywordName: "None" } ] } ])
            window.inputText = "Hello"
            window.selectionBase = 2
            const panel = createTemporaryObject(panelComponent, root, { window: window })
            PagesHarness.advance(400)
            const chips = chipsOf(items(panel)[0])
            mouseClick(chips[0])
            compare(window.inputText, "He please llo")
            compare(window.selectionBase, 10)
            compare(window.controller.sendMessages, "He please llo")
            mouseClick(chips[1]) // no "keyword": two blanks
            compare(window.inputText, "He please   llo")
        }

        function test_file_icon_reads_nothing() {
            const window = PagesHarness.makeWindow([
                { type: "phrase", title: "T", keywords: [ { keywordName: "local", keyword: "l", icon: "file:///etc/hosts" },
                                                          { keywordName: "qrc", keyword: "q", icon: "qrc:/widgets/x.png" } ] } ])
            const panel = createTemporaryObject(panelComponent, root, { window: window })
            const chips = chipsOf(items(panel)[0])
            compare(chips.length, 2)
            for (let i = 0; i < chips.length; ++i) {
                compare(chips[i].objectName, "imageChip")
                const picture = findChild(chips[i], "chipPicture")
                tryCompare(picture, "status", CachedImageSource.Error)
                compare(String(picture.source), "")
            }
            const refused = PagesHarness.logLines().filter(l => l.indexOf("picture address refused") >= 0)
            compare(refused.length, 2)
        }
    }
}
