pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import services
import ai_service
import widgets

// One gallery tab: a spinner until its first answer, "No Showcase" when nothing came, else
// the masonry grid of its items, which asks for the next page when scrolled to its end (or
// at once while it is shorter than the view and more may come).
Item {
    id: view

    required property string type
    required property ShowcaseController controller
    // The page that detail pages open above (the gallery page); this view by default.
    property Item hostPage: null

    readonly property ShowcaseListModel list: controller ? controller[{ "Hot": "hotList", "Rising": "risingList", "New": "newList", "Top": "topList" }[type]] || null : null
    readonly property int columns: masonry.columns
    readonly property alias grid: grid

    Component.onCompleted: {
        if (controller)
            controller.loadNextPage(type)
    }

    BusyIndicator {
        objectName: "showcaseSpinner"
        anchors.centerIn: parent
        running: visible
        visible: view.list !== null && !view.list.loaded
    }

    Label {
        objectName: "noShowcase"
        anchors.centerIn: parent
        visible: view.list !== null && view.list.loaded && view.list.count === 0
        text: I18n.t("No Showcase")
        font.pixelSize: Theme.fontLarge
        color: Theme.textSubtle
    }

    MasonryModel {
        id: masonry
        sourceModel: view.list
        width: grid.width
    }

    Flickable {
        id: grid
        objectName: "showcaseGrid"
        anchors.fill: parent
        visible: view.list !== null && view.list.loaded && view.list.count > 0
        clip: true
        contentWidth: width
        contentHeight: masonry.contentHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // Reaching the end of the scroll range asks for the next page.
        onContentYChanged: {
            if (contentHeight > height && contentY >= contentHeight - height - 0.5)
                view.controller.loadNextPage(view.type)
        }

        Repeater {
            model: masonry
            delegate: Item {
                id: cell
                required property int index
                required property real tileX
                required property real tileY
                required property real tileWidth
                required property real tileHeight
                required property showcase item
                required property bool isFav
                x: tileX
                y: tileY
                width: tileWidth
                height: tileHeight

                ShowcaseItemWidget {
                    objectName: "showcaseTile"
                    anchors.fill: parent
                    list: view.list
                    row: cell.index
                    item: cell.item
                    url: cell.item.url
                    isFav: cell.isFav
                    onTapped: view.openDetail(cell.index)
                    onPictureSizeKnown: (w, h) => masonry.setPictureSize(cell.index, w, h)
                }
            }
        }
    }

    // The checks of one turn of the event loop come down to one (Qt 6.4's qmllint takes
    // Qt.callLater for a property that may not be a method).
    function fillViewSoon() {
        Qt.callLater(view.fillView) // qmllint disable
    }
    function fillView() {
        if (controller && list && list.loaded)
            controller.fillView(type, masonry.contentHeight, grid.height)
    }
    Connections {
        target: masonry
        function onContentHeightChanged() { view.fillViewSoon() }
    }
    Connections {
        target: view.list
        function onStateChanged() { view.fillViewSoon() }
    }
    onHeightChanged: view.fillViewSoon()

    Component {
        id: detailPage
        ShowcaseDetailPage {}
    }

    PageOpener {
        id: opener
        from: view.hostPage || view
    }

    function openDetail(row) {
        return opener.open(detailPage, {
            item: list.itemAt(row), source: "Showcase", tag: "#Prompt", galleryList: list, galleryRow: row
        })
    }
}
