import QtQuick
import QtQuick.Controls

// A full-width rounded button with a blue-to-violet gradient and a soft shadow; the whole
// button is the tap target.
AbstractButton {
    id: button
    implicitWidth: Theme.formWidth
    implicitHeight: Theme.controlHeight
    focusPolicy: Qt.StrongFocus

    background: Item {
        // A soft shadow: a few widening, fading layers below the button.
        Repeater {
            model: 4
            Rectangle {
                required property int index
                anchors.fill: parent
                anchors.topMargin: Theme.space1 * (index + 1)
                anchors.bottomMargin: -Theme.space1 * (index + 1)
                anchors.leftMargin: Theme.space3 - Theme.space1 * index
                anchors.rightMargin: Theme.space3 - Theme.space1 * index
                radius: Theme.radiusXl + Theme.space1 * index
                color: Theme.buttonShadow
                opacity: 0.16 - index * 0.03
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.radiusXl
            // Dimmed while disabled (a sign-in or sign-up is running).
            opacity: !button.enabled ? 0.55 : (button.pressed ? 0.82 : (button.hovered ? 0.93 : 1))
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.gradientStart }
                GradientStop { position: 1; color: Theme.gradientEnd }
            }
            border.width: button.visualFocus ? 2 : 0
            border.color: Theme.textOnDark
        }
    }
    contentItem: Label {
        text: button.text
        color: Theme.textOnDark
        font.pixelSize: Theme.fontLarge
        font.weight: Font.Medium
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
