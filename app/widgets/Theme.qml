pragma Singleton
import QtQuick

// The colours, sizes, radii and fonts that the screens share.
QtObject {
    // Emoji picker, slide panel, configuration cells, phrase panel and Discover.
    readonly property color emojiPickerBackground: "#F2F3F7"
    readonly property int emojiPickerPadding: 16
    readonly property int emojiPickerGap: 10
    readonly property int emojiCancelSize: 16
    readonly property color emojiCancelText: "#3C89FF"
    readonly property color emojiTile: "white"
    readonly property int emojiTileMargin: 2
    readonly property int emojiTileRadius: 10
    readonly property int emojiSize: 20
    readonly property color emojiSelectedBorder: "#3C89FF"
    readonly property int emojiSelectedBorderWidth: 1

    readonly property int configCellRadius: 10
    readonly property color configCellCard: "white"
    readonly property int configCellTitleGap: 6
    readonly property int configCellTitleSize: 13
    readonly property color configCellTitle: "#6B7280"

    readonly property int phrasePagePadding: 12
    readonly property int phraseSectionGap: 12
    readonly property int phraseChipsPadding: 4
    readonly property int phraseChipSpace: 4
    readonly property real phraseChipRadius: 4.5
    readonly property color phraseChip: "#EEEFF3"
    readonly property int phraseTextSize: 13
    readonly property int phraseTextPaddingH: 10
    readonly property int phraseTextPaddingV: 6
    readonly property color phraseText: "#1F2937"
    readonly property int phraseImageSize: 70
    readonly property color phraseShadeTop: Qt.rgba(0, 0, 0, 0)
    readonly property color phraseShadeBottom: Qt.rgba(0, 0, 0, 224 / 255)
    readonly property int phraseImageLabelSize: 10
    readonly property color phraseImageLabel: "white"
    readonly property int phraseImageLabelLeft: 4
    readonly property int phraseImageLabelTop: 10
    readonly property int phraseImageLabelBottom: 4
    readonly property int phraseEntranceMs: 300
    readonly property int phraseEntranceStepMs: 50
    readonly property int phraseEntranceShift: 16

    readonly property color discoverBackground: "#F5F6FA"
    readonly property int discoverGap: 16
    readonly property int discoverHeaderSpacing: 8
    readonly property int discoverHeaderIconSize: 26
    readonly property int discoverTitleSize: 17
    readonly property color discoverTitle: "#111827"
    readonly property int discoverCaptionSize: 15
    readonly property color discoverCaption: "#374151"
    readonly property color discoverCard: "white"
    readonly property color discoverCardHoverEnd: "#C7F3F3F3"
    readonly property int discoverCardRadius: 10
    readonly property int discoverCardHeight: 56
    readonly property int discoverCardHeightTwoLines: 64
    readonly property int discoverCardSpacing: 12
    readonly property int discoverCardEmojiSize: 28
    readonly property int discoverCardTitleSize: 14
    readonly property color discoverCardTitle: "black"
    readonly property int discoverCardDescribeSize: 12
    readonly property color discoverCardDescribe: "#8A8F99"
    readonly property url discoverIcon: "qrc:/Tolven/assets/images/icon_discover.png"
    readonly property url closeIcon: "qrc:/Tolven/assets/images/icon_close.png"
}
