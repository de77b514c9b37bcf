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

    // While the table streams in, its cells keep their items: only changed cells change.
    // The rows are read from the blocks directly, not through the row's roles.
    TableCells {
        id: table
        source: root.blocks
        sourceRow: root.index
    }
    // Cells went (fewer rows, or other columns): the columns are measured again, once.
    Connections {
        target: table
        function onRowsRemoved() { Qt.callLater(root.measureAll) } // qmllint disable type
        function onModelReset() { Qt.callLater(root.measureAll) } // qmllint disable type
    }

    width: Math.min(grid.implicitWidth, maxWidth)
    height: grid.implicitHeight

    // Every cell of a column as wide as the column's widest, every cell of a row as high as
    // the row's highest, so the borders line up. A cell that is made or changes measures
    // itself against its column and its row only: a streamed table costs its new cells.
    property var columnWidths: []
    function measure(cell) {
        const c = cell.column
        const width = cell.implicitWidth
        const widest = root.columnWidths[c] ?? 0
        const wasWidest = cell.measuredWidth === widest
        cell.measuredWidth = width
        if (width > widest) {
            const widths = root.columnWidths.slice()
            widths[c] = width
            root.columnWidths = widths
        } else if (wasWidest && width < widest) {
            root.measureColumn(c)
        }
        root.measureRow(cell.row, cell)
    }
    function cellAt(row: int, column: int) {
        return cellRepeater.itemAt(row * grid.columns + column)
    }
    function measureColumn(column: int) {
        let widest = 0
        for (let r = 0; r * grid.columns < cellRepeater.count; ++r) {
            const cell = root.cellAt(r, column)
            if (cell)
                widest = Math.max(widest, cell.measuredWidth)
        }
        const widths = root.columnWidths.slice()
        widths[column] = widest
        root.columnWidths = widths
    }
    // `measured` is the cell asking: while it is being made the repeater does not hold it yet.
    function measureRow(row: int, measured) {
        const cells = [measured]
        for (let c = 0; c < grid.columns; ++c) {
            const cell = root.cellAt(row, c)
            if (cell && cell !== measured)
                cells.push(cell)
        }
        const highest = Math.max(...cells.map(cell => cell.implicitHeight))
        for (const cell of cells)
            cell.rowHeight = highest
    }
    function measureAll() {
        const widths = []
        for (let i = 0; i < cellRepeater.count; ++i) {
            const cell = cellRepeater.itemAt(i)
            if (cell)
                widths[cell.column] = Math.max(widths[cell.column] ?? 0, cell.measuredWidth)
        }
        root.columnWidths = widths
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
                    implicitWidth: cellText.usedWidth + 2 * Theme.space3
                    implicitHeight: cellText.implicitHeight + 2 * Theme.space3
                    property real measuredWidth: 0
                    property real rowHeight: 0
                    width: Math.max(implicitWidth, root.columnWidths[column] ?? 0)
                    height: Math.max(implicitHeight, rowHeight)
                    color: row === 0 ? Theme.tableHeader : "transparent"
                    border.color: Theme.border
                    onImplicitWidthChanged: root.measure(cellBox)
                    onImplicitHeightChanged: root.measure(cellBox)
                    Component.onCompleted: root.measure(cellBox)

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
