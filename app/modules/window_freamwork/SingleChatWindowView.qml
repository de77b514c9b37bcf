import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.qmlmodels
import services
import ai_service
import widgets
import window_freamwork
import message_markdown_render

// The screen of one open chat: title bar, the message list (one flat, virtualised list:
// tips, archived sessions with their separators, the current session), the strip of picked
// images over its bottom edge, and the input area. A new view is made each time the window
// becomes current; the window object keeps the typed text and a send in progress.
Rectangle {
    id: chat
    objectName: "singleChatWindowView"

    property SingleChatWindow window: null
    readonly property SingleChatControllerInterface controller: window ? window.controller : null
    // Follows the end of the list while true.
    property bool canAutoScroll: true
    // The id of the message whose action bar is open, "" when none.
    property string openBarId: ""
    readonly property real distanceToEnd: list.originY + list.contentHeight - list.height - list.contentY

    color: Theme.background

    onWindowChanged: {
        if (!window)
            return
        chat.window.controller.getMessage() // an empty session gets its first prompt
        // Image chats look again at jobs still running.
        const imageController = chat.window.controller as MJSingleChatController
        if (imageController)
            imageController.checkMessages()
        chat.opening = true
        endJump.request()
    }

    // Jumps to the end happen in the polish phase of the frame, after the list and its rows
    // are laid out, and what they change is laid out in that frame too: a chat opens showing
    // its end in its first frame, and a streamed piece is followed in the frame that shows it.
    PolishCall {
        id: endJump
        onDue: if (chat.canAutoScroll) chat.jumpToEnd()
    }

    // Our own jumps to the end keep following on, whatever the list's estimate of its
    // height was at that moment.
    property bool jumping: false
    // The first jump after the window opens goes through positionViewAtEnd: the end is far
    // and the rows there are not made yet.
    property bool opening: false
    function jumpToEnd() {
        jumping = true
        // The content moves relative to the last made row: to its bottom when it is the last
        // row (the exact end), else one pixel past it, so the rows below it are made and the
        // next jump lands on the end. The shown rows stay. positionViewAtEnd places rows by an
        // estimate of their heights instead: with a tall reply above a short last row it lands
        // inside the reply, never makes the last row, and makes every shown row anew on each
        // jump while the reply grows.
        let made = list.count - 1
        let item = null
        while (made >= 0 && made >= list.count - 50 && (item = list.itemAtIndex(made)) === null)
            --made
        if (opening || item === null)
            list.positionViewAtEnd()
        else
            list.contentY = Math.max(list.originY, item.y + item.height - list.height + (made < list.count - 1 ? 1 : 0))
        opening = false
        jumping = false
    }

    function hidePop() {
        openBarId = ""
    }

    // One open bar at a time: a tap while one is open only closes it.
    function actionPopTapped(view: OneMessageWidget) {
        messageTapped = true
        Qt.callLater(chat.endMessageTap) // qmllint disable type
        openBarId = openBarId === "" ? view.messageId : ""
    }

    // A message's tap reaches the list's own tap handler after it, in the same release.
    property bool messageTapped: false
    function endMessageTap() {
        messageTapped = false
    }
    function listTapped() {
        if (!messageTapped)
            hidePop()
    }

    function onEdit(isAssistant, text) {
        if (!window.editMessage(isAssistant, text))
            return
        if (Services.windows)
            Services.windows.showEditorPanel = false
        // After the release over the list, which takes the focus from the field.
        Qt.callLater(input.focusField) // qmllint disable type
    }

    function onInputTap() {
        if (distanceToEnd <= Theme.autoScrollSlack)
            inputTapFollow.start()
    }

    ClockTimer {
        id: inputTapFollow
        interval: 500
        onTriggered: chat.jumpToEnd()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Title bar, white.
        AppBarContainer {
            objectName: "chatTitleBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.headerBarHeight
            color: Theme.surface
            child: RowLayout {
                anchors.leftMargin: Theme.space8
                anchors.rightMargin: Theme.space2
                spacing: Theme.space5
                Label {
                    objectName: "windowEmoji"
                    text: Theme.emojiText(chat.controller ? chat.controller.windowEmoji : "")
                    font.pixelSize: Theme.emojiLarge
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        objectName: "windowTitle"
                        Layout.fillWidth: true
                        text: chat.controller ? chat.controller.windowTitle : ""
                        font.pixelSize: Theme.fontLarge
                        font.bold: true
                        color: Theme.ink
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "windowDescribe"
                        Layout.fillWidth: true
                        visible: chat.controller !== null && chat.controller.windowDescribe.length >= 2
                        text: chat.controller ? chat.controller.windowDescribe : ""
                        font.pixelSize: Theme.fontSmall
                        color: Theme.textSubtle
                        elide: Text.ElideRight
                    }
                }
                ToolButton {
                    objectName: "moreButton"
                    // Leaves the focus in the chat input, which the panel's editor respects.
                    focusPolicy: Qt.NoFocus
                    icon.source: Theme.icon("icon_more_horiz")
                    icon.width: Theme.iconMedium
                    icon.height: Theme.iconMedium
                    onClicked: Services.windows.switchRightSideWindow("Config")
                }
            }
        }

        // Message area.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list
                objectName: "messageList"
                anchors.fill: parent
                clip: true
                model: ChatTimelineModel {
                    id: timeline
                    controller: chat.controller
                }
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    id: vScroll
                }

                onContentYChanged: {
                    chat.hidePop()
                    if (chat.jumping)
                        return
                    // The list also moves itself: its layout puts the content back within the
                    // bounds it estimates, which lag behind a reply that grew in this frame. Such
                    // a move does not end following; the end is sought again.
                    if (chat.canAutoScroll && !moving && !vScroll.pressed)
                        chat.followEnd()
                    else
                        chat.canAutoScroll = chat.distanceToEnd <= Theme.autoScrollSlack
                }
                // While following, growth of the content (a streamed piece laid out, a row's
                // height settling) keeps the end in view; after the list's layout, not inside it.
                onContentHeightChanged: if (!chat.jumping && !moving) chat.followEnd()
                // The input growing or the window resizing keeps the end in view too.
                onHeightChanged: if (chat.canAutoScroll && !chat.jumping) chat.jumpToEnd()
                onMovementStarted: input.dropFocus()

                // On the list itself: a tap on no message closes the open action bar (the list
                // takes the press, so a handler under it would not see it); a drag or a release
                // over the list takes the focus from the input field.
                TapHandler {
                    objectName: "listTap"
                    onTapped: chat.listTapped()
                }
                PointHandler {
                    onActiveChanged: if (!active) input.dropFocus()
                    onPointChanged: {
                        if (active && (point.position.x !== point.pressPosition.x || point.position.y !== point.pressPosition.y))
                            input.dropFocus()
                    }
                }

                // One delegate per row kind; a message row gets its row's fields when it is made
                // and reads its text from the model itself (MessageMarkdown's feed), so a
                // streamed piece changes no binding here.
                delegate: DelegateChooser {
                    role: "kind"
                    DelegateChoice {
                        roleValue: ChatTimelineModel.TipsRow
                        TipsRow {
                            required tips
                            width: ListView.view.width
                        }
                    }
                    DelegateChoice {
                        roleValue: ChatTimelineModel.SeparatorRow
                        SeparatorRow {
                            width: ListView.view.width
                        }
                    }
                    DelegateChoice {
                        roleValue: ChatTimelineModel.MessageRow
                        OneMessageWidget {
                            id: messageView
                            required property int index
                            required property string msgId
                            required property string msgStateName
                            required role
                            required errMsg
                            required imgUrls
                            required translateContent
                            required translating
                            // The rows are made in the list's context; the linter cannot follow ids out of it.
                            // qmllint disable unqualified
                            readonly property bool barWanted: chat.openBarId !== "" && chat.openBarId === messageId
                            width: ListView.view.width
                            feed: timeline
                            feedRow: index
                            messageId: msgId
                            msgState: msgStateName
                            windowWidth: chat.width
                            defaultTitle: chat.controller ? chat.controller.config.defaultTitle : ""
                            onBarWantedChanged: barWanted ? showPop() : hidePop()
                            // A row made below the last one while following (see jumpToEnd)
                            // lets the next jump go on to the end.
                            Component.onCompleted: {
                                if (barWanted)
                                    showPop()
                                chat.followEnd()
                            }
                            onActionPopShowCallback: chat.actionPopTapped(messageView)
                            onEdit: (isAssistant, text) => chat.onEdit(isAssistant, text)
                            // qmllint enable unqualified
                        }
                    }
                }

                // After rows come or go: follow the end while allowed. A changed row (a streamed
                // piece) is followed through the content height, once it is laid out.
                Connections {
                    target: timeline
                    function onRowsInserted() { chat.followEnd() }
                    function onRowsRemoved() { chat.followEnd() }
                    function onModelReset() { chat.followEnd() }
                }
            }

            // The picked images over the bottom edge of the list.
            Row {
                id: imageStrip
                objectName: "imageStrip"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.leftMargin: Theme.space8
                spacing: Theme.space4
                Repeater {
                    model: input.inputState.imageSources
                    // Unbound like the message rows.
                    delegate: Item {
                        id: picked
                        required property string modelData
                        required property int index
                        objectName: "pickedImage_" + index
                        width: Theme.thumbnailSize
                        height: Theme.thumbnailSize
                        // Rounded top corners, square bottom ones.
                        RoundedImage {
                            anchors.fill: parent
                            source: picked.modelData
                            fillMode: Image.PreserveAspectCrop
                            sourceSize.width: Theme.thumbnailSize * 2
                            sourceSize.height: Theme.thumbnailSize * 2
                            radius: Theme.radiusM
                            squareBottom: true
                        }
                        Rectangle {
                            objectName: "deleteBadge"
                            width: Theme.countBadgeSize
                            height: Theme.countBadgeSize
                            radius: Theme.countBadgeSize / 2
                            x: parent.width - width + Theme.space2
                            y: -Theme.space2
                            color: Theme.badge
                            Label {
                                anchors.centerIn: parent
                                text: "✕"
                                color: Theme.textOnDark
                                font.pixelSize: Theme.fontFootnote
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: input.inputState.deleteSelectedImage(picked.index) // qmllint disable unqualified
                            }
                        }
                    }
                }
            }
        }

        InputWidget {
            id: input
            Layout.fillWidth: true
            window: chat.window
            onSend: {
                chat.canAutoScroll = true
                chat.followEnd()
            }
            onInputTap: chat.onInputTap()
        }
    }

    function followEnd() {
        if (canAutoScroll)
            endJump.request()
    }

    component TipsRow: Item {
        id: tipsItem
        property string tips
        implicitHeight: tipsBox.height + 2 * Theme.space5
        Rectangle {
            id: tipsBox
            objectName: "tipsHeader"
            x: Theme.space8
            y: Theme.space5
            width: parent.width - 2 * Theme.space8
            height: tipsColumn.implicitHeight + 2 * Theme.space5
            radius: Theme.radiusM
            color: Theme.surface
            border.color: Theme.divider
            Column {
                id: tipsColumn
                x: Theme.space5
                y: Theme.space5
                width: parent.width - 2 * Theme.space5
                spacing: Theme.space2
                Label {
                    text: "🤖 " + I18n.t("Use Skills")
                    font.bold: true
                    font.pixelSize: Theme.fontBody
                    color: Theme.ink
                }
                Label {
                    width: parent.width
                    text: tipsItem.tips
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.fontSmall
                    color: Theme.textSubtle
                }
            }
        }
    }

    component SeparatorRow: Item {
        objectName: "restartSeparator"
        implicitHeight: Theme.separatorHeight
        Rectangle {
            x: Theme.space8
            width: parent.width - 2 * Theme.space8
            height: 1
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.divider
        }
        Label {
            x: Theme.space8 * 2
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: Theme.space2
            rightPadding: Theme.space2
            text: I18n.t("The Chat Restart from here")
            font.pixelSize: Theme.fontFootnote
            color: Theme.textSubtle
            background: Rectangle { color: Theme.background }
        }
    }
}
