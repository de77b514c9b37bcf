pragma ComponentBehavior: Bound

import QtQuick
import message_markdown_render

// The earlier pieces of a long text block (ParagraphPieces), one text each, over the block's
// own text, which shows the last piece. Each looks as the block does; what is done in a piece
// (a press, a drag, a tap, a link, a selection, the copy shortcut) is the block's to act on.
// Pieces far from the list's visible part are hidden while nothing is selected.
BlockColumn {
    id: column

    required property ParagraphPieces pieces
    required property var block // the message view's text block
    required property var texts // and what acts for it
    property bool keepAll: false

    function piece(i: int): TextEdit {
        return repeater.itemAt(i) as TextEdit
    }
    readonly property alias count: repeater.count

    showAll: keepAll
    Repeater {
        id: repeater
        model: column.pieces

        // Its properties are set once: a piece's text item is not touched again while the
        // block grows.
        TextEdit {
            id: piece
            required property string html
            required property real textWidth
            required property int index
            objectName: "textPiece"
            property bool partSelected: false // counted by the block
            Component.onDestruction: if (partSelected && column.block) column.texts.partSelectionChanged(column.block, piece, false)
            readonly property real usedWidth: Math.min(Math.ceil(textWidth) + leftPadding + rightPadding, width)
            width: column.block.width
            leftPadding: column.block.leftPadding
            rightPadding: column.block.rightPadding
            containmentMask: QtObject {
                function contains(point: point): bool {
                    return point.x >= 0 && point.x <= piece.usedWidth && point.y >= 0 && point.y <= piece.height
                }
            }
            readOnly: true
            persistentSelection: column.block.persistentSelection
            selectByMouse: column.block.selectByMouse
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.RichText
            text: html
            color: column.block.color
            selectionColor: column.block.selectionColor
            selectedTextColor: column.block.selectedTextColor
            font: column.block.font
            onSelectedTextChanged: column.texts.partSelectionChanged(column.block, piece, selectedText.length > 0)
            onLinkActivated: link => column.block.linkActivated(link)
            Keys.onPressed: event => {
                if (event.matches(StandardKey.Copy)) {
                    column.texts.copy(column.block)
                    event.accepted = true
                }
            }
            TapHandler {
                onTapped: eventPoint => column.texts.partTapped(piece, eventPoint.position)
            }
            PointHandler {
                acceptedButtons: Qt.LeftButton
                onActiveChanged: column.texts.partPressed(column.block, piece, active, point.pressPosition)
                onPointChanged: if (active && point.position !== point.pressPosition) column.texts.partDragged(column.block, piece, point.position)
            }
        }
    }
}
