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

    Component { id: bar; ProInfoBar { width: 380 } }
    Component { id: proPage; ProPage { width: 380; height: 700 } }

    TestCase {
        name: "ProPlan"
        when: windowShown

        function init() {
            Harness.reset()
            I18n.locale = "en_US"
        }

        function rows(page, name) {
            const out = []
            const walk = i => {
                if (i.objectName === name && i.visible)
                    out.push(i)
                const kids = i.children || []
                for (let k = 0; k < kids.length; ++k)
                    walk(kids[k])
            }
            walk(page)
            return out
        }

        function test_titles_data() {
            return [
                { tag: "fallbacks", info: { "title": "Early bird" }, entry: "Get Pro Plan", page: "Pro Plan", tag_: "Early bird" },
                { tag: "from the server", info: { "getProTitle": "Go Pro", "proTitle": "Pro", "title": 3 },
                  entry: "Go Pro", page: "Pro", tag_: "3" },
            ]
        }

        function test_titles(data) {
            Harness.applyConfig({ "proInfo": data.info })
            const entry = createTemporaryObject(bar, root, { appService: Harness.core, isEntry: true })
            const page = createTemporaryObject(bar, root, { appService: Harness.core, isEntry: false })
            compare(findChild(entry, "proTitle").text, data.entry)
            compare(findChild(page, "proTitle").text, data.page)
            compare(findChild(entry, "proTag").text, data.tag_)
            verify(findChild(entry, "awardRight").mirror)
            verify(!findChild(entry, "awardLeft").mirror)
            compare(findChild(entry, "awardLeft").width, 32.4)
            compare(findChild(entry, "awardLeft").height, 48.6)
            // The banner reads proInfo once.
            Harness.applyConfig({ "proInfo": { "getProTitle": "Later" } })
            compare(findChild(entry, "proTitle").text, data.entry)
        }

        function test_feature_rows_data() {
            const one = { "emojiIcon": "🚀", "title": "Fast", "description": "Quick answers" }
            return [
                { tag: "one entry", list: [one], titles: ["Fast"], separators: 0 },
                { tag: "three entries", list: [one, { "title": "B" }, { "title": "C", "description": 5 }],
                  titles: ["Fast", "B", "C"], separators: 2 },
                { tag: "non-map entries skipped", list: ["x", one, 7], titles: ["Fast"], separators: 0 },
                { tag: "infoList not a list", list: { "title": "x" }, titles: [], separators: 0 },
            ]
        }

        function test_feature_rows(data) {
            Harness.applyConfig({ "proInfo": { "infoList": data.list } })
            const page = createTemporaryObject(proPage, root, { appService: Harness.core })
            waitForRendering(page)
            compare(rows(page, "proFeatureTitle").map(t => t.text), data.titles)
            compare(rows(page, "proFeatureSeparator").length, data.separators)
            compare(findChild(page, "proFeatureCard").visible, data.titles.length > 0)
        }

        function test_list_follows_proInfo() {
            Harness.applyConfig({ "proInfo": { "infoList": [{ "title": "A" }] } })
            const page = createTemporaryObject(proPage, root, { appService: Harness.core })
            Harness.applyConfig({ "proInfo": { "infoList": [{ "title": "A" }, { "title": "B" }] } })
            tryCompare(rows(page, "proFeatureTitle"), "length", 2)
        }

        function test_service_row_data() {
            return [
                { tag: "file address", service: { "serviceCode": "file:///etc/hostname", "title": "Support", "description": "Ask us" },
                  shown: true },
                { tag: "qrc address", service: { "serviceCode": "qrc:/widgets/assets/images/logo.png", "title": "S" }, shown: true },
                { tag: "data address", service: { "serviceCode": "data:image/png;base64,AAAA", "title": "S" }, shown: true },
                { tag: "service not a map", service: "nope", shown: false },
            ]
        }

        function test_service_row(data) {
            Harness.applyConfig({ "proInfo": { "service": data.service } })
            const page = createTemporaryObject(proPage, root, { appService: Harness.core })
            waitForRendering(page)
            compare(findChild(page, "proServiceRow").visible, data.shown)
            if (data.shown) {
                compare(findChild(page, "proServiceTitle").text, data.service.title)
                wait(50)
                // Nothing but a web address is loaded: the square stays black.
                compare(String(findChild(page, "proServiceCode").source), "")
            }
        }
    }
}
