import QtQuick
import QtQuick.Controls
import QtTest
import services
import ai_service
import widgets
import pages
import TolvenTest
import "../shared/SettingPanel.js" as Panel

Item {
    id: root
    width: 900
    height: 760

    Component {
        id: settingPage
        SettingPage {}
    }

    Component {
        id: versionLine
        VersionAndBuildNumber {}
    }

    TestCase {
        name: "SettingPage"
        when: windowShown

        function init() {
            Harness.reset({ "copywriting": { "coinBalanceDescription": "Coins for chats",
                                             "inviteCodeDescription": "Share a code",
                                             "feedbackEmail": "help@example.org" } })
            I18n.locale = "en_US"
            Harness.auth.isLogin = true
        }

        function cleanup() {
            Harness.auth.release() // nothing stays waiting after a test
        }

        function open(properties) {
            const page = createTemporaryObject(settingPage, root, properties || {})
            page.open()
            tryCompare(page, "opened", true)
            waitForRendering(page.contentItem)
            return page
        }

        function item(page, name) {
            const found = findChild(page.contentItem, name)
            verify(found !== null, name)
            return found
        }

        function shown(page, name) {
            const found = findChild(page.contentItem, name)
            return found !== null && found.visible && found.height > 0
        }

        function textIn(it) {
            // Every Text under it, joined: what the row shows.
            const out = []
            const walk = i => {
                if (i.visible === false)
                    return
                if (i.text !== undefined && typeof i.text === "string" && i.text.length > 0 && i.font !== undefined)
                    out.push(i.text)
                const kids = i.children || []
                for (let k = 0; k < kids.length; ++k)
                    walk(kids[k])
            }
            walk(it)
            return out.join("|")
        }

        function rows(page, name) {
            return Panel.rows(page, name)
        }

        function tap(page, name) {
            const it = item(page, name)
            verify(it.visible, name + " is shown")
            if (Panel.scrollTo(page, it))
                waitForRendering(page.contentItem)
            mouseClick(it)
        }

        function test_coin_section_data() {
            return [
                { tag: "unverified, check-in open", verified: false, canCheckIn: true, chip: true, resend: true },
                { tag: "verified", verified: true, canCheckIn: true, chip: true, resend: false },
                { tag: "checked in", verified: false, canCheckIn: false, chip: false, resend: true },
            ]
        }

        function test_coin_section(data) {
            Harness.auth.emailVerified = data.verified
            Harness.auth.canCheckIn = data.canCheckIn
            Harness.auth.balance = 42
            const page = open()
            compare(item(page, "balanceRow").title, "42")
            compare(findChild(page.contentItem, "checkInChip") !== null, data.chip)
            compare(shown(page, "resendRow"), data.resend)
            if (data.chip) {
                tap(page, "checkInChip")
                compare(Harness.auth.callCount("checkToGetCoin"), 1)
            }
        }

        function test_descriptions_data() {
            return [
                { tag: "absent", value: undefined, shown: false },
                { tag: "one character", value: "x", shown: false },
                { tag: "two characters", value: "xy", shown: true },
                { tag: "a number", value: 12, shown: true },
            ]
        }

        function test_descriptions(data) {
            const copy = {}
            if (data.value !== undefined)
                copy.supportDescription = data.value
            Harness.applyConfig({ "copywriting": copy })
            const page = open()
            const description = findChild(item(page, "supportSection"), "sectionDescription")
            compare(description.visible, data.shown)
            if (data.shown)
                compare(description.text, String(data.value))
        }

        function test_escape_closes() {
            const page = open()
            keyClick(Qt.Key_Escape)
            tryCompare(page, "visible", false)
        }

        // 20 px between the last section shown and "Sign out".
        function test_gap_before_sign_out() {
            const page = open()
            const logout = item(page, "logoutSection")
            const column = logout.parent
            let above = null
            for (let i = 0; i < column.children.length; ++i) {
                const c = column.children[i]
                if (c !== logout && c.visible && c.height > 0 && c.y < logout.y && (above === null || c.y > above.y))
                    above = c
            }
            compare(logout.y - (above.y + above.height), 20)
        }

        function test_header_and_version() {
            Harness.auth.userName = "Mixed@Example.org"
            const page = open()
            compare(item(page, "userName").text, "mixed@example.org")
            compare(item(page, "userEmail").text, "Email: mixed@example.org")
        }

        function test_version_line() {
            const line = createTemporaryObject(versionLine, root, { appVersion: "2.1.0", buildNumber: "15" })
            compare(line.text, "2.1.0(15)")
        }

        function test_invite_codes_data() {
            return [
                { tag: "empty list", answer: [], texts: ["No Invite Code"] },
                { tag: "failed first reading", answer: undefined, texts: ["No Invite Code"] },
                { tag: "used and unused", answer: [{ "code": "AB12", "used": true }, { "code": "CD34", "used": false },
                                                   { "code": "EF56", "used": false }],
                  texts: ["AB12|Used", "CD34|Copy", "EF56|Copy"] },
            ]
        }

        function test_invite_codes(data) {
            Harness.auth.hold = true
            Harness.auth.inviteCodesAnswer = data.answer
            const page = open()
            verify(shown(page, "inviteSpinnerRow"), "spinner until the first list")
            Harness.auth.release()
            tryVerify(() => !shown(page, "inviteSpinnerRow"))
            const got = rows(page, "inviteCodeRow").map(
                r => r.title + "|" + (findChild(r, "copyChip") !== null ? "Copy" : r.subtitle))
            if (data.texts[0] === "No Invite Code") {
                verify(shown(page, "noInviteCodeRow"))
                compare(got, [])
            } else {
                compare(got, data.texts)
                const used = rows(page, "inviteCodeRow")[0]
                compare(used.strikeThrough, true)
            }
        }

        function test_failed_later_reading_keeps_codes_and_copy() {
            Harness.auth.inviteCodesAnswer = [{ "code": "CD34", "used": false }]
            const page = open()
            tryCompare(rows(page, "inviteCodeRow"), "length", 1)
            // A flip to the plan and back reads again; this time it fails.
            Harness.auth.inviteCodesAnswer = undefined
            page.showProPlan = true
            page.showProPlan = false
            wait(0)
            compare(Harness.auth.callCount("getUserIviteCode"), 2)
            compare(rows(page, "inviteCodeRow").length, 1)
            verify(!shown(page, "noInviteCodeRow"))
            tryVerify(() => findChild(page.contentItem, "copyChip") !== null && findChild(page.contentItem, "copyChip").visible)
            mouseClick(findChild(page.contentItem, "copyChip"))
            compare(Harness.clipboardText(), "CD34")
            compare(Harness.toasts().filter(t => t.kind === "success").map(t => t.text), ["Copied"])
        }

        function test_reads_on_events_only() {
            const page = open()
            compare(Harness.auth.callCount("updateUserInfo"), 1)
            compare(Harness.auth.callCount("getUserIviteCode"), 1)
            // Values changing and a resize read nothing.
            Harness.auth.balance = 7
            Harness.auth.canCheckIn = false
            root.width = 700
            waitForRendering(page.contentItem)
            root.width = 900
            compare(Harness.auth.callCount("updateUserInfo"), 1)
            compare(Harness.auth.callCount("getUserIviteCode"), 1)
            // To the plan: one more refresh; back to the body: one more of each.
            tap(page, "settingProBarTap")
            compare(Harness.auth.callCount("updateUserInfo"), 2)
            compare(Harness.auth.callCount("getUserIviteCode"), 1)
            tryVerify(() => findChild(page.contentItem, "proPage") !== null)
            tap(page, "settingCornerTap")
            compare(Harness.auth.callCount("updateUserInfo"), 3)
            compare(Harness.auth.callCount("getUserIviteCode"), 2)
        }

        function test_flip_ends_face_on() {
            const page = open()
            tap(page, "settingProBarTap")
            tryVerify(() => shown(page, "proPage"), 2000)
            const card = item(page, "settingCard")
            tryCompare(card.transform[0], "angle", 0, 2000)
            verify(!item(page, "settingBody").visible)
            tap(page, "settingCornerTap")
            tryVerify(() => item(page, "settingBody").visible, 2000)
            tryCompare(card.transform[0], "angle", 0, 2000)
            verify(page.opened, "the back arrow does not close the panel")
        }

        function test_favorites_count_follows_the_store() {
            const favorites = Harness.makeFavorites()
            const add = id => favorites.addFav({ "id": id, "prompt": "p", "url": "http://127.0.0.1:9/" + id + ".png" },
                                               "Showcase", "#Prompt")
            add("f1")
            add("f2")
            const page = open({ favoriteController: favorites })
            compare(item(page, "favoritesRow").subtitle, "2")
            add("f3")
            compare(item(page, "favoritesRow").subtitle, "3")
            const requested = signalSpy.createObject(root, { target: page, signalName: "favoritePageRequested" })
            tap(page, "favoritesRow")
            compare(requested.count, 1)
        }

        Component { id: signalSpy; SignalSpy {} }

        function test_resend_chip() {
            Harness.auth.hold = true
            let page = open()
            const chip = () => findChild(page.contentItem, "resendChip")
            compare(chip().text, "Resend")
            mouseClick(chip())
            compare(chip().text, "has been sent")
            mouseClick(chip()) // ignored while sent
            compare(Harness.auth.callCount("resendVerificationEmail"), 1)
            compare(Harness.pendingDelays().indexOf(60000), -1, "the wait starts after the request")
            Harness.auth.release()
            tryVerify(() => Harness.pendingDelays().indexOf(60000) >= 0)
            Harness.advance(59999)
            compare(chip().text, "has been sent")
            Harness.advance(1)
            compare(chip().text, "Resend")
            // Sent again, then the panel reopened within the minute: "Resend" again.
            mouseClick(chip())
            compare(chip().text, "has been sent")
            page.close()
            page.destroy()
            wait(0)
            page = open()
            compare(chip().text, "Resend")
        }

        function test_debug_section() {
            const page = open()
            verify(!shown(page, "debugSection"))
            Harness.raiseDebugMode()
            tryVerify(() => shown(page, "debugSection"))
            // A later ordinary account in the same run keeps seeing it: the flag stays raised.
            Harness.auth.emailVerified = true
            verify(shown(page, "debugSection"))
        }

        function test_support_rows() {
            const page = open()
            compare(item(page, "shareRow").subtitle, "127.0.0.1")
            tap(page, "shareRow")
            tryVerify(() => Harness.clipboardText() === "Tolven App: http://127.0.0.1:9/siteUrl", 2000)
            compare(item(page, "feedbackRow").subtitle, "help@example.org")
            tap(page, "feedbackRow")
            tap(page, "termsRow")
            tap(page, "privacyRow")
            tryVerify(() => Harness.openedUrls().length === 3, 2000)
            compare(Harness.openedUrls().sort(), ["http://127.0.0.1:9/privacyUrl", "http://127.0.0.1:9/termsUrl",
                                                  "mailto:help@example.org"])
        }

        function test_feedback_address_data() {
            return [
                { tag: "absent", copy: {}, subtitle: null },
                { tag: "with a query", copy: { "feedbackEmail": "a@b.org?subject=x" }, subtitle: "a@b.org?subject=x" },
                { tag: "two recipients", copy: { "feedbackEmail": "a@b.org&to=c@d.org" }, subtitle: "a@b.org&to=c@d.org" },
                { tag: "blank inside", copy: { "feedbackEmail": "a b@c.org" }, subtitle: "a b@c.org" },
                { tag: "no at", copy: { "feedbackEmail": "nobody" }, subtitle: "nobody" },
            ]
        }

        function test_feedback_address(data) {
            Harness.applyConfig({ "copywriting": data.copy })
            const page = open()
            compare(item(page, "feedbackRow").subtitle, data.subtitle)
            verify(!shown(page, "feedbackRow") || findChild(item(page, "feedbackRow"), "cellSubtitle").visible === (data.subtitle !== null))
            tap(page, "feedbackRow")
            wait(50)
            compare(Harness.openedUrls(), [])
        }

        function test_outside_tap_closes() {
            const page = open()
            mouseClick(item(page, "settingCard"), 20, 200) // empty part of the card
            verify(page.opened)
            mouseClick(page.contentItem, 10, 10) // beside the panel
            tryCompare(page, "opened", false)
        }

        function test_logout_waits_then_closes() {
            Harness.auth.hold = true
            const page = open()
            tap(page, "logoutButton")
            compare(Harness.auth.callCount("logout"), 1)
            wait(20)
            verify(page.opened, "the panel waits for the sign-out")
            Harness.auth.release()
            tryCompare(page, "opened", false)
        }

        function alert(page, n) {
            const a = findChild(page, "deleteAlert" + n)
            verify(a !== null)
            return a
        }

        function button(dialog, name) {
            return findChild(dialog.footer, name)
        }

        function test_deletion_dialogs() {
            const page = open()
            const first = alert(page, 1)
            const second = alert(page, 2)
            page.startDeletion()
            tryCompare(first, "opened", true)
            compare(first.title, "Alert")
            // "Cancel" closes the dialog alone.
            mouseClick(button(first, "deleteAlertCancel"))
            tryCompare(first, "visible", false)
            verify(page.opened)
            // "Confirm": the second warning 500 ms after, on the program clock.
            page.startDeletion()
            tryCompare(first, "opened", true)
            mouseClick(button(first, "deleteAlertConfirm"))
            tryCompare(first, "visible", false)
            verify(Harness.pendingDelays().indexOf(500) >= 0)
            verify(!second.visible)
            Harness.advance(500)
            tryCompare(second, "opened", true)
            compare(second.title, "Alert Again!")
            mouseClick(button(second, "deleteAlertCancel"))
            tryCompare(second, "visible", false)
            verify(page.opened, "the panel stays")
            compare(Harness.auth.callCount("deleteMyAccount"), 0)
            // Through both, "Confirm" twice: one deletion, the panel gone.
            page.startDeletion()
            tryCompare(first, "opened", true)
            mouseClick(button(first, "deleteAlertConfirm"))
            Harness.advance(500)
            tryCompare(second, "opened", true)
            const confirm = button(second, "deleteAlertConfirm")
            mouseClick(confirm)
            second.confirmed()
            compare(Harness.auth.callCount("deleteMyAccount"), 1)
            tryCompare(page, "opened", false)
        }
    }
}
