pragma Singleton
import QtQuick

QtObject {
    readonly property color backdrop: Qt.rgba(0, 0, 0, 0.54)
    readonly property color workspaceBackground: "#F5F6FA"
    readonly property color panel: "#FFFFFF"
    readonly property color divider: "#E3E5EC"
    readonly property color mutedText: "#7A7F8F"
    readonly property int fontCaption: 10
    readonly property int fontFootnote: 11
    readonly property int fontBody: 14
    readonly property int fontLarge: 16

    // Showcase gallery, image detail page, favourites pages, photo preview.
    readonly property color showcaseTabSelected: "#E53935"
    readonly property color showcaseTabIdle: "#5B6B8C"
    readonly property color showcaseTile: "#E4E8F0"
    readonly property color detailPictureBand: "black"
    readonly property color actionBadge: "#EDF0F6"
    readonly property color detailIcon: "#2F3A4F"
    readonly property color favoriteStar: "#F5A623"
    readonly property color promptCard: "#EEF1F6"
    readonly property color promptParams: "#2E9D4F"
    readonly property color sourceLine: "#8C93A3"
    readonly property color favoriteCard: "white"
    readonly property color favoriteFrom: "#A3A9B6"
    readonly property color previewPill: "#D9222222"
    readonly property color previewOnPill: "white"
    readonly property color previewCloseBadge: Qt.rgba(1, 1, 1, 0.28)
    readonly property int showcaseGap: 16
    readonly property int showcaseTabRowMin: 600
    readonly property real showcaseTabRowShare: 0.7
    readonly property int showcaseTabHeight: 44
    readonly property int showcaseTabIcon: 16
    readonly property int showcaseTabIconGap: 3
    readonly property int showcaseTileRadius: 10
    readonly property int showcaseAddButton: 32
    readonly property int showcaseAddButtonInset: 10
    readonly property int detailPictureHeight: 460
    readonly property int actionBadgeSize: 32
    readonly property int actionLabelGap: 5
    readonly property int actionRowPadding: 32
    readonly property int promptCardRadius: 7
    readonly property int promptDividerSpace: 20
    readonly property int favoriteThumb: 56
    readonly property int favoriteIcon: 14
    readonly property int favoriteTimeBox: 56
    readonly property int favoriteCardRadius: 8
    readonly property int favDetailMinHeight: 300
    readonly property real favDetailLineHeight: 1.8
    readonly property int previewMargin: 72
    readonly property int previewClose: 32
    readonly property int previewCloseInset: 20
    readonly property int previewPillHeight: 36
    readonly property int previewPillGap: 18
    readonly property int previewPillsBottom: 20
    readonly property int previewOpenMs: 200
    readonly property int headerHeight: 50
}
