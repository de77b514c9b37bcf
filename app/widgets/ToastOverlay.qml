import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tolven

// Draws the Toast service: the spinner (with its status text and optional dark mask) and
// the success / error / info toasts.
Item {
    id: overlay
    objectName: "toastOverlay"
    readonly property var toast: Services.toast

    // Blocks taps only while a masked spinner shows.
    MouseArea {
        anchors.fill: parent
        visible: overlay.toast.loading && overlay.toast.mask
        enabled: visible
        Rectangle { anchors.fill: parent; color: "#80000000" }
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
        width: Math.min(overlay.width - 48, Math.max(96, statusMetrics.advanceWidth + 40))
        height: status.visible ? 124 : 96
        radius: 12
        color: "#E6222222"
        Column {
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 10
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: overlay.toast.loading
                Material.accent: "white"
            }
            Label {
                id: status
                objectName: "loadingStatus"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: overlay.toast.loadingStatus
                color: "white"
                font.pixelSize: 14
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
        width: Math.min(overlay.width - 48, Math.max(96, Math.min(360, messageMetrics.advanceWidth) + 40))
        height: toastColumn.implicitHeight + 32
        radius: 12
        color: "#E6222222"
        Column {
            id: toastColumn
            anchors.centerIn: parent
            width: parent.width - 40
            spacing: 8
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                font.pixelSize: 28
                color: overlay.toast.kind === "error" ? "#FF6B6B" : (overlay.toast.kind === "success" ? "#6BD98A" : "#8AB4F8")
                text: overlay.toast.kind === "error" ? "\u2715" : (overlay.toast.kind === "success" ? "\u2713" : "\u2139")
            }
            Label {
                id: message
                objectName: "toastText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: "white"
                font.pixelSize: 15
                text: overlay.toast.message
                visible: text.length > 0
            }
        }
    }
}
