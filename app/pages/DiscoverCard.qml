import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import widgets

// A Discover card in the look of the configuration list's row: the emoji large, the title
// and, from two characters, the description; the hovered fade under the pointer.
ItemDelegate {
    id: card

    property string emojiTitle
    property string title
    property string describe
    readonly property bool hasDescribe: describe.length >= 2

    hoverEnabled: true
    padding: 0
    implicitHeight: hasDescribe ? Theme.discoverCardHeightTwoLines : Theme.discoverCardHeight

    background: Rectangle {
        radius: Theme.discoverCardRadius
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.discoverCard }
            GradientStop { position: 1; color: card.hovered ? Theme.discoverCardHoverEnd : Theme.discoverCard }
        }
    }

    contentItem: RowLayout {
        spacing: Theme.discoverCardSpacing
        Label {
            objectName: "cardEmoji"
            Layout.leftMargin: Theme.discoverCardSpacing
            text: Theme.emojiText(card.emojiTitle)
            font.pixelSize: Theme.discoverCardEmojiSize
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.rightMargin: Theme.discoverCardSpacing
            spacing: 2
            Label {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: card.title
                elide: Text.ElideRight
                font.pixelSize: Theme.discoverCardTitleSize
                color: Theme.discoverCardTitle
            }
            Label {
                objectName: "cardDescribe"
                Layout.fillWidth: true
                visible: card.hasDescribe
                text: card.describe
                elide: Text.ElideRight
                font.pixelSize: Theme.discoverCardDescribeSize
                color: Theme.discoverCardDescribe
            }
        }
    }
}
