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

    Grid {
        id: grid
        columns: Math.max(1, root.columns)

        Repeater {
            model: {
                const out = []
                for (let r = 0; r < root.cells.length; ++r)
                    for (let c = 0; c < root.columns; ++c)
                        out.push({ row: r, text: c < root.cells[r].length ? root.cells[r][c] : "", align: root.alignments[c] })
                return out
            }

            Rectangle {
                id: cellBox
                required property var modelData
                implicitWidth: Math.min(cellText.implicitWidth, Theme.tableCellMaxWidth) + 2 * Theme.tableCellPadding
                implicitHeight: cellText.implicitHeight + 2 * Theme.tableCellPadding
                width: implicitWidth
                color: modelData.row === 0 ? Theme.tableHeader : "transparent"
                border.color: Theme.tableBorder

                TextEdit {
                    id: cellText
                    x: Theme.tableCellPadding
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
                    horizontalAlignment: cellBox.modelData.align === "center" ? TextEdit.AlignHCenter
                        : cellBox.modelData.align === "right" ? TextEdit.AlignRight : TextEdit.AlignLeft
                }
            }
        }
    }
}
