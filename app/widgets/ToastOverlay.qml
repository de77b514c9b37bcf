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

    Rectangle {
        objectName: "loadingBox"
        visible: overlay.toast.loading
        anchors.centerIn: parent
        width: Math.max(96, status.implicitWidth + 40)
        height: status.text.length > 0 ? 120 : 96
        radius: 8
        color: "#E6222222"
        Column {
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: overlay.toast.loading
                Material.accent: "white"
            }
            Label {
                id: status
                objectName: "loadingStatus"
                anchors.horizontalCenter: parent.horizontalCenter
                text: overlay.toast.loadingStatus
                color: "white"
                visible: text.length > 0
            }
        }
    }

    Rectangle {
        objectName: "toastBox"
        visible: overlay.toast.toastVisible
        anchors.centerIn: parent
        width: Math.min(overlay.width - 48, Math.max(96, toastRow.implicitWidth + 32))
        height: toastRow.implicitHeight + 28
        radius: 8
        color: "#E6222222"
        Column {
            id: toastRow
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: 6
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                font.pixelSize: 28
                color: overlay.toast.kind === "error" ? "#FF6B6B" : (overlay.toast.kind === "success" ? "#6BD98A" : "#8AB4F8")
                text: overlay.toast.kind === "error" ? "\u2715" : (overlay.toast.kind === "success" ? "\u2713" : "\u2139")
            }
            Label {
                objectName: "toastText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: "white"
                text: overlay.toast.message
                visible: text.length > 0
            }
        }
    }
}
