import QtQuick
import QtQuick.Controls

// "Already a member? Sign In" and the like: a plain lead-in and an underlined link.
Row {
    id: line
    property string prefix
    property string link
    // The link label's objectName, for tests.
    property string linkName
    signal activated()

    Label {
        text: line.prefix
        color: Theme.onImageMuted
        font.pixelSize: Theme.fontBody
    }
    Label {
        objectName: line.linkName
        text: line.link
        color: Theme.textOnDark
        font.pixelSize: Theme.fontBody
        font.weight: Font.Medium
        font.underline: true
        MouseArea {
            anchors.fill: parent
            anchors.margins: -Theme.space3
            cursorShape: Qt.PointingHandCursor
            onClicked: line.activated()
        }
    }
}
