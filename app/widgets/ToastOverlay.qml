import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import services
import widgets

// Draws the Toast service: the spinner (with its status text and optional dark mask) and
// the success / error / info toasts, on opaque cards. A popup above every other one, so they
// also show over dialogs and full-window pages. The popup itself has no size: its layer
// overflows it to cover the window, so it takes neither the focus nor a tap, except on the
// masked spinner's block.
//   ToastOverlay {}   inside the item that fills the window
Popup {
    id: overlay
    objectName: "toastOverlay"
    readonly property Toast toast: Services.toast
    readonly property alias layer: layer

    Material.theme: Material.Light
    x: 0
    y: 0
    width: 0
    height: 0
    padding: 0
    z: Theme.toastLayerZ
    modal: false
    dim: false
    focus: false
    closePolicy: Popup.NoAutoClose
    enter: null
    exit: null
    background: null
    // Open only while there is something to show (a popup cannot open before its window exists).
    visible: toast.loading || toast.toastVisible

    Item {
        id: layer
        objectName: "toastLayer"
        width: overlay.parent ? overlay.parent.width : 0
        height: overlay.parent ? overlay.parent.height : 0

        // Blocks taps only while a masked spinner shows.
        MouseArea {
            anchors.fill: parent
            visible: overlay.toast.loading && overlay.toast.mask
            enabled: visible
            Rectangle { anchors.fill: parent; color: Theme.loadingMask }
        }

        TextMetrics {
            id: statusMetrics
            font: status.font
            text: overlay.toast.loadingStatus
        }

        Rectangle {
            objectName: "loadingBox"
            visible: overlay.toast.loading
            anchors.centerIn: parent
            width: Math.min(layer.width - 2 * Theme.space12, Math.max(Theme.toastMinSize, statusMetrics.advanceWidth + 2 * Theme.space10))
            height: status.visible ? Theme.loadingBoxWithStatus : Theme.toastMinSize
            radius: Theme.radiusXl
            color: Theme.overlayCard
            Column {
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.space6
                spacing: Theme.space5
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: overlay.toast.loading
                    Material.accent: Theme.textOnDark
                }
                Label {
                    id: status
                    objectName: "loadingStatus"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: overlay.toast.loadingStatus
                    color: Theme.textOnDark
                    font.pixelSize: Theme.fontBody
                    visible: text.length > 0
                }
            }
        }

        // The box takes the message's one-line width, up to 360 px, and wraps beyond that.
        TextMetrics {
            id: messageMetrics
            font: message.font
            text: overlay.toast.message
        }

        Rectangle {
            objectName: "toastBox"
            visible: overlay.toast.toastVisible
            anchors.centerIn: parent
            width: Math.min(layer.width - 2 * Theme.space12, Math.max(Theme.toastMinSize, Math.min(Theme.toastMaxTextWidth, messageMetrics.advanceWidth) + 2 * Theme.space10))
            height: toastColumn.implicitHeight + 2 * Theme.space8
            radius: Theme.radiusXl
            color: Theme.overlayCard
            Column {
                id: toastColumn
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.space10
                spacing: Theme.space4
                ToastIcon {
                    objectName: "toastIcon"
                    anchors.horizontalCenter: parent.horizontalCenter
                    kind: overlay.toast.kind
                }
                Label {
                    id: message
                    objectName: "toastText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: Theme.textOnDark
                    font.pixelSize: Theme.fontMedium
                    text: overlay.toast.message
                    visible: text.length > 0
                }
            }
        }
    }
}
