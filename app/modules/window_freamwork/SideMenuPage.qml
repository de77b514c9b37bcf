pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import services
import ai_service
import widgets
import pages

// The workspace's navigation column: title bar, one scrolling body with the saved
// configurations ("History") and the popular templates ("Fast Generate"), and the tab row.
Rectangle {
    id: menu
    objectName: "sideMenuPage"

    readonly property WindowFreamworkController windowController: Services.windows
    readonly property ChatWindowHistoryService historyService: Services.chatHistory
    readonly property AppCoreService appService: Services.core
    // The configuration key of the current window, "" while none is open.
    readonly property string currentKey: windowController && windowController.chatWindowList.count > 0
                                         && windowController.currentWindow
                                         ? windowController.currentWindow.controller.config.uniqueKey : ""

    color: Theme.surface

    // The thin border towards the chat window.
    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.divider
        z: 1
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.rightMargin: 1
        spacing: 0

        // Title bar.
        AppBarContainer {
            objectName: "sideMenuTitleBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.headerBarHeight
            child: RowLayout {
                anchors.leftMargin: Theme.space8
                anchors.rightMargin: Theme.space8
                spacing: Theme.space5
                Image {
                    source: Theme.logoImage
                    Layout.preferredWidth: Theme.logoWidth
                    Layout.preferredHeight: Theme.logoWidth
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
                Label {
                    Layout.fillWidth: true
                    text: I18n.t("Chat List")
                    font.bold: true
                    font.pixelSize: Theme.fontLarge
                    color: Theme.ink
                    elide: Text.ElideRight
                }
            }
        }

        // Body.
        Flickable {
            id: body
            objectName: "sideMenuBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: lists.implicitHeight + Theme.space8
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: lists
                x: Theme.space5
                width: body.width - 2 * Theme.space5
                spacing: Theme.space1

                SectionTitle { text: I18n.t("History") }

                Repeater {
                    objectName: "historyRows"
                    model: menu.historyService ? menu.historyService.configList : null
                    delegate: ListCellForChatConfigWidget {
                        required property var model
                        readonly property string uniqueKey: model.uniqueKey
                        objectName: "historyRow_" + uniqueKey
                        config: model.config
                        isPin: model.isPin
                        width: lists.width
                        isSelected: uniqueKey === menu.currentKey
                        canDismiss: !isPin
                        hasTail: true
                        onClicked: menu.windowController.switchChat(config)
                        onDismissed: menu.historyService.removeHistoryConfig(config)
                        // A pinned row's pin does nothing.
                        onTailTapped: if (!isPin) menu.historyService.removeHistoryConfig(config)
                    }
                }

                SectionTitle { text: I18n.t("Fast Generate") }

                Repeater {
                    objectName: "templateRows"
                    model: menu.appService ? menu.appService.popularModel : null
                    delegate: ListCellForChatConfigWidget {
                        id: templateRow
                        required title
                        required emojiTitle
                        required describe
                        required property var row
                        required property int index
                        objectName: "templateRow_" + index
                        width: lists.width
                        onClicked: menu.windowController.createWindowFromConfigJson(templateRow.row)
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.divider
        }

        // Tab row.
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.tabBarHeight
            spacing: 0
            TabIcon {
                objectName: "tabNewChat"
                label: I18n.t("New Chat")
                icon: "icon_new_chat"
                onTapped: menu.windowController.createNewChat()
            }
            TabDivider {}
            TabIcon {
                objectName: "tabDiscover"
                label: I18n.t("Discover")
                icon: "icon_discover"
                onTapped: menu.openDiscover()
            }
            TabDivider {}
            TabIcon {
                objectName: "tabShowcase"
                label: I18n.t("Showcase")
                icon: "icon_showcase"
                onTapped: menu.openShowcase()
            }
            TabDivider {}
            TabIcon {
                objectName: "tabMore"
                label: I18n.t("More")
                icon: "icon_more"
                onTapped: menu.openSettings()
            }
        }
    }

    component SectionTitle: Label {
        topPadding: Theme.space5
        bottomPadding: Theme.space2
        leftPadding: Theme.space2
        font.pixelSize: Theme.fontSmall
        color: Theme.textSubtle
    }

    component TabDivider: Rectangle {
        Layout.preferredWidth: 1
        Layout.preferredHeight: Theme.tabBarHeight / 2
        Layout.alignment: Qt.AlignVCenter
        color: Theme.divider
    }

    // One tab: icon above a short label, both painted with the selected row's gradient.
    component TabIcon: Item {
        id: tab
        property string label
        property string icon
        signal tapped()
        Layout.fillWidth: true
        Layout.preferredHeight: Theme.tabBarHeight

        // Icon and name under one gradient across the pair's width.
        Column {
            id: tabFace
            anchors.centerIn: parent
            spacing: 2
            GradientPaint {
                anchors.horizontalCenter: parent.horizontalCenter
                source: Theme.icon(tab.icon)
                width: Theme.iconMedium
                height: Theme.iconMedium
                startColor: Theme.selectedStart
                endColor: Theme.selectedEnd
                gradientStart: -x
                gradientEnd: tabFace.width - x
            }
            GradientPaint {
                anchors.horizontalCenter: parent.horizontalCenter
                text: tab.label
                font: tabLabelFont.font
                startColor: Theme.selectedStart
                endColor: Theme.selectedEnd
                gradientStart: -x
                gradientEnd: tabFace.width - x
            }
        }
        // The font a label of this size has.
        Label {
            id: tabLabelFont
            visible: false
            font.pixelSize: Theme.fontFootnote
        }
        MouseArea {
            anchors.fill: parent
            onClicked: tab.tapped()
        }
    }

    // The pages the tabs open, each a new one per opening, over the whole window.
    function openDiscover(): DiscoverPage {
        const page = discoverPage.createObject(Overlay.overlay) as DiscoverPage
        page.open()
        return track(page)
    }
    function openShowcase(): ShowcasePage {
        return track(opener.open(showcasePage, {})) as ShowcasePage
    }
    function openSettings(): SettingPage {
        const page = settingPage.createObject(Overlay.overlay) as SettingPage
        page.open()
        return track(page)
    }

    // The pages open over the window go with the menu, so none stays over the sign-in screen
    // when the workspace goes away under it (a sign-out or an expired session).
    property var openPages: []
    function track(page) {
        if (!page)
            return page
        openPages.push(page)
        page.closed.connect(() => { menu.openPages = menu.openPages.filter(p => p !== page) })
        return page
    }
    Component.onDestruction: {
        const pages = openPages
        openPages = []
        for (const page of pages) {
            // A popup's exit transition never ends once its opener is being destroyed: go at once.
            if (page.exit !== undefined)
                page.exit = null
            page.close()
        }
    }

    PageOpener {
        id: opener
        from: menu
    }

    Component {
        id: discoverPage
        DiscoverPage { objectName: "discoverPage"; appService: menu.appService }
    }

    Component {
        id: showcasePage
        // Its own controller, so every opening starts with empty lists; it goes with the page.
        ShowcasePage { showcaseController: ShowcaseController {} }
    }

    Component {
        id: settingPage
        // A new panel each opening; a closed one goes away. "My Favorites" opens over it.
        SettingPage {
            onClosed: destroy()
            onFavoritePageRequested: menu.track(opener.open(favoritePage, {}))
        }
    }

    Component {
        id: favoritePage
        FavoritePage {}
    }
}
