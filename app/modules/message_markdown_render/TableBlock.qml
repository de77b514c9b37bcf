pragma ComponentBehavior: Bound

import QtQuick
import widgets
import message_markdown_render

// A Markdown table: the header row bold, cells as rich text, columns aligned as written;
// scrolls sideways when wider than the message. The scrolling part is inside, so what is
// drawn beside the table (a quote's bars) is not clipped with it.
Item {
    id: root

    required property var model
    required property int index
    // The message's blocks, whose row index is this table.
    property MessageMarkdown blocks: null
    property real maxWidth: Theme.blockMaxWidth
    readonly property int columns: table.columns
    // Cells holding a selection: their rows stay drawn, or the selection would go.
    property int selectedCells: 0

    // While the table streams in, its cells keep their items: only changed cells change.
    // The rows are read from the blocks directly, not through the row's roles.
    TableCells {
        id: table
        source: root.blocks
        sourceRow: root.index
    }

    width: Math.min(grid.implicitWidth, maxWidth)
    height: grid.implicitHeight

    Flickable {
        anchors.fill: parent
        contentWidth: grid.implicitWidth
        contentHeight: grid.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // Every cell of a column as wide as the column's widest, every cell of a row as high
        // as the row's highest; a new or changed cell moves only what its size moves, and the
        // rows of a long table far from the screen are hidden.
        TableGrid {
            id: grid
            objectName: "tableGrid"
            showAll: root.selectedCells > 0

            Repeater {
                model: table

                Rectangle {
                    id: cellBox
                    required property int row
                    required property int column
                    required property string text
                    required property string align
                    objectName: "tableCell"
                    implicitWidth: cellText.usedWidth + 2 * Theme.space3
                    implicitHeight: cellText.implicitHeight + 2 * Theme.space3
                    color: row === 0 ? Theme.tableHeader : "transparent"
                    border.color: Theme.border

                    // Laid out once per change at the widest a cell may be (asking for the implicit
                    // width would lay it out a second time); the cell takes the used width.
                    TextEdit {
                        id: cellText
                        readonly property real usedWidth: Math.min(Math.ceil(contentWidth), Theme.tableCellMaxWidth)
                        // Aligned inside the column's width.
                        x: cellBox.align === "center" ? (cellBox.width - usedWidth) / 2
                            : cellBox.align === "right" ? cellBox.width - usedWidth - Theme.space3
                            : Theme.space3
                        y: Theme.space3
                        width: Theme.tableCellMaxWidth
                        // Presses only on the cell's text, not on the cells beside it.
                        containmentMask: QtObject {
                            function contains(point: point): bool {
                                return point.x >= 0 && point.x <= cellText.usedWidth && point.y >= 0
                                    && point.y <= cellText.height
                            }
                        }
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.RichText
                        text: MessageViewSupport.withEmojiImages(cellBox.text, font.pixelSize)
                        color: Theme.messageText
                        font.pixelSize: Theme.fontBody
                        font.bold: cellBox.row === 0
                        property bool counted: false
                        onSelectedTextChanged: {
                            const has = cellText.selectedText.length > 0
                            if (has !== cellText.counted) {
                                root.selectedCells += has ? 1 : -1
                                cellText.counted = has
                            }
                        }
                        Component.onDestruction: if (cellText.counted) root.selectedCells -= 1
                        Keys.onPressed: event => {
                            if (event.matches(StandardKey.Copy)) {
                                MessageViewSupport.copySelection(MessageViewSupport.selectedText(cellText))
                                event.accepted = true
                            }
                        }
                    }
                }
            }
        }
    }
}
