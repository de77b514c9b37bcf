import QtQuick
import services
import widgets

// "Sign out": waits for the sign-out, then asks its owner to go back one route.
Item {
    id: button
    objectName: "logoutButton"

    required property AuthService authService
    // Emitted once the sign-out has finished.
    signal back()

    implicitWidth: label.implicitWidth + 2 * Theme.space8
    implicitHeight: label.implicitHeight + 2 * Theme.space8

    Text {
        id: label
        anchors.centerIn: parent
        text: I18n.t("Sign out")
        font.pixelSize: Theme.fontSmall
        color: Theme.cellMuted
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (!button.authService)
                return
            button.authService.startLogout().then(function () { button.back() })
        }
    }
}
