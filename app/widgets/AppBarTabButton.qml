import QtQuick
import QtQuick.Controls
import widgets

// A tab of the right side panel: its label (bold when selected) over a short dark bar that
// shows only when selected.
Item {
    id: tab
    property string title
    property bool isSelected: false
    signal tapped()

    implicitWidth: Math.max(label.implicitWidth, Theme.tabMarkWidth) + 2 * Theme.space5
    implicitHeight: Theme.headerBarHeight

    Label {
        id: label
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -Theme.space2 / 2
        text: tab.title
        font.bold: tab.isSelected
        font.pixelSize: Theme.fontBody
        color: Theme.ink
    }
    Rectangle {
        objectName: "tabMark"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: label.bottom
        anchors.topMargin: Theme.space2
        width: Theme.tabMarkWidth
        height: Theme.tabMarkHeight
        radius: height / 2
        color: tab.isSelected ? Theme.tabMark : "transparent"
    }
    TapHandler { onTapped: tab.tapped() }
}
