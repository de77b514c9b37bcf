import QtQuick
import QtQuick.Controls
import services
import widgets

// A titled card: the title (looked up) on a line of its own, below it `child` on a white
// card with rounded corners, stretched to the card's width.
Column {
    id: root

    property string title
    // The content; also what an item declared inside the cell becomes.
    default property Item child: null

    spacing: Theme.space3

    Label {
        objectName: "cellTitle"
        visible: root.title !== ""
        width: root.width
        text: I18n.t(root.title)
        font.pixelSize: Theme.fontLabel
        color: Theme.textMuted
        wrapMode: Text.Wrap
    }

    Rectangle {
        id: card
        objectName: "cellCard"
        width: root.width
        height: root.child ? root.child.height : 0
        radius: Theme.radiusL
        color: Theme.surface
    }

    onChildChanged: {
        if (!child)
            return
        child.parent = card
        child.width = Qt.binding(() => card.width)
    }
}
