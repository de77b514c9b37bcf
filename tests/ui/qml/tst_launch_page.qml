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

    Component {
        id: launchPage
        AppLaunchPage {
            anchors.fill: parent
            rootFrame: Component { AppLoginFreamwork {} }
        }
    }

    TestCase {
        name: "LaunchPage"
        when: windowShown

        function init() {
            Harness.reset({ "requireInvite": true })
            I18n.locale = "en_US"
        }

        function test_spinner_until_ready() {
            const page = createTemporaryObject(launchPage, root)
            const spinner = findChild(page, "launchSpinner")
            const loader = findChild(page, "rootFrameLoader")
            verify(spinner.visible && spinner.running)
            verify(!loader.active)
            compare(findChild(page, "loginPage"), null)

            Harness.launch.isReady = true
            tryVerify(() => findChild(page, "loginPage") !== null)
            verify(!spinner.visible)
            verify(loader.active)
        }

        // Before the background picture has loaded, the page already shows its own sky, not
        // the style's light page.
        function test_first_frame_in_the_launch_colours() {
            const page = createTemporaryObject(launchPage, root)
            const sky = findChild(page, "loginBackGroundSky")
            verify(sky !== null && sky.visible)
            compare(sky.width, page.width)
            verify(Qt.colorEqual(sky.gradient.stops[0].color, Theme.skyTop))
            compare(page.background.objectName, "loginBackGroundWidget")
        }

        function test_ready_already_shows_root_frame_at_once() {
            // What a sign-out leads to: a new launch page while the flag is already true.
            Harness.launch.isReady = true
            const page = createTemporaryObject(launchPage, root)
            verify(findChild(page, "appLoginFreamwork") !== null)
            verify(!findChild(page, "launchSpinner").visible)
        }

        function test_signed_in_flag_swaps_lower_layer_under_the_overlay() {
            Harness.applyConfig({ "tips": { "show": true, "allowClose": true, "title": "Hello", "content": "News",
                                            "buttonText": "", "buttonUrl": "" } })
            Harness.launch.isReady = true
            const page = createTemporaryObject(launchPage, root)
            const overlay = findChild(page, "appLaunchDialog")
            verify(overlay.visible)
            verify(findChild(page, "loginPage") !== null)
            compare(findChild(page, "appWindowFreamwork"), null)

            Harness.auth.isLogin = true
            tryVerify(() => findChild(page, "appWindowFreamwork") !== null)
            tryVerify(() => findChild(page, "loginPage") === null)
            // The same overlay, still shown and still above the workspace.
            compare(findChild(page, "appLaunchDialog"), overlay)
            verify(overlay.visible)
            const lower = findChild(page, "rootLowerLayer")
            verify(overlay.z >= lower.z)

            Harness.auth.isLogin = false
            tryVerify(() => findChild(page, "loginPage") !== null)
            tryVerify(() => findChild(page, "appWindowFreamwork") === null)
            compare(findChild(page, "appLaunchDialog"), overlay)
        }
    }
}
