import QtQuick
import QtQuick.Controls
import ai_service
import widgets
import message_markdown_render

// One chat message: the action bar's slot (always 50 px), the bubble with up to four
// thumbnails and the Markdown text, the error mark and text of a failed message, and the
// translation box of a user's message. A tap reports the message (actionPopShowCallback); the
// chat window answers with showPop() or hidePop().
Item {
    id: root

    // The message as the chat window hands it over.
    property string text: ""
    property string messageId: ""
    property string role: ""
    property bool isAssistant: role === "assistant"
    property string msgState: "sendSucc" // "translating", "sending", "sendSucc" or "error"
    property string errMsg: ""
    property string defaultTitle: ""
    property string imgUrls: ""
    property var translateContent: undefined
    property bool translating: false
    // A list model row that holds the message (its "content" and "imgUrls" roles), read by
    // the Markdown blocks directly; without it, text and imgUrls give the message.
    property MessageFeed feed: null
    property int feedRow: -1
    // The chat window's width (the content is at most 0.7 of it less both side margins).
    property real windowWidth: width
    property bool darkTheme: false

    signal edit(bool isAssistant, string text)
    signal actionPopShowCallback(var viewState)

    // State.
    property bool popShown: false
    readonly property alias popKey: popSlot
    readonly property real sideMargin: Theme.messageSideMargin

    // The text as shown and acted on ("..." while empty). Only read on demand: a streaming
    // reply changes it with every piece.
    readonly property alias content: blocks.content
    readonly property bool failed: msgState === "error"
    readonly property real contentMaxWidth: Math.max(Theme.bubbleMinWidth,
            Math.min(0.7 * windowWidth - 2 * sideMargin,
                     width - 2 * Theme.space4 - Theme.space9 - sideMargin
                     - 2 * Theme.space6 - (failed ? Theme.errorMarkSize + Theme.space5 : 0)))

    function showPop() {
        if (root.popShown)
            return
        root.popShown = true
        popSlot.update()
    }
    function hidePop() {
        if (!root.popShown)
            return
        root.popShown = false
        popSlot.update()
    }
    function genFavorite() {
        return FavoriteMakers.messageFavorite(root.isAssistant, root.messageId, root.content, root.defaultTitle)
    }
    // The open photo preview, null once it has closed.
    property PhotoPreviewDialog previewDialog: null
    function openPreview(url, favorite) {
        root.previewDialog = previewComponent.createObject(root, { url: url, favorite: favorite }) as PhotoPreviewDialog
    }
    function buildBar(slotContent) {
        const bar = actionBar.createObject(slotContent, {
            messageId: root.messageId, isAssistant: root.isAssistant, content: root.content,
            favorite: root.genFavorite()
        }) as ActionButtons
        bar.edit.connect(root.edit)
        bar.done.connect(root.hidePop)
    }
    function reportTap() {
        root.actionPopShowCallback(root)
    }

    implicitHeight: column.implicitHeight + 2 * Theme.space4

    Component {
        id: previewComponent
        PhotoPreviewDialog {}
    }

    Column {
        id: column
        x: Theme.space4
        y: Theme.space4
        width: root.width - 2 * Theme.space4

        // The action bar's slot: reserved whether the bar is open or not.
        PartRefreshWidget {
            id: popSlot
            objectName: "actionPopSlot"
            width: parent.width
            height: Theme.actionSlotHeight
            // The content fills the slot; the bar is put in when the content is made, so it is
            // made anew (reading popShown and the message of that moment) each time it opens.
            builder: Component { Item {} }
            onContentChanged: if (root.popShown && popSlot.content) root.buildBar(popSlot.content)
        }

        Component {
            id: actionBar
            ActionButtons {
                objectName: "actionButtons"
                x: isAssistant ? Theme.space9 : parent.width - Theme.space9 - width
                y: parent.height - Theme.actionSlotBottom - height
            }
        }

        // The bubble with the error mark on its inner side.
        Item {
            width: parent.width
            height: bubbleRow.height

            Row {
                id: bubbleRow
                objectName: "bubbleRow"
                x: root.isAssistant ? Theme.space9 : parent.width - Theme.space9 - width
                spacing: Theme.space5
                layoutDirection: root.isAssistant ? Qt.LeftToRight : Qt.RightToLeft

                Item {
                    id: bubble
                    objectName: "bubble"
                    width: Math.max(Theme.bubbleMinWidth, inner.width + 2 * Theme.space6)
                    height: inner.height + 2 * Theme.space5

                    CustomChatBubble {
                        x: root.isAssistant ? -tailSpace : 0
                        width: parent.width + tailSpace
                        height: parent.height + Theme.space1
                        isUserMessage: !root.isAssistant
                        color: root.isAssistant ? Theme.surface : Theme.bubbleUser
                        shadowColor: Theme.bubbleShadow
                    }

                    TapHandler {
                        onTapped: root.reportTap()
                    }

                    Flow {
                        id: inner
                        x: Theme.space6
                        y: Theme.space5
                        width: Math.min(root.contentMaxWidth, thumbs.width + markdown.width)

                        Row {
                            id: thumbs
                            objectName: "thumbnails"
                            Repeater {
                                model: MessageViewSupport.thumbnailAddresses(root.imgUrls)
                                Item {
                                    id: thumb
                                    required property string modelData
                                    objectName: "thumbnail"
                                    width: Theme.messageThumbnailSize + 2 * Theme.space2
                                    height: width
                                    CachedImage {
                                        objectName: "thumbnailPicture"
                                        x: Theme.space2
                                        y: Theme.space2
                                        width: Theme.messageThumbnailSize
                                        height: Theme.messageThumbnailSize
                                        url: thumb.modelData
                                        radius: Theme.radiusS
                                    }
                                }
                            }
                        }

                        MarkdownView {
                            id: markdown
                            objectName: "markdown"
                            blocks: blocks
                            maxWidth: root.contentMaxWidth
                            isAssistant: root.isAssistant
                            messageId: root.messageId
                            defaultTitle: root.defaultTitle
                            imgUrls: root.imgUrls
                            darkTheme: root.darkTheme
                            onTapped: root.reportTap()
                            onPreviewRequested: (url, favorite) => root.openPreview(url, favorite)
                            // Its texts take hover (links) only under the pointer: the frames
                            // of a streamed reply then deliver hover to one message, not to all.
                            hoverBlocks: textHover.hovered
                            HoverHandler {
                                id: textHover
                            }
                        }
                    }

                    // Over the content, last: when the list moves, the software renderer takes
                    // the bubble's area to repaint as one rectangle (see BubbleCover).
                    BubbleCover {
                        objectName: "bubbleCover"
                        width: parent.width
                        height: parent.height
                    }
                }

                Image {
                    objectName: "errorMark"
                    visible: root.failed
                    anchors.verticalCenter: bubble.verticalCenter
                    width: Theme.errorMarkSize
                    height: Theme.errorMarkSize
                    source: Theme.messageErrorImage
                    sourceSize.width: width * 2
                    sourceSize.height: height * 2
                }
            }
        }

        // The error text of a failed message.
        Item {
            width: parent.width
            visible: root.failed
            height: visible ? errText.implicitHeight + 2 * Theme.space4 : 0
            Text {
                id: errText
                objectName: "errorText"
                y: Theme.space4
                x: root.isAssistant ? Theme.space10 : parent.width - Theme.space10 - width
                width: Math.min(implicitWidth, parent.width - Theme.space10)
                wrapMode: Text.Wrap
                text: root.errMsg
                color: Theme.messageError
                font.pixelSize: Theme.fontCaption
            }
        }

        // The translation of a user's message.
        Loader {
            objectName: "translationSlot"
            width: parent.width
            active: MessageViewSupport.showsTranslation(root.isAssistant, root.translateContent)
            // A Loader makes this: Qt 6.4's Loader refuses bound components, and the linter cannot
            // follow ids into unbound ones.
            // qmllint disable unqualified
            sourceComponent: Item {
                width: parent ? parent.width : 0
                height: box.height + Theme.space5
                Rectangle {
                    id: box
                    objectName: "translationBox"
                    y: Theme.space5
                    x: Math.max(root.sideMargin, parent.width - Theme.space9 - width)
                    width: boxRow.implicitWidth + 2 * Theme.space6
                    height: boxRow.implicitHeight + 2 * Theme.space6
                    radius: Theme.radiusXxl
                    color: Theme.translationBox

                    Row {
                        id: boxRow
                        x: Theme.space6
                        y: Theme.space6
                        spacing: 0

                        Text {
                            objectName: "translationText"
                            width: Math.min(implicitWidth, root.contentMaxWidth - (root.translating ? Theme.translateBadgeSize : 0))
                            wrapMode: Text.Wrap
                            text: root.translateContent === undefined || root.translateContent === null
                                  ? "" : String(root.translateContent)
                            color: Theme.translationText
                            font.pixelSize: Theme.fontCaption
                            MouseArea {
                                anchors.fill: parent
                                onDoubleClicked: root.edit(root.isAssistant, String(root.translateContent))
                            }
                        }

                        Item {
                            objectName: "translatingBadge"
                            visible: root.translating
                            width: visible ? Theme.translateBadgeSize : 0
                            height: Theme.translateBadgeSize
                            Image {
                                anchors.centerIn: parent
                                width: Theme.iconSmall
                                height: Theme.iconSmall
                                source: Theme.translateImage
                                sourceSize.width: width * 2
                                sourceSize.height: height * 2
                            }
                            BusyIndicator {
                                anchors.fill: parent
                                padding: 0
                                running: parent.visible
                            }
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    // Last: made last, it completes first, so its blocks exist when the column, the bubble and
    // the rows around them complete and lay out. The message then has its full height when it
    // is made, and a list makes only the rows that fill it.
    MessageMarkdown {
        id: blocks
        messageText: root.text
        imgUrls: root.imgUrls
        feed: root.feed
        feedRow: root.feedRow
        darkTheme: root.darkTheme
        window: root.Window.window
    }
}
