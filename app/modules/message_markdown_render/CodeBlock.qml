import QtQuick
import QtQuick.Controls
import services
import widgets
import message_markdown_render

// A fenced code block: highlighted code in Roboto Mono in a box that scrolls sideways, with
// a copy button that shows a check mark for 1 s.
Rectangle {
    id: root

    required property var model
    property real maxWidth: Theme.blockMaxWidth
    property bool darkTheme: false
    readonly property alias selectedText: code.selectedText
    readonly property alias codeText: codeText
    property bool keepSelection: false // the selection stays when the focus goes
    // A drag over several blocks of the message is on: the message sets the selection.
    property bool spanning: false
    signal tapped()
    signal selectionChanged(Item block, bool has)
    // A drag that began in the code is at point (this block's), or has ended.
    signal dragMoved(point point)
    signal dragEnded()

    function plainSelection() { return MessageViewSupport.selectedText(code) }
    function selectAll() { code.selectAll() }
    function deselect() { code.deselect() }
    // In a drag over several blocks, as a text block of the message (MarkdownView).
    function spanTo(point: point, forward: bool) {
        const at = root.positionAt(point)
        code.select(forward ? 0 : code.length, at)
    }
    function spanFrom(point: point, towards: int) {
        code.select(dragStart.pressedAt, towards > 0 ? code.length : towards < 0 ? 0 : root.positionAt(point))
    }
    function positionAt(point: point): int {
        const p = root.mapToItem(code, point.x, point.y)
        return code.positionAt(p.x, p.y)
    }

    width: root.maxWidth
    implicitHeight: header.height + flick.height
    radius: Theme.radiusM
    color: darkTheme ? Theme.codeBackgroundDark : Theme.codeBackgroundLight
    border.color: Theme.codeBorder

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
        height: code.implicitHeight
        contentWidth: code.implicitWidth
        contentHeight: code.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

        TextEdit {
            id: code
            readOnly: true
            selectByMouse: !root.spanning
            textFormat: TextEdit.RichText
            padding: Theme.space5
            color: root.darkTheme ? Theme.codeTextDark : Theme.codeTextLight
            selectionColor: Theme.messageSelection
            font.family: Theme.codeFont
            font.pixelSize: Theme.fontBody
            font.letterSpacing: Theme.codeLetterSpacing
            cursorVisible: false
            persistentSelection: root.keepSelection
            Component.onCompleted: codeText.ready = true
            // The document takes the code's changed lines only, not the whole code each piece.
            CodeText {
                id: codeText
                document: code.textDocument
                text: root.model.text
                pixelSize: code.font.pixelSize
            }
            onSelectedTextChanged: root.selectionChanged(code, selectedText.length > 0)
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
                id: dragStart
                property int pressedAt: 0
                acceptedButtons: Qt.LeftButton
                onActiveChanged: {
                    if (active)
                        pressedAt = code.positionAt(point.pressPosition.x, point.pressPosition.y)
                    else
                        root.dragEnded()
                }
                onPointChanged: if (active && point.position !== point.pressPosition) root.dragMoved(code.mapToItem(root, point.position))
            }
        }
    }
}
