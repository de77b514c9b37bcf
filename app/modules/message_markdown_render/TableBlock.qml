pragma ComponentBehavior: Bound

import QtQuick
import widgets

// A Markdown table: the header row bold, cells as rich text, columns aligned as written;
// scrolls sideways when wider than the message.
Flickable {
    id: root

    required property var model
    property real maxWidth: 300
    readonly property var cells: model.cells
    readonly property var alignments: model.alignments
    readonly property int columns: alignments.length

    width: Math.min(grid.implicitWidth, maxWidth)
    height: grid.implicitHeight
    contentWidth: grid.implicitWidth
    contentHeight: grid.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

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

    Grid {
        id: grid
        columns: Math.max(1, root.columns)

        Repeater {
            id: cellRepeater
            model: {
                const out = []
                for (let r = 0; r < root.cells.length; ++r)
                    for (let c = 0; c < root.columns; ++c)
                        out.push({ row: r, column: c, text: c < root.cells[r].length ? root.cells[r][c] : "", align: root.alignments[c] })
                return out
            }

            Rectangle {
                id: cellBox
                required property var modelData
                objectName: "tableCell"
                implicitWidth: Math.min(cellText.implicitWidth, Theme.tableCellMaxWidth) + 2 * Theme.tableCellPadding
                implicitHeight: cellText.implicitHeight + 2 * Theme.tableCellPadding
                width: Math.max(implicitWidth, root.columnWidths[modelData.column] ?? 0)
                height: Math.max(implicitHeight, root.rowHeights[modelData.row] ?? 0)
                color: modelData.row === 0 ? Theme.tableHeader : "transparent"
                border.color: Theme.tableBorder
                onImplicitWidthChanged: root.measure()
                onImplicitHeightChanged: root.measure()
                Component.onCompleted: root.measure()

                TextEdit {
                    id: cellText
                    // Aligned inside the column's width; the text's own width stays its natural one.
                    x: cellBox.modelData.align === "center" ? (cellBox.width - width) / 2
                        : cellBox.modelData.align === "right" ? cellBox.width - width - Theme.tableCellPadding
                        : Theme.tableCellPadding
                    y: Theme.tableCellPadding
                    width: Math.min(implicitWidth, Theme.tableCellMaxWidth)
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.RichText
                    text: cellBox.modelData.text
                    color: Theme.messageText
                    font.pixelSize: Theme.fontBody
                    font.bold: cellBox.modelData.row === 0
                }
            }
        }
    }
}
