import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import widgets

// The header bar of the gallery, detail and favourites pages: an icon, the title and a close
// button at the right end, on the shared header bar.
AppBarContainer {
    id: bar

    property string icon
    property string title
    signal closeRequested()

    child: RowLayout {
        spacing: Theme.space4
        PathIcon {
            Layout.leftMargin: Theme.space8
            name: bar.icon
            size: Theme.iconMedium
            color: Theme.detailIcon
        }
        Label {
            objectName: "pageTitle"
            Layout.fillWidth: true
            elide: Text.ElideRight
            text: bar.title
            font.pixelSize: Theme.fontLarge
            font.weight: Font.Medium
            color: Theme.detailIcon
        }
        ToolButton {
            objectName: "closeButton"
            Layout.rightMargin: Theme.space4
            contentItem: PathIcon { name: "close"; size: Theme.pageAppBarCloseIcon; color: Theme.detailIcon }
            onClicked: bar.closeRequested()
        }
    }
}
