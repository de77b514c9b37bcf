pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import services
import widgets
import pages

// The Discover gallery, full screen: the ready-made configurations grouped into sections, as
// cards that fill their lines. A tap closes the page, then opens a chat for the card's row.
Popup {
    id: page
    // Popups do not take the theme of the screen below: the one light look, also in dark mode.
    Material.theme: Material.Light

    // The core service, found when the page is made.
    property AppCoreService appService: Services.core
    // The side menu makes a new page on each opening; a closed one goes away.
    property bool destroyOnClose: true
    property bool _opening: false

    // Closes the page first, then opens (or reuses) a window for the row; one tap counts.
    function openRow(row) {
        if (_opening)
            return
        _opening = true
        close()
        const windows = Services.windows
        if (windows)
            windows.createWindowFromConfigJson(row)
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    closePolicy: Popup.CloseOnEscape
    // Opens and closes at once: a tapped card's window comes after the page has gone.
    enter: null
    exit: null
    onClosed: if (destroyOnClose) destroy()

    background: Rectangle { color: Theme.background }

    DiscoverSectionModel {
        id: sections
        rows: page.appService ? page.appService.discoverList : []
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBarContainer {
            Layout.fillWidth: true
            child: RowLayout {
                spacing: Theme.space4
                Image {
                    Layout.leftMargin: Theme.space8
                    source: Theme.discoverIcon
                    sourceSize.width: Theme.discoverHeaderIconSize
                    sourceSize.height: Theme.discoverHeaderIconSize
                }
                Label {
                    objectName: "discoverTitle"
                    Layout.fillWidth: true
                    text: I18n.t("Discover")
                    font.bold: true
                    font.pixelSize: Theme.fontSubtitle
                    color: Theme.textStrong
                }
                ToolButton {
                    objectName: "discoverClose"
                    Layout.rightMargin: Theme.space4
                    icon.source: Theme.closeIcon
                    onClicked: page.close()
                }
            }
        }

        ListView {
            id: list
            objectName: "discoverSections"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: sections
            // The width the cards of a section share: the page less 16 px on each side.
            readonly property real cardsWidth: Math.max(0, width - 2 * Theme.space8)
            readonly property real cardWidth: sections.cardWidth(cardsWidth)
            ScrollBar.vertical: ScrollBar {}

            delegate: Column {
                id: section
                required property string group
                required property bool captioned
                required property var cards
                objectName: "discoverSection"
                width: list.width
                padding: Theme.space8
                spacing: Theme.space8

                Label {
                    objectName: "sectionCaption"
                    visible: section.captioned
                    width: list.cardsWidth
                    text: I18n.t(section.group)
                    font.bold: true
                    font.pixelSize: Theme.fontMedium
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                }
                Flow {
                    objectName: "sectionCards"
                    // n cards and their gaps fill the width exactly; the half pixel keeps a
                    // rounding error from moving the last card to a line of its own.
                    width: list.cardsWidth + 0.5
                    spacing: Theme.space8
                    Repeater {
                        model: section.cards
                        // The configuration list's row (as in the side menu).
                        delegate: ListCellForChatConfigWidget {
                            required property var modelData
                            objectName: "discoverCard"
                            width: list.cardWidth
                            emojiTitle: modelData.emojiTitle
                            title: modelData.title
                            describe: modelData.describe
                            onClicked: page.openRow(modelData.row)
                        }
                    }
                }
            }
        }
    }
}
