import QtQuick
import widgets

// The small chip at the end of a settings row ("Check In", "Copy", "Resend"): grey text in a
// thin rounded border, or the text alone.
Rectangle {
    id: chip

    property string text: ""
    property bool bordered: true
    signal clicked()

    implicitWidth: label.implicitWidth + 2 * Theme.space4
    implicitHeight: label.implicitHeight + 2 * Theme.space2
    radius: height / 2
    color: "transparent"
    border.width: bordered ? 1 : 0
    border.color: Theme.chipBorder

    Text {
        id: label
        anchors.centerIn: parent
        text: chip.text
        font.pixelSize: Theme.fontFootnote
        color: Theme.cellMuted
    }

    MouseArea {
        anchors.fill: parent
        onClicked: chip.clicked()
    }
}
