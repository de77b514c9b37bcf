import QtQuick
import QtQuick.Controls
import services
import widgets
import pages

// The emoji picker: a "Cancel" row and the catalogue as a grid of five square tiles a line,
// the tile of `selectedEmoji` (exact match) ringed. Row and grid scroll as one. Taps only
// call back: select(emoji) and cancel(); the owner closes the picker.
// The grid's header and footer cannot be bound components in Qt 6.4 (the view makes them in a
// context of its own), so this file stays unbound and the marked lines reach its ids.
Rectangle {
    id: picker

    property string selectedEmoji

    signal select(string emoji)
    signal cancel()

    readonly property alias grid: grid

    color: Theme.emojiPickerBackground

    EmojiGridModel {
        id: tiles
        selectedEmoji: picker.selectedEmoji
    }

    GridView {
        id: grid
        objectName: "emojiGrid"
        anchors.fill: parent
        anchors.leftMargin: Theme.space8
        anchors.rightMargin: Theme.space8
        clip: true
        model: tiles
        cellWidth: Math.floor(width / tiles.columns)
        cellHeight: cellWidth
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        header: Item {
            width: grid.width // qmllint disable unqualified
            height: Theme.space8 + cancelText.implicitHeight + Theme.space5
            Label {
                id: cancelText
                objectName: "emojiCancel"
                y: Theme.space8
                text: I18n.t("Cancel")
                font.pixelSize: Theme.fontLarge
                color: Theme.accentBright
                TapHandler { onTapped: picker.cancel() } // qmllint disable unqualified
            }
        }
        footer: Item { width: grid.width; height: Theme.space8 } // qmllint disable unqualified

        delegate: Item {
            id: cell
            required property int index
            required property string emoji
            required property bool selected
            readonly property alias tile: tile
            width: (GridView.view as GridView).cellWidth
            height: (GridView.view as GridView).cellHeight

            Rectangle {
                id: tile
                objectName: "emojiTile"
                anchors.fill: parent
                anchors.margins: Theme.space1
                radius: Theme.radiusL
                color: Theme.surface
                border.width: cell.selected ? Theme.emojiSelectedBorderWidth : 0
                border.color: Theme.accentBright
                clip: true // a sequence the text engine cannot join stays inside its tile
                Text {
                    anchors.centerIn: parent
                    text: Theme.emojiText(cell.emoji)
                    font.family: Theme.emojiFamily
                    font.pixelSize: Theme.emojiSize
                }
                TapHandler { onTapped: picker.select(cell.emoji) } // qmllint disable unqualified
            }
        }
    }
}
