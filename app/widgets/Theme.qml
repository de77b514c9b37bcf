pragma Singleton
import QtQuick

// The colours, sizes, radii and fonts that the screens share. Screens take them from here,
// never as literals, so a change of look is made in one place.
QtObject {
    // Pictures (our own drawings, rendered at build time).
    readonly property url loginBackgroundImage: "qrc:/widgets/assets/images/bg_login.png"
    readonly property url logoImage: "qrc:/widgets/assets/images/logo.png"

    // The launch and sign-in background's own sky, shown while its picture is still loading
    // (the picture's gradient, top to bottom).
    readonly property color skyTop: "#0A0F2C"
    readonly property color skyMiddle: "#1B1A4A"
    readonly property color skyBottom: "#2D1B5E"

    // Text and controls over the background picture.
    readonly property color onImage: "white"
    readonly property color onImageMuted: "#C7D2FE"
    readonly property color onImageAccent: "#8B9CFF"
    readonly property color onImageScrollBar: Qt.rgba(1, 1, 1, 0.55)
    readonly property color onImageScrollBarPressed: Qt.rgba(1, 1, 1, 0.8)

    // The gradient buttons.
    readonly property color gradientStart: "#3B82F6"
    readonly property color gradientEnd: "#8B5CF6"
    readonly property color buttonShadow: "#5B4BE0"

    // The decorated text fields.
    readonly property color fieldBackground: "white"
    readonly property color fieldText: "#1F2937"
    readonly property color fieldPlaceholder: "#9CA3AF"
    readonly property color fieldSelection: "#93C5FD"
    readonly property color fieldSelectedText: "#111827"
    readonly property color fieldBorder: "#D1D5DB"
    readonly property color fieldFocusBorder: "#6366F1"

    // Overlays: the dialog backdrop, the loading mask, the toast and loading cards (opaque,
    // so nothing behind them reads through).
    readonly property color backdrop: Qt.rgba(0, 0, 0, 0.54)
    readonly property color loadingMask: "#80000000"
    readonly property color overlayCard: "#222222"
    readonly property color overlayText: "white"
    readonly property color toastSuccess: "#6BD98A"
    readonly property color toastError: "#FF6B6B"
    readonly property color toastInfo: "#8AB4F8"

    // The announcement card.
    readonly property color card: Qt.rgba(1, 1, 1, 0.97)
    readonly property color announcementTitle: "#C2185B"
    readonly property color announcementText: "#546E7A"
    readonly property color textButton: "#1E88E5"
    readonly property color actionButton: "#43A047"
    readonly property color actionButtonHovered: "#388E3C"
    readonly property color actionButtonPressed: "#2E7D32"

    // The workspace.
    readonly property color workspaceBackground: "#F5F6FA"
    readonly property color panel: "#FFFFFF"
    readonly property color divider: "#E3E5EC"
    readonly property color mutedText: "#7A7F8F"

    // Sizes.
    readonly property int formWidth: 300
    readonly property int controlHeight: 48
    readonly property int actionButtonHeight: 46
    readonly property int toastIconSize: 32
    readonly property int sideMenuWidth: 250
    readonly property int rightSideWidth: 280
    readonly property int logoSize: 50

    // Radii.
    readonly property int fieldRadius: 10
    readonly property int radius: 12

    // Font sizes.
    readonly property int fontCaption: 10
    readonly property int fontFootnote: 11
    readonly property int fontBody: 14
    readonly property int fontField: 15
    readonly property int fontLarge: 16
    readonly property int fontTitle: 24

    // ---- The chat workspace: side menu, chat window, input area, right side panel.
    // Our own icons (SVG, drawn for this program).
    function icon(name) { return "qrc:/widgets/assets/images/" + name + ".svg" }
    // Rows: the selected gradient (left to right), the hovered fade (top to bottom).
    readonly property color selectedStart: "#FF7B6782"
    readonly property color selectedEnd: "#FF4E678E"
    readonly property color cellPlain: "#FFFFFFFF"
    readonly property color cellHoverEnd: "#C7F3F3F3"
    readonly property color textPrimary: "#000000"
    readonly property color textOnSelected: "#FFFFFF"
    readonly property color textOnSelectedSoft: "#B3FFFFFF"
    readonly property int cellHeight: 48
    readonly property int cellHeightTwoLines: 58
    readonly property int cellSpacing: 2
    readonly property int cellRadius: 8
    // The send button's gradient and the spinners.
    readonly property color accentStart: "#FF2194FF"
    readonly property color accentEnd: "#FF9462FF"
    // Function-row buttons.
    readonly property color roundButtonHover: "#39D7E0E5"
    readonly property int roundButtonRadius: 6
    readonly property int roundButtonHeight: 30
    readonly property real roundButtonFontPt: 13
    readonly property real translateFontPt: 13
    readonly property real inputFontPt: 14
    // Right side panel tabs: the mark under the selected one.
    readonly property color tabMark: "#FF404040"
    readonly property int tabMarkWidth: 36
    readonly property int tabMarkHeight: 4
    // Messages.
    readonly property color userBubble: "#EAF1FF"
    readonly property color errorText: "#D32F2F"
    readonly property color badge: "#CC3A3F4B"
    // Sizes.
    readonly property int headerBarHeight: 50
    readonly property int tabBarHeight: 56
    readonly property int logoWidth: 26
    readonly property int emojiLarge: 24
    readonly property int iconSmall: 16
    readonly property int iconMedium: 20
    readonly property int thumbnailSize: 55
    readonly property int imageButtonSize: 43
    readonly property int sendButtonSize: 32
    readonly property int separatorHeight: 32
    readonly property int dialogWidth: 560
    readonly property int dialogHeight: 640
    readonly property int gapSmall: 4
    readonly property int gapMedium: 10
    readonly property int gapLarge: 16
    readonly property int fontSmall: 12
    // The list follows its end while it stands this close to it.
    readonly property int autoScrollSlack: 20

    // ---- Showcase gallery, image detail page, favourites pages, photo preview.
    readonly property url favoriteAddImage: "qrc:/widgets/assets/images/ic_fav_n.png"
    readonly property url messageImage: "qrc:/widgets/assets/images/ic_message.png"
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
}
