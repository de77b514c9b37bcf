import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tolven

// The workspace: the side menu, the current chat window and the right side panel, laid out
// by system and window shape. Phones show the side menu alone (chat windows open as pages
// of their own); elsewhere a landscape window shows the three side by side and a portrait
// one (a square included) the current chat window alone.
Page {
    id: frame
    objectName: "appWindowFreamwork"

    // This workspace's window controller: made and registered anew whenever the frame is
    // created, so a new sign-in starts without the windows of an earlier user.
    property QtObject windowController: null
    Component.onCompleted: windowController = WorkspaceSupport.registerWindowController()

    // The views that plug into the slots; each is given `window`, the current chat window.
    property Component sideMenuPage: sideMenuView
    property Component chatWindowPage: chatWindowView
    property Component rightSidePage: rightSideView

    readonly property string layoutMode: AppSettings.phoneLayout ? "phone" : (width > height ? "landscape" : "portrait")
    readonly property QtObject currentWindow: windowController && windowController.chatWindowList.count > 0
                                              ? windowController.currentWindow : null
    readonly property bool showRightSide: windowController ? windowController.showRightSide : false

    background: Rectangle { color: "#F5F6FA" }

    Item {
        id: sideMenuSlot
        objectName: "sideMenuSlot"
        visible: frame.layoutMode !== "portrait"
        width: frame.layoutMode === "phone" ? parent.width : Math.min(250, parent.width)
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

        Repeater {
            model: chatWindowSlot.visible && frame.currentWindow ? [frame.currentWindow] : []
            delegate: Loader {
                required property QtObject modelData
                width: chatWindowSlot.width
                height: chatWindowSlot.height
                sourceComponent: frame.chatWindowPage
                onLoaded: item.window = modelData
            }
        }

        Label {
            objectName: "noChatWindowLabel"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 32)
            visible: frame.currentWindow === null
            text: I18n.t("No Chat Window.")
            font.pixelSize: 16
            color: "#7A7F8F"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    // The right side slot: while the flag is set and a window is open, a panel for the
    // current window, started over (first tab again) when it is shown and when the current
    // window changes. A resize keeps it, so unsaved editor input survives.
    Item {
        id: rightSideSlot
        objectName: "rightSideSlot"
        visible: frame.layoutMode === "landscape" && frame.showRightSide && frame.currentWindow !== null
        anchors.right: parent.right
        width: 280
        height: parent.height

        Repeater {
            model: rightSideSlot.visible ? [{ "window": frame.currentWindow }] : []
            delegate: Loader {
                required property var modelData
                width: rightSideSlot.width
                height: rightSideSlot.height
                sourceComponent: frame.rightSidePage
                onLoaded: item.window = modelData.window
            }
        }
    }

    Component {
        id: sideMenuView
        SideMenuPage {}
    }

    Component {
        id: chatWindowView
        SingleChatWindowView {}
    }

    Component {
        id: rightSideView
        RightSidePage {}
    }
}
