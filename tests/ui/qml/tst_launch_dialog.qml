import QtQuick
import QtTest
import services
import widgets
import auth_service
import window_freamwork
import TolvenTest

Item {
    id: root
    width: 900
    height: 640

    // The overlay above a screen that counts the taps it receives.
    Component {
        id: stage
        Item {
            property alias below: belowArea
            property alias dialog: dialogItem
            anchors.fill: parent
            MouseArea {
                id: belowArea
                property int taps: 0
                anchors.fill: parent
                onClicked: taps++
            }
            AppLaunchDialog {
                id: dialogItem
                anchors.fill: parent
                appService: Services.core
            }
        }
    }

    function announcement(extra) {
        const tips = { "show": true, "allowClose": true, "title": "Maintenance tonight",
                       "content": "The service restarts at 22:00 🙂", "buttonText": "Read more",
                       "buttonUrl": "https://example.org/news" }
        for (const k in extra)
            tips[k] = extra[k]
        return tips
    }

    TestCase {
        name: "LaunchDialog"
        when: windowShown

        function init() {
            Harness.reset()
            I18n.locale = "en_US"
        }

        function show(tips) {
            if (tips !== null)
                Harness.applyConfig({ "tips": tips })
            const s = createTemporaryObject(stage, root)
            waitForRendering(s)
            return s
        }

        function test_cases_data() {
            return [
                { tag: "no announcement", tips: null, shown: false },
                { tag: "show false", tips: announcement({ "show": false }), shown: false },
                { tag: "show not a flag", tips: announcement({ "show": "true" }), shown: false },
                { tag: "no buttons", tips: announcement({ "allowClose": false, "buttonText": "" }),
                  shown: true, close: false, action: false },
                { tag: "close and action", tips: announcement({}), shown: true, close: true, action: true },
                { tag: "action only", tips: announcement({ "allowClose": false }), shown: true, close: false, action: true },
                { tag: "close only", tips: announcement({ "buttonText": "" }), shown: true, close: true, action: false },
            ]
        }

        function test_cases(data) {
            const s = show(data.tips)
            const d = s.dialog
            compare(d.visible, data.shown)
            if (!data.shown) {
                // Hidden, the overlay lets every tap through.
                mouseClick(s, s.width / 2, s.height / 2)
                mouseClick(s, 10, 10)
                compare(s.below.taps, 2)
                return
            }
            compare(findChild(d, "launchDialogTitle").text, "Maintenance tonight")
            compare(findChild(d, "launchDialogContent").text, "The service restarts at 22:00 🙂")
            const close = findChild(d, "launchDialogClose")
            const action = findChild(d, "launchDialogAction")
            compare(close.visible, data.close)
            compare(action.visible, data.action)
            if (data.close)
                compare(close.text, "Close")
            if (data.action) {
                compare(action.text, "Read more")
                compare(action.height, 46)
                verify(action.width >= 180 && action.width <= 260)
            }
            // Shown, the screen below gets no tap, on the card or on the backdrop.
            mouseClick(s, s.width / 2, s.height / 2)
            mouseClick(s, 10, 10)
            compare(s.below.taps, 0)
        }

        function test_close_left_action_right() {
            const s = show(announcement({}))
            const card = findChild(s.dialog, "launchDialogCard")
            const close = findChild(s.dialog, "launchDialogClose")
            const action = findChild(s.dialog, "launchDialogAction")
            const closeX = close.mapToItem(card, 0, 0).x
            const actionRight = action.mapToItem(card, action.width, 0).x
            verify(closeX < card.width / 4, "Close at the left")
            verify(actionRight > card.width * 3 / 4 && actionRight <= card.width, "action at the right")
        }

        function test_card_width_data() {
            return [
                { tag: "wide window", width: 1400, card: 520 },
                { tag: "narrow window", width: 420, card: 340 },
            ]
        }

        function test_card_width(data) {
            root.width = data.width
            const s = show(announcement({ "content": "A long announcement. ".repeat(12) }))
            const card = findChild(s.dialog, "launchDialogCard")
            compare(card.width, data.card)
            verify(card.x >= 0 && card.x + card.width <= s.width)
            root.width = 900
        }

        function test_dismiss_data() {
            return [
                { tag: "backdrop, close allowed", tips: announcement({}), by: "backdrop" },
                { tag: "backdrop, close not allowed", tips: announcement({ "allowClose": false, "buttonText": "" }), by: "backdrop" },
                { tag: "Close", tips: announcement({}), by: "close" },
                { tag: "Escape, close allowed", tips: announcement({}), by: "escape" },
            ]
        }

        function test_dismiss(data) {
            const s = show(data.tips)
            if (data.by === "backdrop")
                mouseClick(s, 8, 8)
            else if (data.by === "escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(findChild(s.dialog, "launchDialogClose"))
            verify(!s.dialog.visible)
            compare(Services.core.tipsInfo.show, false)
            compare(Services.core.tipsInfo.title, "Maintenance tonight")
            mouseClick(s, s.width / 2, s.height / 2)
            compare(s.below.taps, 1)
            // Dismissed for the rest of the run: a new overlay (after a sign-out) stays hidden.
            const again = createTemporaryObject(stage, root)
            verify(!again.dialog.visible)
        }

        // Without "Close" Escape keeps it (only the backdrop dismisses it).
        function test_escape_without_close_keeps_it() {
            const s = show(announcement({ "allowClose": false }))
            keyClick(Qt.Key_Escape)
            verify(s.dialog.visible)
        }

        function test_tap_on_card_keeps_it() {
            const s = show(announcement({}))
            mouseClick(findChild(s.dialog, "launchDialogContent"))
            verify(s.dialog.visible)
            compare(s.below.taps, 0)
        }

        function test_action_data() {
            return [
                { tag: "https", url: "https://example.org/news?id=7", opened: true },
                { tag: "http", url: "http://example.org/", opened: true },
                { tag: "mailto", url: "mailto:team@example.org", opened: false },
                { tag: "javascript", url: "javascript:alert(1)", opened: false },
                { tag: "file", url: "file:///etc/passwd", opened: false },
                { tag: "empty", url: "", opened: false },
                { tag: "absent", url: undefined, opened: false },
            ]
        }

        function test_action(data) {
            const tips = announcement({})
            if (data.url === undefined)
                delete tips.buttonUrl
            else
                tips.buttonUrl = data.url
            const s = show(tips)
            mouseClick(findChild(s.dialog, "launchDialogAction"))
            const shown = data.url === undefined ? "" : data.url
            if (data.opened) {
                tryVerify(() => Harness.openedUrls().length === 1)
                compare(Harness.openedUrls()[0], shown)
                compare(Harness.logLines().filter(l => l.indexOf("Could not launch") >= 0).length, 0)
            } else {
                tryVerify(() => Harness.logLines().some(l => l.endsWith("Could not launch " + shown)))
                compare(Harness.openedUrls(), [])
            }
            // The action button leaves the announcement up.
            verify(s.dialog.visible)
            compare(Services.core.tipsInfo.show, true)
        }

        function test_entrance_fades_and_rises() {
            const s = show(null)
            const card = findChild(s.dialog, "launchDialogCard")
            Harness.applyConfig({ "tips": announcement({}) })
            verify(s.dialog.visible)
            compare(card.transform[0].y, 16)
            compare(card.opacity, 0)
            tryCompare(card.transform[0], "y", 0)
            tryCompare(card, "opacity", 1)
            tryCompare(s.dialog, "opacity", 1)
        }
    }
}
