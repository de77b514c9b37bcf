pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import services
import widgets
import message_markdown_render

// A fenced code block: highlighted code in Roboto Mono in a box that scrolls sideways, with
// a copy button that shows a check mark for 1 s. The code is drawn in chunks of lines
// (CodeChunks), a text each, so a streamed piece lays out and draws only the chunk it lands
// in. To the message the block is one text: it selects, copies and takes part in a drag over
// the message's blocks as one, its chunks apart by line breaks; a drag from one chunk into
// another selects over them as over the message's blocks (leavesItsPart).
Rectangle {
    id: root

    required property var model
    required property int index
    // The message's blocks, whose row index is this block: the code is read there.
    property MessageMarkdown blocks: null
    property real maxWidth: Theme.blockMaxWidth
    property bool darkTheme: false
    readonly property alias chunks: chunks
    property bool keepSelection: false // the selection stays when the focus goes
    // A drag over several blocks of the message is on: the message sets the selection.
    property bool spanning: false
    signal tapped()
    signal selectionChanged(Item block, bool has)
    // A drag that began in the code is at point (this block's), or has ended.
    signal dragMoved(point point)
    signal dragEnded()

    // Positions run over the whole code: a chunk's follow those of the chunks above it, each
    // of which is followed by its line break.
    function plainSelection() {
        let out = ""
        let at = 0
        for (let i = 0; i < parts.count; ++i) {
            const part = d.part(i)
            out += MessageViewSupport.selectedText(part)
            at += part.length
            if (i + 1 < parts.count && d.from <= at && at < d.to)
                out += "\n"
            at += 1
        }
        return out
    }
    function selectAll() { root.select(0, d.length()) }
    function deselect() { root.select(-1, -1) }
    // In a drag over several blocks, as a text block of the message (MarkdownView).
    function spanTo(point: point, forward: bool) {
        root.select(forward ? 0 : d.length(), root.positionAt(point))
    }
    function spanFrom(point: point, towards: int) {
        root.select(d.pressedAt, towards > 0 ? d.length() : towards < 0 ? 0 : root.positionAt(point))
    }
    // Whether a drag that began in this block is at point (this block's) in another chunk
    // than the one it began in.
    function leavesItsPart(point: point): bool {
        return d.partAt(point) !== d.pressedPart
    }
    function positionAt(point: point): int {
        const i = d.partAt(point)
        const part = d.part(i)
        const p = root.mapToItem(part, point.x, point.y)
        return d.offsetOf(i) + part.positionAt(p.x, p.y)
    }
    // Selects the code between two positions (-1 and -1: nothing).
    function select(from: int, to: int) {
        const a = Math.min(from, to)
        const b = Math.max(from, to)
        d.setting = true
        d.changed = false
        let at = 0
        for (let i = 0; i < parts.count; ++i) {
            const part = d.part(i)
            const low = Math.max(a, at)
            const high = Math.min(b, at + part.length)
            if (low < high)
                part.select(low - at, high - at)
            else
                part.deselect()
            at += part.length + 1
        }
        d.from = a
        d.to = b
        d.setting = false
        if (!d.changed)
            return
        let first = d.part(0)
        for (let i = 0; i < parts.count; ++i) {
            if (d.part(i).counted) {
                first = d.part(i)
                break
            }
        }
        root.selectionChanged(first, d.selectedParts > 0)
    }

    width: root.maxWidth
    implicitHeight: header.height + flick.height
    radius: Theme.radiusM
    color: darkTheme ? Theme.codeBackgroundDark : Theme.codeBackgroundLight
    border.color: Theme.codeBorder

    QtObject {
        id: d
        // The selection made by select(), as positions over the whole code; -1 when there is
        // none or a chunk made its own.
        property int from: -1
        property int to: -1
        property bool setting: false // select() is at work
        property bool changed: false // a chunk's selection changed while it was
        property int selectedParts: 0
        // Where the last press in the code was: its chunk, its position.
        property int pressedPart: 0
        property int pressedAt: 0

        function part(i: int): TextEdit {
            return parts.itemAt(i) as TextEdit
        }
        function offsetOf(index: int): int {
            let at = 0
            for (let i = 0; i < index; ++i)
                at += d.part(i).length + 1
            return at
        }
        function length(): int {
            return parts.count > 0 ? d.offsetOf(parts.count - 1) + d.part(parts.count - 1).length : 0
        }
        // The chunk at point (the block's), the nearest one above or below the code.
        function partAt(point: point): int {
            const y = root.mapToItem(column, point.x, point.y).y
            let found = 0
            for (let i = 1; i < parts.count; ++i) {
                if (d.part(i).y <= y)
                    found = i
            }
            return found
        }
    }

    CodeChunks {
        id: chunks
        source: root.blocks
        sourceRow: root.index
    }

    Item {
        id: header
        width: parent.width
        height: Theme.codeHeaderHeight

        Text {
            anchors.left: parent.left
            anchors.leftMargin: Theme.space5
            anchors.verticalCenter: parent.verticalCenter
            text: root.model.language
            color: Theme.textSubtle
            font.pixelSize: Theme.fontCaption
        }

        ToolButton {
            id: copyButton
            objectName: "codeCopyButton"
            property bool copied: false
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height
            text: copied ? "✓" : I18n.t("Copy")
            font.pixelSize: Theme.fontCaption
            onClicked: {
                MessageViewSupport.copyText(root.model.code)
                copied = true
                checkTimer.start()
            }
            ClockTimer {
                id: checkTimer
                interval: 1000
                onTriggered: copyButton.copied = false
            }
        }
    }

    Flickable {
        id: flick
        anchors.top: header.bottom
        width: parent.width
        height: column.implicitHeight
        contentWidth: column.implicitWidth
        contentHeight: column.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

        // Chunks far from the list's visible part are hidden while nothing is selected.
        BlockColumn {
            id: column
            showAll: root.keepSelection || root.spanning || d.selectedParts > 0
            hoverBlocks: false // code has no links to point at

            Repeater {
                id: parts
                model: chunks

                // One chunk of the code. Its properties are set once: a full chunk's text item
                // is not touched again while the block grows.
                TextEdit {
                    id: part
                    required property string html
                    required property int index
                    objectName: "codeChunk"
                    readonly property alias codeText: codeText
                    property bool counted: false // it holds a selection
                    readOnly: true
                    selectByMouse: !root.spanning
                    textFormat: TextEdit.RichText
                    leftPadding: Theme.space5
                    rightPadding: Theme.space5
                    topPadding: index === 0 ? Theme.space5 : 0
                    color: root.darkTheme ? Theme.codeTextDark : Theme.codeTextLight
                    selectionColor: Theme.messageSelection
                    font.family: Theme.codeFont
                    font.pixelSize: Theme.fontBody
                    font.letterSpacing: Theme.codeLetterSpacing
                    cursorVisible: false
                    persistentSelection: root.keepSelection
                    Component.onCompleted: codeText.ready = true
                    Component.onDestruction: if (counted) d.selectedParts -= 1
                    // The document takes the chunk's changed lines only, not its whole code.
                    CodeText {
                        id: codeText
                        document: part.textDocument
                        text: part.html
                        pixelSize: part.font.pixelSize
                    }
                    onSelectedTextChanged: {
                        const has = selectedText.length > 0
                        if (has !== counted) {
                            d.selectedParts += has ? 1 : -1
                            counted = has
                        }
                        if (d.setting) {
                            d.changed = true
                        } else { // made in the chunk itself
                            d.from = -1
                            d.to = -1
                            root.selectionChanged(part, has)
                        }
                    }
                    Keys.onPressed: event => {
                        if (event.matches(StandardKey.Copy)) {
                            MessageViewSupport.copySelection(root.plainSelection())
                            event.accepted = true
                        }
                    }
                    TapHandler {
                        onTapped: root.tapped()
                    }
                    PointHandler {
                        acceptedButtons: Qt.LeftButton
                        onActiveChanged: {
                            if (active) {
                                d.pressedPart = part.index
                                d.pressedAt = d.offsetOf(part.index)
                                        + part.positionAt(point.pressPosition.x, point.pressPosition.y)
                            } else {
                                root.dragEnded()
                            }
                        }
                        onPointChanged: if (active && point.position !== point.pressPosition) root.dragMoved(part.mapToItem(root, point.position))
                    }
                }
            }
            // The code's padding below its last line, which answers taps as the code does.
            Item {
                width: root.width
                height: Theme.space5
                TapHandler {
                    onTapped: root.tapped()
                }
            }
        }
    }
}
