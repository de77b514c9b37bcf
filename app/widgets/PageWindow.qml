import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A page shown over the whole window when there is no StackView to push it on: it holds the
// page made from `pageComponent` and closes (and goes) when the page emits `closed`.
Popup {
    id: window
    // Popups do not take the theme of the screen below: the one light look, also in dark mode.
    Material.theme: Material.Light
    objectName: "pageWindow"

    property Component pageComponent
    property var pageProperties: ({})
    property Item page: null

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    // Goes at once when its page closes (also while the workspace under it is going away).
    exit: null
    background: Rectangle { color: Theme.surface }
    contentItem: Item {}
    onClosed: destroy()

    Component.onCompleted: {
        page = pageComponent.createObject(contentItem, pageProperties)
        if (!page)
            return
        page.anchors.fill = contentItem
        if (page.closed)
            page.closed.connect(window.close)
    }
}
