import QtQuick
import QtQuick.Layouts
import Tolven

// A titled white card: the title (looked up) on its own line, the content stretched below.
ColumnLayout {
    id: container

    property string title: ""
    default property alias child: card.data

    spacing: 6
    Layout.fillWidth: true

    Text {
        objectName: "configCellTitle"
        text: I18n.t(container.title)
        font.pixelSize: Theme.editorLabelSize
        color: Theme.cellMuted
    }
    Rectangle {
        id: card
        Layout.fillWidth: true
        implicitHeight: childrenRect.height
        radius: Theme.sectionRadius
        color: Theme.panel
        onChildrenChanged: { for (let i = 0; i < children.length; ++i) { const c = children[i]; c.width = Qt.binding(() => card.width) } }
    }
}
