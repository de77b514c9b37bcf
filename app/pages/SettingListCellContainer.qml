pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import services
import widgets

// One settings section: its looked-up title, a white card holding the rows one under the
// other with a line between neighbours, and the description under the card when it has more
// than one character. Slides in from the left the first time it is shown.
ColumnLayout {
    id: section

    // Translation key of the title; null: no title.
    property var title: null
    property string description: ""
    default property alias cells: rows.data

    readonly property bool showsDescription: description.length > 1
    readonly property var shownRows: {
        const out = []
        for (let i = 0; i < rows.children.length; ++i) {
            const c = rows.children[i]
            if (c.visible && c.height > 0)
                out.push(c)
        }
        return out
    }

    spacing: Theme.space3
    Layout.fillWidth: true
    transform: Translate { id: shift }

    Component.onCompleted: slideIn.start()

    NumberAnimation {
        id: slideIn
        target: shift
        property: "x"
        from: -Theme.sectionSlideDistance
        to: 0
        duration: Theme.sectionSlideMs
        easing.type: Easing.OutCubic
    }

    Text {
        objectName: "sectionTitle"
        visible: section.title !== null && section.title !== undefined
        text: visible ? I18n.t(section.title) : ""
        font.pixelSize: Theme.fontSmall
        color: Theme.cellMuted
        leftPadding: Theme.space7
    }

    Rectangle {
        objectName: "sectionCard"
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight
        radius: Theme.radiusL
        color: Theme.surface

        // A faint shadow: a few widening, fading layers under the card (not clipped by it).
        Repeater {
            model: 3
            Rectangle {
                required property int index
                z: -1
                anchors.fill: parent
                anchors.margins: -(index + 1)
                anchors.topMargin: -index
                radius: Theme.radiusL + index + 1
                color: Theme.sectionShadow
                opacity: 1 - index * 0.3
            }
        }

        Column {
            id: rows
            width: parent.width
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i)
                    children[i].width = Qt.binding(() => rows.width)
            }
        }

        // A 1 px line above every shown row but the first (rows a Repeater makes count too).
        Repeater {
            model: Math.max(0, section.shownRows.length - 1)
            Rectangle {
                required property int index
                objectName: "sectionLine"
                y: section.shownRows[index + 1].y
                width: parent.width
                height: 1
                color: Theme.cellLine
            }
        }
    }

    Text {
        objectName: "sectionDescription"
        visible: section.showsDescription
        text: section.description
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontSmall
        color: Theme.cellMuted
    }
}
