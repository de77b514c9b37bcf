import QtQuick
import QtQuick.Controls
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
        ToastOverlay {}
    }

    // A full-window modal dialog with an input that holds the focus, as the settings panel
    // or a detail page.
    Component {
        id: dialog
        Popup {
            id: dlg
            property alias field: field
            property int taps: 0
            parent: Overlay.overlay
            width: root.width
            height: root.height
            modal: true
            focus: true
            MouseArea {
                anchors.fill: parent
                onClicked: dlg.taps += 1
            }
            TextField {
                id: field
                focus: true
            }
        }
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

        function isAbove(item, popup) {
            for (let p = item; p !== null; p = p.parent) {
                if (p.parent === Overlay.overlay)
                    return p.z > popup.z
            }
            return false
        }

        // Toasts and the spinner show over an open dialog, take no focus, and let taps
        // through except while the masked spinner blocks them.
        function test_above_dialogs() {
            const d = createTemporaryObject(dialog, root)
            d.open()
            tryVerify(() => d.opened)
            d.field.forceActiveFocus()
            verify(d.field.activeFocus)
            const o = createTemporaryObject(overlay, root)

            Services.toast.showError("Check-in failed")
            const box = findChild(o, "toastBox")
            tryVerify(() => box.visible)
            verify(isAbove(box, d))
            verify(d.field.activeFocus)
            mouseClick(root, root.width / 2, root.height - 20)
            compare(d.taps, 1)

            Services.toast.showLoading("", true)
            const loading = findChild(o, "loadingBox")
            tryVerify(() => loading.visible)
            verify(isAbove(loading, d))
            verify(d.field.activeFocus)
            mouseClick(root, root.width / 2, root.height - 20)
            compare(d.taps, 1)

            Services.toast.showLoading("", false)
            mouseClick(root, root.width / 2, root.height - 20)
            compare(d.taps, 2)
            Services.toast.dismiss()
            tryVerify(() => !o.visible)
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
