import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import services
import ai_service
import widgets

// The workspace: the side menu, the current chat window and the right side panel, laid out
// by system and window shape. Phones show the side menu alone (chat windows open as pages
// of their own); elsewhere a landscape window shows the three side by side and a portrait
// one (a square included) the current chat window alone.
Page {
    id: frame
    objectName: "appWindowFreamwork"

    // This workspace's window controller: made and registered anew whenever the frame is
    // created, so a new sign-in starts without the windows of an earlier user.
    property WindowFreamworkController windowController: null
    // Registering makes a window current, which shows its views (onCurrentWindowChanged);
    // showing them again here would make every view twice.
    Component.onCompleted: {
        windowController = WorkspaceSupport.registerWindowController()
        if (currentWindow === null) {
            showChatWindow()
            showRightSidePanel()
        }
    }

    // The views that plug into the slots; each is given `window`, the current chat window.
    property Component sideMenuPage: sideMenuComponent
    property Component chatWindowPage: chatWindowComponent
    property Component rightSidePage: rightSideComponent

    readonly property string layoutMode: AppSettings.phoneLayout ? "phone" : (width > height ? "landscape" : "portrait")
    readonly property SingleChatWindow currentWindow: windowController && windowController.chatWindowList.count > 0
                                              ? windowController.currentWindow : null
    readonly property bool showRightSide: windowController ? windowController.showRightSide : false

    // Each view is made anew: the chat view for every window shown, the right side panel
    // when it is shown and when the current window changes. A resize keeps the panel, so
    // unsaved editor input survives.
    function showChatWindow() {
        chatWindowView.sourceComponent = null
        if (chatWindowSlot.visible && currentWindow)
            chatWindowView.sourceComponent = chatWindowPage
    }
    function showRightSidePanel() {
        rightSideView.sourceComponent = null
        if (rightSideSlot.visible)
            rightSideView.sourceComponent = rightSidePage
    }
    onCurrentWindowChanged: {
        showChatWindow()
        showRightSidePanel()
    }
    onChatWindowPageChanged: showChatWindow()
    onRightSidePageChanged: showRightSidePanel()

    background: Rectangle { color: Theme.background }

    Item {
        id: sideMenuSlot
        objectName: "sideMenuSlot"
        visible: frame.layoutMode !== "portrait"
        width: frame.layoutMode === "phone" ? parent.width : Math.min(Theme.sideMenuWidth, parent.width)
        height: parent.height

        Loader {
            anchors.fill: parent
            active: sideMenuSlot.visible
            sourceComponent: frame.sideMenuPage
        }
    }

    // The current-window slot (`chatWindow`): the view of the current window, built anew
    // for each window shown (the window object itself keeps the unsent input), or "No Chat
    // Window." when none is open.
    Item {
        id: chatWindowSlot
        objectName: "chatWindowSlot"
        visible: frame.layoutMode !== "phone"
        x: sideMenuSlot.visible ? sideMenuSlot.width : 0
        width: Math.max(0, parent.width - x - (rightSideSlot.visible ? rightSideSlot.width : 0))
        height: parent.height

        Loader {
            id: chatWindowView
            anchors.fill: parent
            onLoaded: item.window = frame.currentWindow
        }
        onVisibleChanged: frame.showChatWindow()

        Label {
            objectName: "noChatWindowLabel"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * Theme.space8)
            visible: frame.currentWindow === null
            text: I18n.t("No Chat Window.")
            font.pixelSize: Theme.fontLarge
            color: Theme.textSubtle
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    // The right side slot: while the flag is set and a window is open, a panel for the
    // current window, started over (first tab again) when it is shown and when the current
    // window changes.
    Item {
        id: rightSideSlot
        objectName: "rightSideSlot"
        visible: frame.layoutMode === "landscape" && frame.showRightSide && frame.currentWindow !== null
        anchors.right: parent.right
        width: Theme.rightSideWidth
        height: parent.height

        Loader {
            id: rightSideView
            anchors.fill: parent
            onLoaded: item.window = frame.currentWindow
        }
        onVisibleChanged: frame.showRightSidePanel()
    }

    Component {
        id: sideMenuComponent
        SideMenuPage {}
    }

    Component {
        id: chatWindowComponent
        SingleChatWindowView {}
    }

    Component {
        id: rightSideComponent
        RightSidePage {}
    }
}
