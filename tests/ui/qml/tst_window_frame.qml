import QtQuick
import QtTest
import services
import widgets
import auth_service
import window_freamwork
import TolvenTest

Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: workspace
        AppWindowFreamwork {}
    }

    TestCase {
        name: "WindowFrame"
        when: windowShown

        function init() {
            Harness.reset()
            I18n.locale = "en_US"
        }

        function slot(frame, name) {
            const s = findChild(frame, name)
            verify(s !== null, name)
            return s
        }

        function test_layout_by_shape_data() {
            return [
                { tag: "landscape", w: 1000, h: 700, mode: "landscape", side: true },
                { tag: "square", w: 700, h: 700, mode: "portrait", side: false },
                { tag: "portrait", w: 500, h: 800, mode: "portrait", side: false },
                { tag: "one wider than high", w: 701, h: 700, mode: "landscape", side: true },
            ]
        }

        function test_layout_by_shape(data) {
            const frame = createTemporaryObject(workspace, root, { width: data.w, height: data.h })
            compare(frame.layoutMode, data.mode)
            const side = slot(frame, "sideMenuSlot")
            const chat = slot(frame, "chatWindowSlot")
            compare(side.visible, data.side)
            verify(chat.visible)
            if (data.side) {
                compare(side.width, 250)
                compare(chat.x, 250)
                compare(chat.width, data.w - 250)
            } else {
                compare(chat.x, 0)
                compare(chat.width, data.w)
            }
            compare(chat.height, data.h)
        }

        function test_no_chat_window_data() {
            return [
                { tag: "en_US", locale: "en_US" },
                { tag: "zh_CN", locale: "zh_CN" },
            ]
        }

        function test_no_chat_window(data) {
            I18n.locale = data.locale
            const frame = createTemporaryObject(workspace, root, { width: 1000, height: 700 })
            const label = slot(frame, "noChatWindowLabel")
            verify(label.visible)
            compare(label.text, I18n.lookup("No Chat Window."))
            if (data.locale === "zh_CN")
                verify(label.text !== "No Chat Window.", "looked up")
            else
                compare(label.text, "No Chat Window.")
            verify(!slot(frame, "rightSideSlot").visible)
        }

        function test_each_frame_registers_a_new_controller() {
            const first = createTemporaryObject(workspace, root, { width: 1000, height: 700 })
            verify(first.windowController !== null)
            compare(Services.windows, first.windowController)
            const second = createTemporaryObject(workspace, root, { width: 1000, height: 700 })
            verify(second.windowController !== first.windowController)
            compare(Services.windows, second.windowController)
            compare(second.windowController.chatWindowList.count, 0)
        }

        function openWindow(controller, key) {
            controller.createWindowFromConfigJson({ "defaultTitle": key, "uniqueKey": key, "serviceType": "chatGPT" })
        }

        function chatView(frame) {
            return findChild(frame, "singleChatWindowView")
        }

        function rightView(frame) {
            return findChild(frame, "rightSidePage")
        }

        function test_current_window_and_right_side() {
            const frame = createTemporaryObject(workspace, root, { width: 1000, height: 700 })
            const controller = frame.windowController
            const label = slot(frame, "noChatWindowLabel")
            const right = slot(frame, "rightSideSlot")
            verify(label.visible)

            openWindow(controller, "alpha")
            compare(controller.chatWindowList.count, 1)
            tryVerify(() => chatView(frame) !== null)
            compare(chatView(frame).window, controller.currentWindow)
            compare(chatView(frame).window.key, "alpha")
            verify(!label.visible)
            verify(!right.visible)

            controller.showRightSide = true
            verify(right.visible)
            compare(right.width, 280)
            compare(slot(frame, "chatWindowSlot").width, 1000 - 250 - 280)
            tryVerify(() => rightView(frame) !== null)
            compare(rightView(frame).window.key, "alpha")

            // A resize keeps the panel (and what was typed in it) and the chat view.
            const panel = rightView(frame)
            const view = chatView(frame)
            frame.width = 1100
            wait(0)
            compare(rightView(frame), panel)
            compare(chatView(frame), view)

            // Square: the chat window alone; wider again: menu and panel are back.
            frame.width = 700
            compare(frame.layoutMode, "portrait")
            verify(!right.visible)
            verify(!slot(frame, "sideMenuSlot").visible)
            compare(slot(frame, "chatWindowSlot").width, 700)
            frame.width = 1000
            verify(right.visible && slot(frame, "sideMenuSlot").visible)
            // Shown again: a new panel.
            tryVerify(() => rightView(frame) !== null && rightView(frame) !== panel)

            // Another window: both views follow it.
            openWindow(controller, "beta")
            tryVerify(() => chatView(frame) !== null && chatView(frame).window.key === "beta")
            tryVerify(() => rightView(frame) !== null && rightView(frame).window.key === "beta")

            // Every window removed while the panel is up: no panel, "No Chat Window.".
            controller.removeWindow(1)
            controller.removeWindow(0)
            compare(controller.currentIndex, -1)
            verify(!right.visible)
            verify(label.visible)
            tryVerify(() => chatView(frame) === null)
        }
    }
}
