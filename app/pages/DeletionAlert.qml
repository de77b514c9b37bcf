import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import services
import widgets

// One of the account-deletion warnings. Its title and buttons are shown as written; a tap
// outside and "Cancel" close only this dialog.
Dialog {
    id: alert
    // Popups do not take the theme of the screen below: the one light look, also in dark mode.
    Material.theme: Material.Light

    signal confirmed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    contentWidth: Theme.alertWidth
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    contentItem: Label {
        objectName: "deleteAlertMessage"
        wrapMode: Text.Wrap
        text: I18n.t("Are you sure to delete the account? This operation will be unrecoverable!")
    }

    footer: DialogButtonBox {
        Button {
            objectName: "deleteAlertCancel"
            text: "Cancel"
            flat: true
            onClicked: alert.close()
        }
        Button {
            objectName: "deleteAlertConfirm"
            text: "Confirm"
            flat: true
            onClicked: alert.confirmed()
        }
    }
}
