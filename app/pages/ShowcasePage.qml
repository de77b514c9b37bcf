pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import services
import ai_service
import widgets
import pages

// The image gallery, full-screen: four tabs ("Hot" first), each a view made when its tab is
// first shown and then kept with its pages and scroll position. Given the controller the
// side menu made for this opening; closing the page drops it with everything loaded.
Page {
    id: page
    objectName: "showcasePage"

    required property ShowcaseController showcaseController
    signal closed()

    readonly property var types: ["Hot", "Rising", "New", "Top"]
    readonly property var icons: ["flame", "rising", "bolt", "star"]
    readonly property alias tabRow: tabController
    readonly property alias views: views

    function close() {
        closed()
        if (StackView.view)
            StackView.view.pop()
    }

    background: Rectangle { color: Theme.background }

    header: PageAppBar {
        icon: "gallery"
        title: I18n.t("Showcase")
        onCloseRequested: page.close()
    }

    Rectangle {
        id: tabStrip
        width: parent.width
        height: Theme.showcaseTabHeight
        color: Theme.surface

        // The tab controller; phones would take the whole width, desktops 70 %, at least 600 px.
        TabBar {
            id: tabController
            objectName: "_tabController"
            width: Helpers.isMobile ? page.width : Math.max(Theme.showcaseTabRowMin, page.width * Theme.showcaseTabRowShare)
            height: parent.height
            currentIndex: 0
            spacing: 0
            background: Item {}

            Repeater {
                model: page.types.length
                TabButton {
                    id: tabButton
                    required property int index
                    objectName: "showcaseTab_" + page.types[index]
                    height: tabController.height
                    contentItem: TabIconText {
                        icon: page.icons[tabButton.index]
                        text: page.types[tabButton.index] // the tab names are shown as written
                        selected: tabButton.checked
                    }
                    background: Item {
                        Rectangle {
                            visible: tabButton.checked
                            anchors.bottom: parent.bottom
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: parent.width * 0.6
                            height: Theme.showcaseTabMarkHeight
                            color: Theme.showcaseTabSelected
                        }
                    }
                }
            }
        }
    }

    SwipeView {
        id: views
        objectName: "showcaseViews"
        anchors.top: tabStrip.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        currentIndex: tabController.currentIndex
        onCurrentIndexChanged: tabController.currentIndex = currentIndex

        Repeater {
            model: page.types.length
            Loader {
                id: slot
                required property int index
                objectName: "showcaseSlot_" + page.types[index]
                // Made when first shown, then kept. Loaded from its file: Qt 6.4 does not let
                // a Loader make a component bound to this file.
                readonly property bool shown: SwipeView.isCurrentItem
                onShownChanged: make()
                Component.onCompleted: make()
                function make() {
                    if (shown && !item)
                        setSource("SubShowcasePage.qml", {
                            type: page.types[slot.index], controller: page.showcaseController, hostPage: page
                        })
                }
            }
        }
    }
}
