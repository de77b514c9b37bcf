import QtQuick
import QtQuick.Layouts
import services
import widgets

// The settings panel's header: the round avatar, the user name and "Email: " with the name.
// The name is read once, when the header is made.
ColumnLayout {
    id: header

    required property AuthService authService

    property string shownName: ""
    Component.onCompleted: shownName = authService ? String(authService.userName).toLowerCase() : ""

    spacing: Theme.space2

    Image {
        objectName: "userAvatar"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Theme.avatarSize
        Layout.preferredHeight: Theme.avatarSize
        source: Theme.userIconImage
        sourceSize.width: Theme.avatarSize * 2
        sourceSize.height: Theme.avatarSize * 2
        fillMode: Image.PreserveAspectCrop
        smooth: true
    }
    Text {
        objectName: "userName"
        Layout.alignment: Qt.AlignHCenter
        text: header.shownName
        font.pixelSize: Theme.fontLarge
        font.bold: true
        color: Theme.text
    }
    Text {
        objectName: "userEmail"
        Layout.alignment: Qt.AlignHCenter
        text: "Email: " + header.shownName
        font.pixelSize: Theme.fontSmall
        color: Theme.faintText
    }
}
