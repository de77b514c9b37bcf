import QtQuick
import QtQuick.Controls
import widgets

// A gallery tab's label: the icon, 3 px, the text, centred on one line. The text keeps to
// one line and fades out where it does not fit.
Item {
    id: tab

    property string icon
    property string text
    property bool selected: false

    implicitWidth: glyph.width + Theme.showcaseTabIconGap + caption.implicitWidth
    implicitHeight: Math.max(glyph.height, caption.implicitHeight)

    readonly property real captionRoom: Math.max(0, width - glyph.width - Theme.showcaseTabIconGap)
    readonly property bool fading: caption.implicitWidth > captionRoom

    Row {
        id: line
        anchors.centerIn: parent
        width: Math.min(tab.implicitWidth, tab.width)
        spacing: Theme.showcaseTabIconGap

        PathIcon {
            id: glyph
            objectName: "tabIcon"
            anchors.verticalCenter: parent.verticalCenter
            name: tab.icon
            size: Theme.iconSmall
            color: tab.selected ? Theme.showcaseTabSelected : Theme.showcaseTabIdle
        }

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(caption.implicitWidth, tab.captionRoom)
            height: caption.implicitHeight
            clip: true
            Label {
                id: caption
                objectName: "tabLabel"
                text: tab.text
                font.pixelSize: Theme.fontBody
                color: Theme.showcaseTabIdle
            }
            // The fade over the cut end of a text that does not fit.
            Rectangle {
                visible: tab.fading
                anchors.right: parent.right
                width: Math.min(Theme.tabFadeWidth, parent.width)
                height: parent.height
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: Theme.surface }
                }
            }
        }
    }
}
