import QtQuick
import QtQuick.Controls

// An action of the detail pages: a round badge with the icon at its own size, then the
// label; a tap anywhere on it runs the action.
Item {
    id: button

    property string label
    property string icon
    property real iconSize: Theme.detailActionIcon
    property color iconColor: Theme.detailIcon
    signal tapped()

    implicitWidth: Math.max(Theme.actionBadgeSize, caption.implicitWidth)
    implicitHeight: Theme.actionBadgeSize + Theme.actionLabelGap + caption.implicitHeight

    Rectangle {
        id: badge
        objectName: "actionBadge"
        width: Theme.actionBadgeSize
        height: Theme.actionBadgeSize
        radius: width / 2
        anchors.horizontalCenter: parent.horizontalCenter
        color: Theme.actionBadge
        PathIcon {
            objectName: "actionIcon"
            anchors.centerIn: parent
            name: button.icon
            size: button.iconSize
            color: button.iconColor
        }
    }

    Label {
        id: caption
        objectName: "actionLabel"
        anchors.top: badge.bottom
        anchors.topMargin: Theme.actionLabelGap
        anchors.horizontalCenter: parent.horizontalCenter
        text: button.label
        font.pixelSize: Theme.fontSmall
        color: Theme.detailIcon
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tapped()
    }
}
