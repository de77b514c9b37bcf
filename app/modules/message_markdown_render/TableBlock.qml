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
    property real maxWidth: 300
    readonly property int columns: table.columns

    // While the table streams in, its cells keep their items: only changed cells change.
    TableCells {
        id: table
        cells: root.model.cells
        alignments: root.model.alignments
    }

    width: Math.min(grid.implicitWidth, maxWidth)
    height: grid.implicitHeight

    // Every cell of a column as wide as the column's widest, every cell of a row as high as
    // the row's highest, so the borders line up.
    property var columnWidths: []
    property var rowHeights: []
    function measure() {
        const widths = []
        const heights = []
        for (let i = 0; i < cellRepeater.count; ++i) {
            const cell = cellRepeater.itemAt(i)
            if (!cell)
                continue
            const c = i % grid.columns
            const r = Math.floor(i / grid.columns)
            widths[c] = Math.max(widths[c] || 0, cell.implicitWidth)
            heights[r] = Math.max(heights[r] || 0, cell.implicitHeight)
        }
        columnWidths = widths
        rowHeights = heights
    }

    Flickable {
        anchors.fill: parent
        contentWidth: grid.implicitWidth
        contentHeight: grid.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Grid {
            id: grid
            columns: Math.max(1, root.columns)

            Repeater {
                id: cellRepeater
                model: table

                Rectangle {
                    id: cellBox
                    required property int row
                    required property int column
                    required property string text
                    required property string align
                    objectName: "tableCell"
                    implicitWidth: cellText.usedWidth + 2 * Theme.tableCellPadding
                    implicitHeight: cellText.implicitHeight + 2 * Theme.tableCellPadding
                    width: Math.max(implicitWidth, root.columnWidths[column] ?? 0)
                    height: Math.max(implicitHeight, root.rowHeights[row] ?? 0)
                    color: row === 0 ? Theme.tableHeader : "transparent"
                    border.color: Theme.tableBorder
                    onImplicitWidthChanged: root.measure()
                    onImplicitHeightChanged: root.measure()
                    Component.onCompleted: root.measure()

                    // Laid out once per change at the widest a cell may be (asking for the implicit
                    // width would lay it out a second time); the cell takes the used width.
                    TextEdit {
                        id: cellText
                        readonly property real usedWidth: Math.min(Math.ceil(contentWidth), Theme.tableCellMaxWidth)
                        // Aligned inside the column's width.
                        x: cellBox.align === "center" ? (cellBox.width - usedWidth) / 2
                            : cellBox.align === "right" ? cellBox.width - usedWidth - Theme.tableCellPadding
                            : Theme.tableCellPadding
                        y: Theme.tableCellPadding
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
