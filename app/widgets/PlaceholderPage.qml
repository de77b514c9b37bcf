import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import services
import ai_service
import widgets

// Stands in for a page that another part of the program builds: a titled full-window page
// (or a dialog) with a close button. It removes itself when closed.
Popup {
    id: page
    property string title
    property bool fullScreen: true

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    x: fullScreen ? 0 : (parent.width - width) / 2
    y: fullScreen ? 0 : (parent.height - height) / 2
    width: fullScreen ? parent.width : Math.min(parent.width - 2 * Theme.gapLarge, Theme.dialogWidth)
    height: fullScreen ? parent.height : Math.min(parent.height - 2 * Theme.gapLarge, Theme.dialogHeight)
    onClosed: destroy()

    background: Rectangle {
        color: Theme.panel
        radius: page.fullScreen ? 0 : Theme.cellRadius
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.headerBarHeight
            Layout.leftMargin: Theme.gapLarge
            Layout.rightMargin: Theme.gapSmall
            Label {
                Layout.fillWidth: true
                text: page.title
                font.bold: true
                font.pixelSize: Theme.fontLarge
                color: Theme.textPrimary
                elide: Text.ElideRight
            }
            ToolButton {
                objectName: "placeholderClose"
                text: "✕"
                onClicked: page.close()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.divider
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
