import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The opener of the photo preview: a dialog over the whole window that dims what is behind
// it, fades in over 200 ms and closes on a tap anywhere outside the preview's pills (never
// on a drag or a zoom). It destroys itself once closed.
Popup {
    id: dialog
    // Popups do not take the theme of the screen below: the one light look, also in dark mode.
    Material.theme: Material.Light
    objectName: "photoPreviewDialog"

    property string url
    property var favorite: ({})
    readonly property alias preview: preview

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: true
    // Takes the focus, so Escape reaches it.
    focus: true
    closePolicy: Popup.CloseOnEscape
    background: Item {}
    Overlay.modal: Rectangle { color: Theme.backdrop }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.previewOpenMs }
    }

    Component.onCompleted: open()
    onClosed: destroy()

    contentItem: Item { // qmllint disable
        objectName: "previewArea"
        // A tap, not a press: a drag or a pinch that began here never closes.
        TapHandler {
            objectName: "closeTap"
            gesturePolicy: TapHandler.DragThreshold
            onTapped: dialog.close()
        }
        PhotoPreView {
            id: preview
            anchors.fill: parent
            url: dialog.url
            favorite: dialog.favorite
        }
    }
}
