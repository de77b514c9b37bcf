pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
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
    property real maxWidth: 300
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
    spacing: Theme.blockSpacing
    Keys.onPressed: event => {
        if (d.whole && event.matches(StandardKey.Copy)) {
            root.copySelection()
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

    // The selected text of all blocks, in order, as the toolbar's copy takes it.
    function selectedText() {
        const parts = []
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            const text = item && item.plainSelection !== undefined ? item.plainSelection() : ""
            if (text.length > 0)
                parts.push(text)
        }
        return parts.join("\n")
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
        else if (!has && d.whole)
            root.deselect()
    }
    function copySelection() {
        MessageViewSupport.copySelection(root.selectedText())
    }

    QtObject {
        id: d
        property int selecting: 0
        property bool whole: false // Select All: every block keeps its selection
    }

    // The rich text blocks: a read-only selectable text that passes taps and links on.
    // Laid out at the message's full width, once per change (asking for the implicit width
    // would lay the text out a second time, unwrapped); the column takes the used width.
    component TextBlock: TextEdit {
        id: block
        property string blockText: ""
        property real indent: 0
        // Nesting however deep leaves the text half the message's width.
        leftPadding: Math.min(indent, root.maxWidth / 2)
        readonly property real usedWidth: Math.min(Math.ceil(contentWidth) + leftPadding + rightPadding, width)
        width: root.maxWidth
        // Presses and taps only on the text's own width, not on the empty rest of the line
        // beside a short text, which lies outside the bubble.
        containmentMask: QtObject {
            function contains(point: point): bool {
                return point.x >= 0 && point.x <= block.usedWidth && point.y >= 0 && point.y <= block.height
            }
        }
        readOnly: true
        selectByMouse: true
        persistentSelection: d.whole
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.RichText
        text: MessageViewSupport.withEmojiImages(blockText, font.pixelSize)
        color: Theme.messageText
        selectionColor: Theme.messageSelection
        selectedTextColor: Theme.messageText
        font.pixelSize: Theme.fontBody
        property bool counted: false
        onSelectedTextChanged: root.blockSelectionChanged(block, block, selectedText.length > 0)
        Component.onDestruction: if (counted) d.selecting -= 1
        onLinkActivated: link => MessageViewSupport.logLinkTap(link, "")
        function plainSelection() { return MessageViewSupport.selectedText(block) }
        // The copy shortcut gives the emoji pictures back as characters, as the toolbar does.
        Keys.onPressed: event => {
            if (event.matches(StandardKey.Copy)) {
                MessageViewSupport.copySelection(block.plainSelection())
                event.accepted = true
            }
        }
        TapHandler {
            onTapped: eventPoint => {
                if (block.linkAt(eventPoint.position.x, eventPoint.position.y) === "")
                    root.tapped()
            }
        }
    }

    // The selection toolbar (desktop): copy and select-all over the whole message.
    Popup {
        objectName: "selectionToolbar"
        visible: root.hasSelection
        y: -height - 4
        padding: 4
        closePolicy: Popup.NoAutoClose
        background: Rectangle {
            radius: Theme.radius
            color: Theme.actionBar
            border.color: Theme.divider
        }
        contentItem: Row {
            spacing: 4
            // The buttons leave the focus where it is: on the selection.
            ToolButton {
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
                roleValue: "paragraph"
                TextBlock {
                    required property var model
                    objectName: "paragraphBlock"
                    blockText: model.text
                    indent: model.quoteLevel * Theme.quoteIndent
                }
            }
            DelegateChoice {
                roleValue: "heading"
                TextBlock {
                    required property var model
                    objectName: "headingBlock"
                    blockText: model.text
                    indent: model.quoteLevel * Theme.quoteIndent
                    font.pixelSize: Theme.headingSize(model.level)
                    font.bold: true
                }
            }
            DelegateChoice {
                roleValue: "listItem"
                TextBlock {
                    required property var model
                    objectName: "listItemBlock"
                    blockText: (model.checked === 1 ? "☑ " : model.checked === 0 ? "☐ " : model.marker + " ") + model.text
                    indent: (model.indent - 1) * Theme.listIndent + model.quoteLevel * Theme.quoteIndent
                }
            }
            DelegateChoice {
                roleValue: "codeBlock"
                CodeBlock {
                    id: codeBlock
                    // A selection in the code counts as the message's (toolbar, blocks kept drawn).
                    property bool counted: false
                    maxWidth: root.maxWidth
                    darkTheme: root.darkTheme
                    keepSelection: d.whole
                    onSelectionChanged: (text, has) => root.blockSelectionChanged(codeBlock, text, has)
                    Component.onDestruction: if (counted) d.selecting -= 1
                    onTapped: root.tapped()
                }
            }
            DelegateChoice {
                roleValue: "table"
                TableBlock {
                    maxWidth: root.maxWidth
                }
            }
            DelegateChoice {
                roleValue: "thematicBreak"
                Rectangle {
                    width: root.maxWidth
                    height: 1
                    color: Theme.divider
                }
            }
            DelegateChoice {
                roleValue: "image"
                ImageBuilderExtension {
                    messageText: root.blocks.content
                    favorite: FavoriteMakers.messageFavorite(root.isAssistant, root.messageId, root.blocks.content,
                                                             root.defaultTitle)
                    imgUrls: root.imgUrls
                    maxWidth: root.maxWidth
                    onPreviewRequested: (url, favorite) => root.previewRequested(url, favorite)
                }
            }
        }
    }
}
