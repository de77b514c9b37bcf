pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt.labs.qmlmodels
import ai_service
import services
import widgets
import message_markdown_render

// A message rendered from its blocks (MessageMarkdown), one delegate per block type. Text is
// selectable in every block; a selection brings a toolbar with "Copy" and "Select All" over
// the whole message. Taps on the text act as taps on the bubble; a tapped link is only logged.
// The blocks of a long message far from the screen are hidden (BlockColumn) while nothing is
// selected.
BlockColumn {
    id: root

    required property MessageMarkdown blocks
    property real maxWidth: Theme.blockMaxWidth
    // For the image builder: what the message's favourite record is made of (its text comes
    // from blocks), and its addresses.
    property bool isAssistant: false
    property string messageId: ""
    property string defaultTitle: ""
    property string imgUrls: ""
    property bool darkTheme: false

    signal tapped()
    signal previewRequested(string url, var favorite)

    readonly property bool hasSelection: d.selecting > 0
    spacing: Theme.space3
    Keys.onPressed: event => {
        if (d.whole && event.matches(StandardKey.Copy)) {
            root.copySelection()
            event.accepted = true
        } else if (event.key === Qt.Key_Escape && root.hasSelection) { // also from the blocks
            root.deselect()
            event.accepted = true
        }
    }
    // Looked at once the window's own activation has changed too.
    onActiveFocusChanged: if (!activeFocus) Qt.callLater(root.dropUnfocusedSelection) // qmllint disable type
    function dropUnfocusedSelection() {
        // Not when the window itself went to the background: the selection is there on return.
        if (d.whole && !root.activeFocus && root.Window.active)
            root.deselect()
    }
    showAll: root.hasSelection

    // The selected text of all blocks, in order, as the toolbar's copy takes it: blocks apart
    // by an empty line as paragraphs are, the items of a list by a line break.
    function selectedText() {
        let out = ""
        let lastType = -1
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            const text = d.plainSelection(item)
            if (text.length === 0)
                continue
            const type = item.model.type
            if (out.length > 0)
                out += type === BlockKind.ListItem && lastType === BlockKind.ListItem ? "\n" : "\n\n"
            out += text
            lastType = type
        }
        return out
    }
    // Select All marks every block and takes the focus itself, so the blocks keep their
    // selections (a text that loses the focus would drop its own) and the usual copy shortcut
    // copies the whole message. A click into a block, or the focus going elsewhere in the
    // window, ends it.
    function selectAll() {
        d.whole = true
        for (let i = 0; i < repeater.count; ++i) {
            d.selectAll(repeater.itemAt(i))
        }
        root.forceActiveFocus()
    }
    function deselect() {
        d.whole = false
        for (let i = 0; i < repeater.count; ++i)
            d.deselect(repeater.itemAt(i))
    }
    // A block's selection changed (`holder` counts it, `block` is the text that holds it): a
    // single block's selection takes the focus (the usual copy shortcut works on it); a block
    // losing its selection ends a whole-message one.
    function blockSelectionChanged(holder, block, has) {
        if (has !== holder.counted) {
            d.selecting += has ? 1 : -1
            holder.counted = has
        }
        if (has && !d.whole)
            block.forceActiveFocus()
        else if (!has && d.whole && d.dragFrom === null)
            root.deselect()
    }
    // A drag that began in block `from` is at `point` (in this view): the selection runs from
    // where it began to the block under the point, over the blocks between. Once it leaves its
    // first block the blocks keep their selections as after Select All. A block drawn in parts
    // (a code block's chunks) does so as well once the drag leaves the part it began in.
    function dragTo(from: Item, point: point) {
        const start = d.blockIndex(from)
        let end = start
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (d.spans(item) && item.visible && item.height > 0 && item.y <= point.y)
                end = i
        }
        const leaves = d.leavesItsPart(from, root.mapToItem(from, point.x, point.y))
        if (end === start && !d.whole && !leaves)
            return
        if (!d.whole) {
            d.whole = true
            d.dragFrom = from
        }
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (!d.spans(item))
                continue
            if (i === start)
                d.spanFrom(item, root.mapToItem(item, point.x, point.y), end === start ? 0 : end > start ? 1 : -1)
            else if (i === end)
                d.spanTo(item, root.mapToItem(item, point.x, point.y), end > start)
            else if ((i > start && i < end) || (i < start && i > end))
                d.selectAll(item)
            else
                d.deselect(item)
        }
    }
    // The drag is over: a selection over several blocks is the message's, as Select All.
    function dragEnded() {
        if (d.dragFrom === null)
            return
        d.dragFrom = null
        if (root.hasSelection)
            root.forceActiveFocus()
        else
            root.deselect()
    }
    function copySelection() {
        MessageViewSupport.copySelection(root.selectedText())
    }
    // How far a block sits from the left: a quote level per enclosing quote, then the list's
    // nesting. An item's marker stands one step left of the text of its item, so what
    // continues an item (paragraphs, code, tables, nested items) lines up with that text.
    // Nesting however deep leaves a block at least half the message's width.
    function inset(type: int, indent: int, quoteLevel: int): real {
        return Math.min(quoteLevel * Theme.space6 + Math.max(0, type === BlockKind.ListItem ? indent - 1 : indent) * Theme.space9,
                        maxWidth / 2)
    }
    // The title of a link of a block, by its target ("" when it has none).
    function linkTitle(links: var, target: string): string {
        for (let i = 0; i < (links ? links.length : 0); ++i) {
            if (links[i].target === target)
                return links[i].title
        }
        return ""
    }

    QtObject {
        id: d
        property int selecting: 0
        property bool whole: false // Select All: every block keeps its selection
        property Item dragFrom: null // the first block of a drag over several
        function blockIndex(block): int {
            for (let i = 0; i < repeater.count; ++i) {
                if (repeater.itemAt(i) === block)
                    return i
            }
            return -1
        }
        // A block's part in the message's selection: a text block's through `texts`, a code
        // block's by its own functions; the other blocks take none.
        function spans(item): bool {
            return texts.isText(item) || (item !== null && item.spanTo !== undefined)
        }
        function plainSelection(item): string {
            return texts.isText(item) ? texts.plainSelection(item)
                                      : d.spans(item) ? item.plainSelection() : ""
        }
        function selectAll(item) {
            if (texts.isText(item))
                texts.selectAll(item)
            else if (d.spans(item))
                item.selectAll()
        }
        function deselect(item) {
            if (texts.isText(item))
                texts.deselect(item)
            else if (d.spans(item))
                item.deselect()
        }
        function spanTo(item, point: point, forward: bool) {
            if (texts.isText(item))
                texts.spanTo(item, point, forward)
            else
                item.spanTo(point, forward)
        }
        function spanFrom(item, point: point, towards: int) {
            if (texts.isText(item))
                texts.spanFrom(item, point, towards)
            else
                item.spanFrom(point, towards)
        }
        function leavesItsPart(item, point: point): bool {
            return texts.isText(item) ? texts.leavesItsPart(item, point)
                                      : item.leavesItsPart !== undefined && item.leavesItsPart(point)
        }
    }

    // The rich text blocks: a read-only selectable text that passes taps and links on.
    // Laid out at the message's full width, once per change (asking for the implicit width
    // would lay the text out a second time, unwrapped); the column takes the used width.
    // A long text is shown in pieces (ParagraphPieces): the block's own text shows the last
    // one, the earlier ones stand above it (TextPieces). To the message it is one text: it
    // selects, copies and takes part in a drag over the message's blocks as one, and a drag
    // from one piece into another selects over them as over the message's blocks.
    // A reply makes hundreds of these while it streams: what a block does is done by the
    // message's one `texts`, and the pieces' items are made only once there are pieces.
    component TextBlock: TextEdit {
        id: block
        required property var model
        property string blockText: model.text
        leftPadding: root.inset(model.type, model.indent, model.quoteLevel)
        topPadding: block.earlierPieces ? block.earlierPieces.implicitHeight : 0
        readonly property real usedWidth: Math.min(Math.max(Math.ceil(contentWidth) + leftPadding + rightPadding,
                                                            block.earlierPieces ? block.earlierPieces.implicitWidth : 0), width)
        width: root.maxWidth
        // Presses and taps only on the text's own width, not on the empty rest of the line
        // beside a short text, which lies outside the bubble.
        containmentMask: paragraphPieces
        readOnly: true
        persistentSelection: d.whole
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.RichText
        text: paragraphPieces.last
        color: Theme.messageText
        selectionColor: Theme.messageSelection
        selectedTextColor: Theme.messageText
        font.pixelSize: Theme.fontBody
        property bool counted: false // by the message, as holding a selection
        property bool partSelected: false // counted in selectedParts
        property int selectedParts: 0
        // The selection made by texts.selectRange(): set, and whether a part's changed meanwhile.
        property bool settingRange: false
        property bool rangeChanged: false
        // Where the last press in the block was: its part, its position.
        property int pressedPart: 0
        property int pressedAt: 0
        onSelectedTextChanged: texts.partSelectionChanged(block, block, selectedText.length > 0)
        onLinkActivated: link => MessageViewSupport.logLinkTap(link, root.linkTitle(block.model.links, link))

        readonly property alias pieces: paragraphPieces
        ParagraphPieces {
            id: paragraphPieces
            text: block.blockText
            pixelSize: block.font.pixelSize
            width: block.width - block.leftPadding - block.rightPadding
            textItem: block
            onCountChanged: texts.piecesChanged(block)
        }
        // Made once there are earlier pieces: most texts never have any.
        property TextPieces earlierPieces: null
        // Selection by the text itself stops at its edges; a drag on past them goes on over
        // the other blocks. The text takes no further part while it does.
        selectByMouse: d.dragFrom === null
        PointHandler {
            acceptedButtons: Qt.LeftButton
            onActiveChanged: texts.partPressed(block, block, active, point.pressPosition)
            onPointChanged: if (active && point.position !== point.pressPosition) texts.partDragged(block, block, point.position)
        }
        Keys.onPressed: event => {
            if (event.matches(StandardKey.Copy)) {
                texts.copy(block)
                event.accepted = true
            }
        }
        TapHandler {
            onTapped: eventPoint => texts.partTapped(block, eventPoint.position)
        }
        QuoteBars {
            level: block.model.quoteLevel
        }
    }

    // What the text blocks do, for all of them: a block's parts are its earlier pieces, then
    // its own text, and positions run over the whole text, the parts' one after the other.
    QtObject {
        id: texts
        // A long text's earlier pieces.
        readonly property Component earlierComponent: TextPieces {
            id: earlier
            width: earlier.block.width
            hoverBlocks: root.hoverBlocks
            keepAll: earlier.block.persistentSelection || !earlier.block.selectByMouse || earlier.block.selectedParts > 0
        }

        function isText(item): bool {
            return item !== null && item.earlierPieces !== undefined
        }
        function piecesChanged(block) {
            const count = block.pieces.count
            if (count > 0 && block.earlierPieces === null) {
                block.earlierPieces = texts.earlierComponent.createObject(block, {
                    pieces: block.pieces,
                    block: block,
                    texts: texts
                }) as TextPieces
            } else if (count === 0 && block.earlierPieces !== null) {
                block.earlierPieces.destroy()
                block.earlierPieces = null
            }
        }
        function partCount(block): int {
            return (block.earlierPieces ? block.earlierPieces.count : 0) + 1
        }
        function partAt(block, i: int): TextEdit {
            return i === texts.partCount(block) - 1 ? block : block.earlierPieces.piece(i)
        }
        function offsetOf(block, index: int): int {
            let at = 0
            for (let i = 0; i < index; ++i)
                at += texts.partAt(block, i).length
            return at
        }
        // The part at point (the block's), the nearest one above or below the text.
        function partIndexAt(block, point: point): int {
            const last = texts.partCount(block) - 1
            if (last === 0 || point.y >= block.topPadding)
                return last
            let found = 0
            for (let i = 1; i < last; ++i) {
                if (block.mapFromItem(texts.partAt(block, i), 0, 0).y <= point.y)
                    found = i
            }
            return found
        }
        function textLength(block): int {
            return texts.offsetOf(block, texts.partCount(block) - 1) + block.length
        }
        function positionIn(block, point: point): int {
            const i = texts.partIndexAt(block, point)
            const part = texts.partAt(block, i)
            const p = block.mapToItem(part, point.x, point.y)
            return texts.offsetOf(block, i) + part.positionAt(p.x, p.y)
        }
        // Selects the text between two positions (-1 and -1: nothing).
        function selectRange(block, from: int, to: int) {
            const a = Math.min(from, to)
            const b = Math.max(from, to)
            block.settingRange = true
            block.rangeChanged = false
            let at = 0
            for (let i = 0; i < texts.partCount(block); ++i) {
                const part = texts.partAt(block, i)
                const low = Math.max(a, at)
                const high = Math.min(b, at + part.length)
                if (low < high)
                    part.select(low - at, high - at)
                else if (part.selectedText.length > 0)
                    part.select(part.cursorPosition, part.cursorPosition)
                at += part.length
            }
            block.settingRange = false
            if (block.rangeChanged)
                texts.partSelectionChanged(block, null, block.selectedParts > 0)
        }
        function selectAll(block) { texts.selectRange(block, 0, texts.textLength(block)) }
        function deselect(block) { texts.selectRange(block, -1, -1) }
        function plainSelection(block): string {
            let out = ""
            for (let i = 0; i < texts.partCount(block); ++i)
                out += MessageViewSupport.selectedText(texts.partAt(block, i))
            return out
        }
        // A part's selection changed (part null: several, by selectRange()).
        function partSelectionChanged(block, part, has: bool) {
            if (part !== null && has !== (part.partSelected === true)) {
                block.selectedParts += has ? 1 : -1
                part.partSelected = has
            }
            if (block.settingRange) {
                block.rangeChanged = true
                return
            }
            let holder = part !== null && has ? part : block
            for (let i = 0; part === null && i < texts.partCount(block); ++i) {
                if (texts.partAt(block, i).selectedText.length > 0) {
                    holder = texts.partAt(block, i)
                    break
                }
            }
            root.blockSelectionChanged(block, holder, block.selectedParts > 0)
        }
        // In a drag over several blocks: from the start to `point` (the block's), or from
        // there to the end.
        function spanTo(block, point: point, forward: bool) {
            const at = texts.positionIn(block, point)
            texts.selectRange(block, forward ? 0 : texts.textLength(block), at)
        }
        // The first block of such a drag: from where it began to the end (`towards` 1), to the
        // start (-1) or to `point` (0, the drag is back in it).
        function spanFrom(block, point: point, towards: int) {
            texts.selectRange(block, block.pressedAt,
                              towards > 0 ? texts.textLength(block) : towards < 0 ? 0 : texts.positionIn(block, point))
        }
        // Whether a drag that began in the block is at point (the block's) in another part
        // than the one it began in.
        function leavesItsPart(block, point: point): bool {
            return texts.partIndexAt(block, point) !== block.pressedPart
        }
        function partPressed(block, part: TextEdit, active: bool, at: point) {
            if (active) {
                let i = texts.partCount(block) - 1
                while (i > 0 && texts.partAt(block, i) !== part)
                    --i
                block.pressedPart = i
                block.pressedAt = texts.offsetOf(block, i) + part.positionAt(at.x, at.y)
            } else {
                root.dragEnded()
            }
        }
        function partDragged(block, part: TextEdit, at: point) {
            root.dragTo(block, part.mapToItem(root, at))
        }
        function partTapped(part: TextEdit, at: point) {
            if (part.linkAt(at.x, at.y) === "")
                root.tapped()
        }
        // The copy shortcut gives the emoji pictures back as characters, as the toolbar does.
        function copy(block) {
            MessageViewSupport.copySelection(texts.plainSelection(block))
        }
    }

    // A bar beside a block for each quote around it, reaching into the spacing above and
    // below so the bars of a quote's blocks join up. Made inside the block, whose x is its
    // inset; the blocks share the one bar component.
    component QuoteBars: Repeater {
        property int level: 0
        // Only the bars that fit in the widest inset: a reply nested thousands deep makes a few.
        model: Math.min(level, Math.floor(root.maxWidth / 2 / Theme.space6) + 1)
        delegate: quoteBar
    }
    Component {
        id: quoteBar
        Rectangle {
            required property int index
            objectName: "quoteBar"
            x: index * Theme.space6 - (parent ? parent.x : 0)
            y: -root.spacing / 2
            width: Theme.quoteBarWidth
            height: (parent ? parent.height : 0) + root.spacing
            color: Theme.border
        }
    }

    // The selection toolbar (desktop): copy and select-all over the whole message.
    Popup {
        objectName: "selectionToolbar"
        // Popups do not take the theme of the screen below: the one light look, also in dark mode.
        Material.theme: Material.Light
        visible: root.hasSelection
        y: -height - Theme.space2
        padding: Theme.space2
        // A press anywhere else ends the selection with the toolbar (Escape does in the text).
        closePolicy: Popup.CloseOnPressOutside
        onClosed: root.deselect()
        background: Rectangle {
            radius: Theme.radiusXl
            color: Theme.surface
            border.color: Theme.divider
        }
        contentItem: Row {
            spacing: Theme.space2
            // The buttons leave the focus where it is: on the selection.
            ToolButton {
                objectName: "toolbarCopy"
                focusPolicy: Qt.NoFocus
                text: I18n.t("Copy")
                onClicked: root.copySelection()
            }
            ToolButton {
                focusPolicy: Qt.NoFocus
                text: I18n.t("Select All")
                onClicked: root.selectAll()
            }
        }
    }

    Repeater {
        id: repeater
        model: root.blocks
        // A block that goes while it holds a selection no longer counts.
        onItemRemoved: (index, item) => {
            if (item.counted === true)
                d.selecting -= 1
        }

        delegate: DelegateChooser {
            role: "type"

            DelegateChoice {
                roleValue: BlockKind.Paragraph
                TextBlock {
                    objectName: "paragraphBlock"
                }
            }
            DelegateChoice {
                roleValue: BlockKind.Heading
                TextBlock {
                    objectName: "headingBlock"
                    font.pixelSize: Theme.headingSize(model.level)
                    font.bold: true
                }
            }
            DelegateChoice {
                roleValue: BlockKind.ListItem
                TextBlock {
                    objectName: "listItemBlock"
                    blockText: (model.checked === 1 ? "☑ " : model.checked === 0 ? "☐ " : model.marker + " ") + model.text
                }
            }
            DelegateChoice {
                roleValue: BlockKind.CodeBlock
                CodeBlock {
                    id: codeBlock
                    objectName: "codeBlock"
                    // A selection in the code counts as the message's (toolbar, blocks kept drawn).
                    property bool counted: false
                    blocks: root.blocks
                    x: root.inset(model.type, model.indent, model.quoteLevel)
                    maxWidth: root.maxWidth - x
                    darkTheme: root.darkTheme
                    keepSelection: d.whole
                    onSelectionChanged: (text, has) => root.blockSelectionChanged(codeBlock, text, has)
                    onTapped: root.tapped()
                    spanning: d.dragFrom !== null
                    onDragMoved: point => root.dragTo(codeBlock, codeBlock.mapToItem(root, point))
                    onDragEnded: root.dragEnded()
                    QuoteBars {
                        level: codeBlock.model.quoteLevel
                    }
                }
            }
            DelegateChoice {
                roleValue: BlockKind.Table
                TableBlock {
                    id: tableBlock
                    objectName: "tableBlock"
                    blocks: root.blocks
                    x: root.inset(model.type, model.indent, model.quoteLevel)
                    maxWidth: root.maxWidth - x
                    QuoteBars {
                        level: tableBlock.model.quoteLevel
                    }
                }
            }
            DelegateChoice {
                roleValue: BlockKind.ThematicBreak
                Rectangle {
                    id: rule
                    required property var model
                    objectName: "ruleBlock"
                    x: root.inset(model.type, model.indent, model.quoteLevel)
                    width: root.maxWidth - x
                    height: 1
                    color: Theme.divider
                    QuoteBars {
                        level: rule.model.quoteLevel
                    }
                }
            }
            DelegateChoice {
                roleValue: BlockKind.Image
                ImageBuilderExtension {
                    id: imageBlock
                    x: root.inset(model.type, model.indent, model.quoteLevel)
                    messageText: root.blocks.content
                    favorite: FavoriteMakers.messageFavorite(root.isAssistant, root.messageId, root.blocks.content,
                                                             root.defaultTitle)
                    imgUrls: root.imgUrls
                    maxWidth: root.maxWidth - x
                    onPreviewRequested: (url, favorite) => root.previewRequested(url, favorite)
                    QuoteBars {
                        level: imageBlock.model.quoteLevel
                    }
                }
            }
        }
    }
}
