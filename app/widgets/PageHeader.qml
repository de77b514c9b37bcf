import QtQuick
import QtQuick.Controls

// The header bar of the gallery, detail and favourites pages: an icon, the title and a close
// button at the right end.
Rectangle {
    id: header

    property string icon
    property string title
    signal closeRequested()

    implicitHeight: Theme.headerBarHeight
    color: "#F2F3F5"

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        PathIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: header.icon
            size: 20
            color: Theme.detailIcon
        }
        Label {
            objectName: "pageTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, header.width - 120)
            elide: Text.ElideRight
            text: header.title
            font.pixelSize: Theme.fontLarge
            font.weight: Font.Medium
            color: Theme.detailIcon
        }
    }

    ToolButton {
        objectName: "closeButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        contentItem: PathIcon { name: "close"; size: 18; color: Theme.detailIcon }
        onClicked: header.closeRequested()
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.divider
    }
}
