import QtQuick
import QtQuick.Controls
import services
import ai_service
import widgets

// A tab of the right side panel: its label (bold when selected) over a short dark bar that
// shows only when selected.
Item {
    id: tab
    property string title
    property bool isSelected: false
    signal tapped()

    implicitWidth: Math.max(label.implicitWidth, Theme.tabMarkWidth) + 2 * Theme.gapMedium
    implicitHeight: Theme.headerBarHeight

    Label {
        id: label
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -Theme.gapSmall / 2
        text: tab.title
        font.bold: tab.isSelected
        font.pixelSize: Theme.fontBody
        color: Theme.textPrimary
    }
    Rectangle {
        objectName: "tabMark"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: label.bottom
        anchors.topMargin: 4
        width: Theme.tabMarkWidth
        height: Theme.tabMarkHeight
        radius: height / 2
        color: tab.isSelected ? Theme.tabMark : "transparent"
    }
    TapHandler { onTapped: tab.tapped() }
}
