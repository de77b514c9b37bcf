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
            const text = item && item.plainSelection !== undefined ? item.plainSelection() : ""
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
            const item = repeater.itemAt(i)
            if (item && item.selectAll !== undefined)
                item.selectAll()
        }
        root.forceActiveFocus()
    }
    function deselect() {
        d.whole = false
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (item && item.deselect !== undefined)
                item.deselect()
        }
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
            if (item && item.spanTo !== undefined && item.visible && item.height > 0 && item.y <= point.y)
                end = i
        }
        const leaves = from.leavesItsPart !== undefined && from.leavesItsPart(root.mapToItem(from, point.x, point.y))
        if (end === start && !d.whole && !leaves)
            return
        if (!d.whole) {
            d.whole = true
            d.dragFrom = from
        }
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (!item || item.spanTo === undefined)
                continue
            if (i === start)
                item.spanFrom(root.mapToItem(item, point.x, point.y), end === start ? 0 : end > start ? 1 : -1)
            else if (i === end)
                item.spanTo(root.mapToItem(item, point.x, point.y), end > start)
            else if ((i > start && i < end) || (i < start && i > end))
                item.selectAll()
            else
                item.deselect()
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
        function blockIndex(block: Item): int {
            for (let i = 0; i < repeater.count; ++i) {
                if (repeater.itemAt(i) === block)
                    return i
            }
            return -1
        }
    }

    // The rich text blocks: a read-only selectable text that passes taps and links on.
    // Laid out at the message's full width, once per change (asking for the implicit width
    // would lay the text out a second time, unwrapped); the column takes the used width.
    // A long text is shown in pieces (ParagraphPieces): the block's own text shows the last
    // one, the earlier ones stand above it (TextPieces). To the message it is one text: it
    // selects, copies and takes part in a drag over the message's blocks as one, and a drag
    // from one piece into another selects over them as over the message's blocks.
    component TextBlock: TextEdit {
        id: block
        required property var model
        property string blockText: model.text
        property var links: model.links
        leftPadding: root.inset(model.type, model.indent, model.quoteLevel)
        topPadding: block.earlierPieces ? block.earlierPieces.implicitHeight : 0
        readonly property real usedWidth: Math.min(Math.max(Math.ceil(contentWidth) + leftPadding + rightPadding,
                                                            block.earlierPieces ? block.earlierPieces.implicitWidth : 0), width)
        width: root.maxWidth
        // Presses and taps only on the text's own width, not on the empty rest of the line
        // beside a short text, which lies outside the bubble.
        containmentMask: QtObject {
            function contains(point: point): bool {
                return point.x >= 0 && point.x <= block.usedWidth && point.y >= 0 && point.y <= block.height
            }
        }
        readOnly: true
        persistentSelection: d.whole
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.RichText
        text: paragraphPieces.last
        color: Theme.messageText
        selectionColor: Theme.messageSelection
        selectedTextColor: Theme.messageText
        font.pixelSize: Theme.fontBody
        property bool counted: false
        onSelectedTextChanged: block.partSelectionChanged(block, selectedText.length > 0)
        Component.onDestruction: if (counted) d.selecting -= 1
        onLinkActivated: link => MessageViewSupport.logLinkTap(link, root.linkTitle(block.links, link))

        readonly property alias pieces: paragraphPieces
        ParagraphPieces {
            id: paragraphPieces
            text: block.blockText
            pixelSize: block.font.pixelSize
            width: block.width - block.leftPadding - block.rightPadding
            textItem: block
        }
        // Made once there are earlier pieces: most texts never have any.
        property TextPieces earlierPieces: null
        Connections {
            target: paragraphPieces
            function onCountChanged() {
                if (paragraphPieces.count > 0 && block.earlierPieces === null) {
                    block.earlierPieces = earlierComponent.createObject(block) as TextPieces
                } else if (paragraphPieces.count === 0 && block.earlierPieces !== null) {
                    block.earlierPieces.destroy()
                    block.earlierPieces = null
                }
            }
        }
        Component {
            id: earlierComponent
            TextPieces {
                pieces: paragraphPieces
                block: block
                width: block.width
                hoverBlocks: root.hoverBlocks
                keepAll: block.persistentSelection || !block.selectByMouse || parts.selected > 0
            }
        }
        QtObject {
            id: parts
            // The selection made by selectRange(): set, and whether a part's changed meanwhile.
            property bool setting: false
            property bool changed: false
            property int selected: 0 // parts holding a selection
            // Where the last press in the block was: its part, its position.
            property int pressedPart: 0
            property int pressedAt: 0

            function count(): int {
                return (block.earlierPieces ? block.earlierPieces.count : 0) + 1
            }
            function at(i: int): TextEdit {
                return i === parts.count() - 1 ? block : block.earlierPieces.piece(i)
            }
            function offsetOf(index: int): int {
                let at = 0
                for (let i = 0; i < index; ++i)
                    at += parts.at(i).length
                return at
            }
            // The part at point (the block's), the nearest one above or below the text.
            function partAt(point: point): int {
                const last = parts.count() - 1
                if (last === 0 || point.y >= block.topPadding)
                    return last
                let found = 0
                for (let i = 1; i < last; ++i) {
                    if (block.mapFromItem(parts.at(i), 0, 0).y <= point.y)
                        found = i
                }
                return found
            }
        }
        // Positions run over the whole text, the parts' one after the other.
        function textLength(): int {
            return parts.offsetOf(parts.count() - 1) + block.length
        }
        function positionIn(point: point): int {
            const i = parts.partAt(point)
            const part = parts.at(i)
            const p = block.mapToItem(part, point.x, point.y)
            return parts.offsetOf(i) + part.positionAt(p.x, p.y)
        }
        // Selects the text between two positions (-1 and -1: nothing).
        function selectRange(from: int, to: int) {
            const a = Math.min(from, to)
            const b = Math.max(from, to)
            parts.setting = true
            parts.changed = false
            let at = 0
            for (let i = 0; i < parts.count(); ++i) {
                const part = parts.at(i)
                const low = Math.max(a, at)
                const high = Math.min(b, at + part.length)
                if (low < high)
                    part.select(low - at, high - at)
                else if (part.selectedText.length > 0)
                    part.select(part.cursorPosition, part.cursorPosition)
                at += part.length
            }
            parts.setting = false
            if (parts.changed)
                block.partSelectionChanged(null, parts.selected > 0)
        }
        function selectAll() { block.selectRange(0, block.textLength()) }
        function deselect() { block.selectRange(-1, -1) }
        function plainSelection() {
            let out = ""
            for (let i = 0; i < parts.count(); ++i)
                out += MessageViewSupport.selectedText(parts.at(i))
            return out
        }
        // A part's selection changed (part null: several, by selectRange()).
        function partSelectionChanged(part, has: bool) {
            if (part !== null && has !== (part.partSelected === true)) {
                parts.selected += has ? 1 : -1
                part.partSelected = has
            }
            if (parts.setting) {
                parts.changed = true
                return
            }
            let holder = part !== null && has ? part : block
            for (let i = 0; part === null && i < parts.count(); ++i) {
                if (parts.at(i).selectedText.length > 0) {
                    holder = parts.at(i)
                    break
                }
            }
            root.blockSelectionChanged(block, holder, parts.selected > 0)
        }
        property bool partSelected: false
        // In a drag over several blocks: from the start to `point` (this block's), or from
        // there to the end.
        function spanTo(point: point, forward: bool) {
            const at = block.positionIn(point)
            block.selectRange(forward ? 0 : block.textLength(), at)
        }
        // The first block of such a drag: from where it began to the end (`towards` 1), to the
        // start (-1) or to `point` (0, the drag is back in it).
        function spanFrom(point: point, towards: int) {
            block.selectRange(parts.pressedAt, towards > 0 ? block.textLength() : towards < 0 ? 0 : block.positionIn(point))
        }
        // Whether a drag that began in this block is at point (this block's) in another part
        // than the one it began in.
        function leavesItsPart(point: point): bool {
            return parts.partAt(point) !== parts.pressedPart
        }
        function partPressed(part: TextEdit, active: bool, at: point) {
            if (active) {
                let i = parts.count() - 1
                while (i > 0 && parts.at(i) !== part)
                    --i
                parts.pressedPart = i
                parts.pressedAt = parts.offsetOf(i) + part.positionAt(at.x, at.y)
            } else {
                root.dragEnded()
            }
        }
        function partDragged(part: TextEdit, at: point) {
            root.dragTo(block, part.mapToItem(root, at))
        }
        function partTapped(part: TextEdit, at: point) {
            if (part.linkAt(at.x, at.y) === "")
                root.tapped()
        }
        // The copy shortcut gives the emoji pictures back as characters, as the toolbar does.
        function copyShortcut() {
            MessageViewSupport.copySelection(block.plainSelection())
        }
        // Selection by the text itself stops at its edges; a drag on past them goes on over
        // the other blocks. The text takes no further part while it does.
        selectByMouse: d.dragFrom === null
        PointHandler {
            acceptedButtons: Qt.LeftButton
            onActiveChanged: block.partPressed(block, active, point.pressPosition)
            onPointChanged: if (active && point.position !== point.pressPosition) block.partDragged(block, point.position)
        }
        Keys.onPressed: event => {
            if (event.matches(StandardKey.Copy)) {
                block.copyShortcut()
                event.accepted = true
            }
        }
        TapHandler {
            onTapped: eventPoint => block.partTapped(block, eventPoint.position)
        }
        QuoteBars {
            level: block.model.quoteLevel
        }
    }

    // A bar beside a block for each quote around it, reaching into the spacing above and
    // below so the bars of a quote's blocks join up. Made inside the block, whose x is given.
    component QuoteBars: Repeater {
        id: bars
        property int level: 0
        property real blockX: 0
        // Only the bars that fit in the widest inset: a reply nested thousands deep makes a few.
        model: Math.min(level, Math.floor(root.maxWidth / 2 / Theme.space6) + 1)
        Rectangle {
            required property int index
            objectName: "quoteBar"
            x: index * Theme.space6 - bars.blockX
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
                    Component.onDestruction: if (counted) d.selecting -= 1
                    onTapped: root.tapped()
                    spanning: d.dragFrom !== null
                    onDragMoved: point => root.dragTo(codeBlock, codeBlock.mapToItem(root, point))
                    onDragEnded: root.dragEnded()
                    QuoteBars {
                        level: codeBlock.model.quoteLevel
                        blockX: codeBlock.x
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
                        blockX: tableBlock.x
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
                        blockX: rule.x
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
                        blockX: imageBlock.x
                    }
                }
            }
        }
    }
}
