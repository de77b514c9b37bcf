import QtQuick
import QtTest
import QtQuick.Controls
import services
import widgets
import auth_service
import window_freamwork
import TolvenTest

Item {
    id: root
    width: 900
    height: 760

    Component {
        id: loginPage
        LoginPage { anchors.fill: parent }
    }

    TestCase {
        name: "LoginPage"
        when: windowShown

        function init() {
            Harness.reset()
            I18n.locale = "en_US"
        }

        function open(config) {
            Harness.applyConfig(config)
            const page = createTemporaryObject(loginPage, root)
            waitForRendering(page)
            return page
        }

        function form(page) {
            const shown = ["loginView", "inviteCodeView", "registerView"].filter(n => findChild(page, n).visible)
            compare(shown.length, 1, "exactly one form is shown")
            return shown[0]
        }

        function field(page, name) {
            const f = findChild(page, name)
            verify(f !== null, name)
            return f
        }

        function typeInto(page, name, text) {
            const f = field(page, name)
            mouseClick(f)
            verify(f.activeFocus, name + " has focus")
            for (const ch of text)
                keyClick(ch)
            compare(f.text, text)
        }

        function click(page, name) {
            const item = field(page, name)
            verify(item.visible, name + " is shown")
            mouseClick(item)
        }

        function test_first_form_data() {
            return [
                { tag: "no requireInvite", config: {}, form: "inviteCodeView", hint: "Invite Code" },
                { tag: "requireInvite true", config: { "requireInvite": true }, form: "inviteCodeView", hint: "Invite Code" },
                { tag: "requireInvite not a flag", config: { "requireInvite": "no" }, form: "inviteCodeView", hint: "Invite Code" },
                { tag: "requireInvite false", config: { "requireInvite": false }, form: "registerView",
                  hint: "Invite Code (If have)" },
            ]
        }

        function test_first_form(data) {
            const page = open(data.config)
            compare(form(page), data.form)
            compare(field(page, "inviteStepCodeField").placeholderText, data.hint)
            compare(field(page, "signUpInviteCodeField").placeholderText, data.hint)
        }

        function test_server_configuration_arriving_late_changes_the_form() {
            const page = open({ "requireInvite": false })
            compare(form(page), "registerView")
            Harness.applyConfig({ "requireInvite": true })
            compare(form(page), "inviteCodeView")
            compare(field(page, "inviteStepCodeField").placeholderText, "Invite Code")
        }

        function test_empty_invite_code_passes_next_and_is_sent_empty() {
            const page = open({ "requireInvite": true })
            click(page, "nextButton")
            compare(form(page), "registerView")
            compare(field(page, "signUpInviteCodeField").text, "")
            typeInto(page, "signUpEmailField", "ann@example.org")
            typeInto(page, "signUpPasswordField", "secret1")
            typeInto(page, "confirmPasswordField", "secret1")
            click(page, "termsCheckBox")
            click(page, "registerButton")
            compare(Harness.auth.calls, [["register", "ann@example.org", "secret1", "secret1", ""]])
        }

        function test_typed_texts_survive_switching() {
            const page = open({ "requireInvite": true })
            typeInto(page, "inviteStepCodeField", "TAB12")
            click(page, "nextButton")
            compare(form(page), "registerView")
            compare(field(page, "signUpInviteCodeField").text, "TAB12")

            typeInto(page, "signUpEmailField", "Mixed.Case@Example.org")
            typeInto(page, "signUpPasswordField", "pw-1")
            click(page, "registerSignInLink")
            compare(form(page), "loginView")
            compare(field(page, "signInEmailField").text, "Mixed.Case@Example.org")
            compare(field(page, "signInPasswordField").text, "pw-1")

            // Back to sign-up: "Next" was passed, so not the invite step again.
            click(page, "signUpLink")
            compare(form(page), "registerView")
            compare(field(page, "signUpEmailField").text, "Mixed.Case@Example.org")
            compare(field(page, "signUpInviteCodeField").text, "TAB12")

            // The sign-in form sends the texts as typed (lower-casing is the service's job).
            click(page, "registerSignInLink")
            click(page, "signInButton")
            compare(Harness.auth.calls, [["login", "Mixed.Case@Example.org", "pw-1"]])
        }

        function test_sign_in_link_from_invite_step() {
            const page = open({})
            click(page, "inviteSignInLink")
            compare(form(page), "loginView")
            click(page, "signUpLink")
            compare(form(page), "inviteCodeView")
        }

        function test_register_unticked_data() {
            return [
                { tag: "en_US", locale: "en_US", toast: "Plase agress our terms." },
                { tag: "zh_CN", locale: "zh_CN", toast: "请确认阅读服务条款" },
            ]
        }

        function test_register_unticked(data) {
            I18n.locale = data.locale
            const page = open({ "requireInvite": false })
            typeInto(page, "signUpEmailField", "bo@example.org")
            typeInto(page, "signUpPasswordField", "pw")
            typeInto(page, "confirmPasswordField", "pw")
            typeInto(page, "signUpInviteCodeField", "CODE")
            click(page, "registerButton")
            compare(Harness.auth.calls, [])
            compare(Harness.toasts(), [{ "kind": "info", "text": data.toast }])
            compare(form(page), "registerView")
            compare(field(page, "signUpEmailField").text, "bo@example.org")
            compare(field(page, "signUpInviteCodeField").text, "CODE")

            // Ticked, the same form goes out; unticked again, it stops again.
            click(page, "termsCheckBox")
            click(page, "registerButton")
            compare(Harness.auth.calls, [["register", "bo@example.org", "pw", "pw", "CODE"]])
            click(page, "termsCheckBox")
            click(page, "registerButton")
            compare(Harness.auth.calls.length, 1)
        }

        function test_terms_ticked_survives_switching() {
            const page = open({ "requireInvite": false })
            click(page, "termsCheckBox")
            click(page, "registerSignInLink")
            click(page, "signUpLink")
            verify(field(page, "termsCheckBox").checked)
            click(page, "registerButton")
            compare(Harness.auth.calls.length, 1)
            compare(Harness.toasts(), [])
        }

        function test_enter_sends_nothing() {
            const page = open({ "requireInvite": false })
            for (const name of ["signUpEmailField", "signUpPasswordField", "confirmPasswordField", "signUpInviteCodeField"]) {
                typeInto(page, name, "x")
                keyClick(Qt.Key_Return)
                keyClick(Qt.Key_Enter)
            }
            click(page, "registerSignInLink")
            for (const name of ["signInEmailField", "signInPasswordField"]) {
                mouseClick(field(page, name))
                keyClick(Qt.Key_Return)
            }
            compare(Harness.auth.calls, [])
            compare(Harness.toasts(), [])
        }

        function test_terms_links_data() {
            return [
                { tag: "terms", link: "termsLink", url: AppSettings.termsUrl },
                { tag: "privacy", link: "privacyLink", url: AppSettings.privacyUrl },
            ]
        }

        function test_terms_links(data) {
            verify(data.url.length > 0)
            const page = open({ "requireInvite": false })
            click(page, data.link)
            tryVerify(() => Harness.openedUrls().length === 1)
            compare(Harness.openedUrls()[0], data.url)
        }

        function test_chinese_texts() {
            I18n.locale = "zh_CN"
            const page = open({ "requireInvite": false })
            verify(field(page, "signUpInviteCodeField").placeholderText.endsWith(" (若有)"))
            compare(field(page, "sloganLabel").text, "打 开 潘 多 拉 的 魔 盒 。")
        }

        function test_low_window_scrolls() {
            root.height = 420
            const page = open({ "requireInvite": false })
            const scroller = field(page, "loginScroller")
            verify(scroller.contentHeight > scroller.height)
            const column = field(page, "loginColumn")
            compare(column.width, 300)
            root.height = 760
        }

        // At the host's minimum size (400 x 500) the sign-up form scrolls with a bar that is
        // shown before any scrolling, and its end (the register button and the sign-in link)
        // can be scrolled into view.
        function test_minimum_size_sign_up_scrolls_with_visible_bar() {
            root.width = 400
            root.height = 500
            const page = open({ "requireInvite": false })
            const scroller = field(page, "loginScroller")
            const bar = field(page, "loginScrollBar")
            verify(scroller.contentHeight > scroller.height)
            verify(bar.visible)
            compare(bar.policy, ScrollBar.AlwaysOn)
            verify(field(page, "onImageScrollBarHandle").visible)
            scroller.contentY = scroller.contentHeight - scroller.height
            waitForRendering(page)
            for (const name of ["registerButton", "registerSignInLink"]) {
                const item = field(page, name)
                const bottom = item.mapToItem(scroller, 0, item.height).y
                verify(bottom <= scroller.height, name + " can be scrolled into view")
            }
            root.width = 900
            root.height = 760
            const roomy = open({ "requireInvite": false })
            verify(!field(roomy, "loginScrollBar").visible, "no bar when the form fits")
        }

        function test_entrance_fades_and_rises() {
            const page = createTemporaryObject(loginPage, root)
            const column = field(page, "loginColumn")
            compare(column.transform[0].y, 16)
            tryCompare(column.transform[0], "y", 0)
            tryCompare(column, "opacity", 1)
        }
    }
}
