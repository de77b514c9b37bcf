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
    property Component trailing: null
    // Run on a tap; null: the row has no action.
    property var tapAction: null

    readonly property bool hasSubtitle: subtitle !== null && subtitle !== undefined

    implicitWidth: row.implicitWidth + 2 * Theme.cellPaddingH
    implicitHeight: row.implicitHeight + 2 * Theme.cellPaddingV
    Layout.fillWidth: true

    MouseArea {
        objectName: "cellTapArea"
        anchors.fill: parent
        onClicked: if (cell.tapAction) cell.tapAction()
    }

    Component {
        id: _buildTitle
        Text {
            text: cell.title
            font.pixelSize: Theme.cellTitleSize
            font.strikeout: cell.strikeThrough
            color: cell.strikeThrough ? Theme.cellMuted : Theme.cellText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }

    Component {
        id: _buildSubtitle
        Text {
            text: String(cell.subtitle)
            font.pixelSize: Theme.cellSubtitleSize
            color: Theme.cellMuted
            elide: Text.ElideRight
            horizontalAlignment: cell.expandSubtitle ? Text.AlignLeft : Text.AlignRight
            verticalAlignment: Text.AlignVCenter
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.cellPaddingH
        anchors.rightMargin: Theme.cellPaddingH
        anchors.topMargin: Theme.cellPaddingV
        anchors.bottomMargin: Theme.cellPaddingV
        spacing: Theme.cellGap

        Loader {
            objectName: "cellLeading"
            visible: cell.leading !== null
            active: visible
            sourceComponent: cell.leading
            Layout.preferredWidth: Theme.cellIconSize
            Layout.preferredHeight: Theme.cellIconSize
        }
        Loader {
            objectName: "cellTitle"
            sourceComponent: _buildTitle
            Layout.fillWidth: !cell.expandSubtitle
            Layout.minimumWidth: 0
            Layout.preferredWidth: cell.expandSubtitle ? implicitWidth : -1
        }
        Loader {
            objectName: "cellSubtitle"
            visible: cell.hasSubtitle
            active: visible
            sourceComponent: _buildSubtitle
            Layout.fillWidth: cell.expandSubtitle
            Layout.maximumWidth: cell.expandSubtitle ? Number.POSITIVE_INFINITY : cell.width / 2
        }
        Loader {
            objectName: "cellTrailing"
            visible: cell.trailing !== null
            active: visible
            sourceComponent: cell.trailing
        }
    }
}
