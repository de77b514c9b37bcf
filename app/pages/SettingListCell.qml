import QtQuick
import QtQuick.Layouts
import widgets

// One row of a settings section: [icon] title [subtitle] [control]. The whole row is the tap
// target; without an action a tap does nothing.
Item {
    id: cell

    property Component leading: null
    property string title: ""
    // null: no subtitle at all (an empty text still takes its place).
    property var subtitle: null
    // The subtitle takes the free width (and the title its own), instead of the title.
    property bool expandSubtitle: false
    property bool strikeThrough: false
    // The control at the right end. It is made by this row, outside its owner's context, so
    // it reaches nothing there: the owner handles `trailingClicked` and sets what changes
    // through `trailingItem`.
    property Component trailing: null
    readonly property alias trailingItem: trailingSlot.item
    // The trailing control (anything with a `clicked` signal) was clicked.
    signal trailingClicked()
    // Run on a tap; null: the row has no action.
    property var tapAction: null

    readonly property bool hasSubtitle: subtitle !== null && subtitle !== undefined

    implicitWidth: row.implicitWidth + 2 * Theme.space7
    implicitHeight: row.implicitHeight + 2 * Theme.space8
    Layout.fillWidth: true

    MouseArea {
        objectName: "cellTapArea"
        anchors.fill: parent
        onClicked: {
            const action = cell.tapAction
            if (typeof action === "function")
                action()
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.space7
        anchors.rightMargin: Theme.space7
        anchors.topMargin: Theme.space8
        anchors.bottomMargin: Theme.space8
        spacing: Theme.space4

        Loader {
            objectName: "cellLeading"
            visible: cell.leading !== null
            active: visible
            sourceComponent: cell.leading
            Layout.preferredWidth: Theme.iconMedium
            Layout.preferredHeight: Theme.iconMedium
        }
        // The title (_buildTitle).
        Text {
            objectName: "cellTitle"
            Layout.fillWidth: !cell.expandSubtitle
            Layout.minimumWidth: 0
            Layout.preferredWidth: cell.expandSubtitle ? implicitWidth : -1
            text: cell.title
            font.pixelSize: Theme.fontBody
            font.strikeout: cell.strikeThrough
            color: cell.strikeThrough ? Theme.cellMuted : Theme.text
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        // The subtitle (_buildSubtitle).
        Text {
            objectName: "cellSubtitle"
            visible: cell.hasSubtitle
            Layout.fillWidth: cell.expandSubtitle
            Layout.maximumWidth: cell.expandSubtitle ? Infinity : cell.width / 2
            text: cell.hasSubtitle ? String(cell.subtitle) : ""
            font.pixelSize: Theme.fontSmall
            color: Theme.cellMuted
            elide: Text.ElideRight
            horizontalAlignment: cell.expandSubtitle ? Text.AlignLeft : Text.AlignRight
            verticalAlignment: Text.AlignVCenter
        }
        Loader {
            id: trailingSlot
            objectName: "cellTrailing"
            visible: cell.trailing !== null
            active: visible
            sourceComponent: cell.trailing
        }
        Connections {
            target: trailingSlot.item
            ignoreUnknownSignals: true
            function onClicked() { cell.trailingClicked() }
        }
    }
}
