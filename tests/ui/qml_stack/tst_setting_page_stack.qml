import QtQuick
import QtQuick.Controls
import QtTest
import services
import widgets
import pages
import TolvenStackTest
import "../shared/SettingPanel.js" as Panel

// The settings panel of a new user on the local stack, tapped through as a user would.
Item {
    id: root
    width: 900
    height: 760

    Component {
        id: settingPage
        SettingPage {
            authService: Account.auth as AuthService
            appService: Account.core as AppCoreService
        }
    }

    TestCase {
        name: "SettingPageOnStack"
        when: windowShown

        readonly property int slow: 20000

        function init() {
            verify(Account.reset(), "nobody signed in")
            I18n.locale = "en_US"
            Account.signUpNewUser()
            tryVerify(() => Account.auth.isLogin, slow, "signed up and in")
            Account.forgetToasts()
        }

        function cleanup() {
            Account.reset()
        }

        // The panel open, its first user refresh and code reading done.
        function open() {
            const page = createTemporaryObject(settingPage, root)
            page.open()
            tryCompare(page, "opened", true)
            tryVerify(() => page.inviteCodes !== null, slow, "codes read")
            tryCompare(item(page, "balanceRow"), "title", "20", slow)
            return page
        }

        function item(page, name) {
            const found = findChild(page.contentItem, name)
            verify(found !== null, name)
            return found
        }

        function rows(page, name) {
            return Panel.rows(page, name)
        }

        // Scrolls the body to the item, then taps it.
        function tap(page, it) {
            if (Panel.scrollTo(page, it))
                waitForRendering(page.contentItem)
            mouseClick(it)
        }

        function errorToasts() {
            return Account.toasts().filter(t => t.kind === "error").map(t => t.text)
        }
        function lastError() {
            const all = errorToasts()
            return all.length > 0 ? all[all.length - 1] : ""
        }
        // Waits for this error toast while the client's retry pauses pass on the virtual
        // clock; a failure names every toast shown.
        function expectError(text) {
            for (let waited = 0; lastError() !== text && waited < slow; waited += 20) {
                wait(20)
                Account.fireNextPause()
            }
            compare(lastError(), text, JSON.stringify(Account.toasts()))
        }

        // Through "Delete your account" and both warnings.
        function confirmDeletion(page) {
            tap(page, item(page, "deleteAccountRow"))
            const first = findChild(page, "deleteAlert1")
            tryCompare(first, "opened", true)
            mouseClick(findChild(first.footer, "deleteAlertConfirm"))
            Account.advance(500)
            const second = findChild(page, "deleteAlert2")
            tryCompare(second, "opened", true)
            mouseClick(findChild(second.footer, "deleteAlertConfirm"))
        }

        function test_check_in() {
            const page = open()
            const balance = item(page, "balanceRow")
            tap(page, item(page, "checkInChip"))
            tryCompare(balance, "title", "30", slow)
            compare(findChild(page.contentItem, "checkInChip"), null)
            compare(errorToasts(), [])
            // The chip is back after 600 s; the stack refuses a second check-in the same day.
            Account.advance(599999)
            compare(findChild(page.contentItem, "checkInChip"), null)
            Account.advance(1)
            tryVerify(() => findChild(page.contentItem, "checkInChip") !== null)
            tap(page, item(page, "checkInChip"))
            expectError("You have already checked in today. Please come back tomorrow.")
            compare(balance.title, "30")
            compare(Account.auth.balance, 30)
        }

        function test_invite_code_used_by_another() {
            const page = open()
            tryCompare(rows(page, "inviteCodeRow"), "length", 3, slow)
            const state = () => rows(page, "inviteCodeRow").map(
                r => r.title + "|" + (findChild(r, "copyChip") !== null ? "Copy" : r.subtitle))
            const before = state()
            compare(before.filter(s => s.endsWith("|Copy")).length, 3, before)
            const code = rows(page, "inviteCodeRow")[1].title
            verify(Account.signUpOther(code))
            // The codes are read again when the body comes back from the plan page.
            tap(page, item(page, "settingProBarTap"))
            tryVerify(() => findChild(page.contentItem, "proPage") !== null, slow)
            mouseClick(item(page, "settingCornerTap"))
            // The rows come unordered from the backend; a used code's row may move.
            const expected = before.map(s => s.startsWith(code + "|") ? code + "|Used" : s).sort()
            tryVerify(() => JSON.stringify(state().sort()) === JSON.stringify(expected), slow,
                      JSON.stringify(expected) + " vs " + JSON.stringify(state()))
        }

        function test_resend_writes_one_more_mail() {
            const page = open()
            const before = Account.mailsTo(Account.email)
            verify(before >= 1, "the sign-up's own mail")
            const chip = findChild(page.contentItem, "resendChip")
            verify(chip !== null)
            tap(page, chip)
            compare(chip.text, "has been sent")
            tryVerify(() => Account.mailsTo(Account.email) === before + 1, slow)
            wait(200)
            compare(Account.mailsTo(Account.email), before + 1)
        }

        function test_deletion_signs_out_for_good() {
            const page = open()
            const email = Account.email
            confirmDeletion(page)
            tryVerify(() => !Account.auth.isLogin, slow, "signed out")
            compare(errorToasts(), [])
            Account.forgetToasts()
            Account.signIn(email)
            tryVerify(() => errorToasts().length > 0, slow, "the sign-in is refused")
            verify(!Account.auth.isLogin)
        }

        function test_refused_deletion_keeps_the_user() {
            const message = "Deleting accounts is paused for maintenance."
            Account.refuseDeletion(message)
            const page = open()
            confirmDeletion(page)
            expectError(message)
            verify(Account.auth.isLogin)
            // Still a live account: a refresh of the user record goes through.
            const refreshed = Account.auth.startUpdateUserInfo()
            let done = false
            refreshed.then(() => { done = true })
            tryVerify(() => done, slow)
            compare(errorToasts(), [message])
            verify(Account.auth.isLogin)
        }

        function test_plan_page_from_the_stack() {
            const info = Account.stackProInfo()
            verify(info.infoList.length > 0, "the stack has plan entries")
            const page = open()
            compare(item(page, "proTitle").text, info.getProTitle)
            tap(page, item(page, "settingProBarTap"))
            tryVerify(() => findChild(page.contentItem, "proPage") !== null, slow)
            tryVerify(() => rows(page, "proFeatureTitle").length === info.infoList.length, slow)
            compare(rows(page, "proFeatureTitle").map(t => t.text), info.infoList.map(e => e.title))
            compare(rows(page, "proFeatureDescription").map(t => t.text), info.infoList.map(e => e.description))
            compare(item(page, "proServiceTitle").text, info.service.title)
            compare(item(page, "proServiceDescription").text, info.service.description)
        }
    }
}
