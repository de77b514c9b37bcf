import QtQuick
import QtQuick.Controls
import widgets

// A button of the input area's function row: icon and label in a small white box that takes
// a grey-blue tint under the pointer.
Rectangle {
    id: button
    property string icon
    property string title
    property bool isHover: hover.hovered
    signal tapped()

    implicitWidth: content.implicitWidth + 2 * Theme.space5
    implicitHeight: Math.max(Theme.roundButtonHeight, content.implicitHeight + Theme.space2)
    radius: Theme.radiusXs
    color: isHover ? Theme.roundButtonHover : Theme.surface
    border.width: 1
    border.color: Theme.divider

    Row {
        id: content
        anchors.centerIn: parent
        spacing: Theme.space2
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.iconSmall
            height: Theme.iconSmall
            source: Theme.icon(button.icon)
            sourceSize.width: width * 2
            sourceSize.height: height * 2
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: button.title
            font.pixelSize: Theme.fontLabel
            color: Theme.ink
        }
    }

    HoverHandler { id: hover }
    TapHandler { onTapped: button.tapped() }
}
