import QtQuick
import QtTest
import services
import widgets
import TolvenTest

// The toast overlay over a screen: opaque cards, and one drawn icon per kind.
Item {
    id: root
    width: 600
    height: 500

    Component {
        id: overlay
        ToastOverlay { anchors.fill: parent }
    }

    TestCase {
        name: "ToastOverlay"
        when: windowShown

        function init() {
            Harness.reset()
        }

        function test_kinds_data() {
            return [
                { tag: "error", show: t => t.showError("Inconsistent password"), kind: "error", color: Theme.toastError },
                { tag: "success", show: t => t.showSuccess(""), kind: "success", color: Theme.toastSuccess },
                { tag: "info", show: t => t.showInfo("Plase agress our terms."), kind: "info", color: Theme.toastInfo },
            ]
        }

        function test_kinds(data) {
            const o = createTemporaryObject(overlay, root)
            data.show(Services.toast)
            const box = findChild(o, "toastBox")
            tryVerify(() => box.visible)
            // Nothing behind the card reads through it.
            compare(box.color.a, 1)
            const icon = findChild(o, "toastIcon")
            compare(icon.kind, data.kind)
            verify(Qt.colorEqual(icon.discColor, data.color))
            compare(icon.width, Theme.toastIconSize)
            Services.toast.dismiss()
        }

        function test_loading_card_is_opaque() {
            const o = createTemporaryObject(overlay, root)
            Services.toast.showLoading("register...", false)
            const box = findChild(o, "loadingBox")
            tryVerify(() => box.visible)
            compare(box.color.a, 1)
            Services.toast.dismiss()
        }
    }
}
