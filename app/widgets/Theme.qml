pragma Singleton
import QtQuick

// The colours, sizes, radii and fonts that the screens share. Screens take them from here,
// never as literals, so a change of look is made in one place. Colours are named by their
// role and sizes come from the scales below; a widget has a value of its own only where no
// role or step of a scale fits it.
QtObject {
    // ---- Colours by role. One light look serves as the light and the dark theme; the dark
    // roles are the surfaces drawn dark in it (cards over the screen, code, the sky).
    readonly property color background: "#F5F6FA"
    readonly property color surface: "white"
    readonly property color text: "#1F2937"
    readonly property color textStrong: "#111827"
    readonly property color textSecondary: "#374151"
    readonly property color textMuted: "#6B7280"
    readonly property color textSubtle: "#7A7F8F"
    readonly property color textFaint: "#9CA3AF"
    readonly property color ink: "#000000"
    readonly property color textOnDark: "white"
    readonly property color accentBright: "#3C89FF"
    readonly property color danger: "#D32F2F"
    readonly property color border: "#D0D7DE"
    readonly property color divider: "#E3E5EC"
    // The brand gradient: the gradient buttons and the plan titles.
    readonly property color gradientStart: "#3B82F6"
    readonly property color gradientEnd: "#8B5CF6"
    // The workspace's accent gradient: the send button, the focused input, the spinners.
    readonly property color accentStart: "#FF2194FF"
    readonly property color accentEnd: "#FF9462FF"
    readonly property color overlayCard: "#222222"

    // ---- Spacing: gaps, paddings, margins and indents, in steps of 2 px (spaceN is 2N px).
    readonly property int space1: 2
    readonly property int space2: 4
    readonly property int space3: 6
    readonly property int space4: 8
    readonly property int space5: 10
    readonly property int space6: 12
    readonly property int space7: 14
    readonly property int space8: 16
    readonly property int space9: 18
    readonly property int space10: 20
    readonly property int space12: 24
    readonly property int space16: 32

    // ---- Corner radii.
    readonly property int radiusXs: 6
    readonly property int radiusS: 7
    readonly property int radiusM: 8
    readonly property int radiusL: 10
    readonly property int radiusXl: 12
    readonly property int radiusXxl: 16

    // ---- Type: font pixel sizes (Markdown headings: headingSize()), and emoji shown as text.
    readonly property int fontCaption: 10
    readonly property int fontFootnote: 11
    readonly property int fontSmall: 12
    readonly property int fontLabel: 13
    readonly property int fontBody: 14
    readonly property int fontMedium: 15
    readonly property int fontLarge: 16
    readonly property int fontSubtitle: 17
    readonly property int fontHeading: 18
    readonly property int fontTitle: 24
    readonly property int fontDisplay: 26
    function headingSize(level) { return [22, 20, 18, 16, 15, 14][Math.max(1, Math.min(6, level)) - 1] }
    readonly property int emojiSize: 20
    readonly property int emojiLarge: 24

    // ---- Icons.
    readonly property int iconSmall: 16
    readonly property int iconMedium: 20

    // Pictures (our own drawings, rendered at build time).
    readonly property url loginBackgroundImage: "qrc:/widgets/assets/images/bg_login.png"
    readonly property url logoImage: "qrc:/widgets/assets/images/logo.png"

    // The launch and sign-in background's own sky, shown while its picture is still loading
    // (the picture's gradient, top to bottom).
    readonly property color skyTop: "#0A0F2C"
    readonly property color skyMiddle: "#1B1A4A"
    readonly property color skyBottom: "#2D1B5E"

    // Text and controls over the background picture.
    readonly property color onImageMuted: "#C7D2FE"
    readonly property color onImageAccent: "#8B9CFF"
    readonly property color onImageScrollBar: Qt.rgba(1, 1, 1, 0.55)
    readonly property color onImageScrollBarPressed: Qt.rgba(1, 1, 1, 0.8)
    readonly property int onImageScrollBarPadding: 3
    readonly property int onImageScrollBarWidth: 6

    // The gradient buttons' shadow.
    readonly property color buttonShadow: "#5B4BE0"

    // The decorated text fields.
    readonly property color fieldSelection: "#93C5FD"
    readonly property color fieldBorder: "#D1D5DB"
    readonly property color fieldFocusBorder: "#6366F1"
    readonly property int fieldPaddingV: 13

    // Overlays: the dialog backdrop, the loading mask, the toast and loading cards (opaque,
    // so nothing behind them reads through: overlayCard).
    readonly property color backdrop: Qt.rgba(0, 0, 0, 0.54)
    readonly property color loadingMask: "#80000000"
    // Above every popup: dialogs and full-window pages stay at the default 0.
    readonly property real toastLayerZ: 1000
    readonly property color toastSuccess: "#6BD98A"
    readonly property color toastError: "#FF6B6B"
    readonly property color toastInfo: "#8AB4F8"
    // The toast and loading boxes: at least this wide and high; the loading box with a status
    // text is this high; a toast message wraps beyond this width.
    readonly property int toastMinSize: 96
    readonly property int loadingBoxWithStatus: 124
    readonly property int toastMaxTextWidth: 360

    // The announcement card.
    readonly property color card: Qt.rgba(1, 1, 1, 0.97)
    readonly property color announcementTitle: "#C2185B"
    readonly property color announcementText: "#546E7A"
    readonly property color textButton: "#1E88E5"
    readonly property color actionButton: "#43A047"
    readonly property color actionButtonHovered: "#388E3C"
    readonly property color actionButtonPressed: "#2E7D32"
    // At most this wide, less the dialog's side insets; its button between these widths.
    readonly property int announcementMaxWidth: 600
    readonly property int dialogSideInset: 40
    readonly property int announcementButtonMinWidth: 180
    readonly property int announcementButtonMaxWidth: 260

    // Sizes.
    readonly property int formWidth: 300
    readonly property int controlHeight: 48
    readonly property int actionButtonHeight: 46
    readonly property int toastIconSize: 32
    readonly property int sideMenuWidth: 250
    readonly property int rightSideWidth: 280
    readonly property int logoSize: 50

    // ---- The chat workspace: side menu, chat window, input area, right side panel.
    // Our own icons (SVG, drawn for this program).
    function icon(name) { return "qrc:/widgets/assets/images/" + name + ".svg" }
    // Rows: the selected gradient (left to right), the hovered fade (top to bottom).
    readonly property color selectedStart: "#FF7B6782"
    readonly property color selectedEnd: "#FF4E678E"
    readonly property color cellHoverEnd: "#C7F3F3F3"
    readonly property color textOnSelectedSoft: "#B3FFFFFF"
    readonly property int cellHeight: 48
    readonly property int cellHeightTwoLines: 58
    // Function-row buttons.
    readonly property color roundButtonHover: "#39D7E0E5"
    readonly property int roundButtonHeight: 30
    readonly property int translateSpinner: 12
    // Right side panel tabs: the mark under the selected one.
    readonly property color tabMark: "#FF404040"
    readonly property int tabMarkWidth: 36
    readonly property int tabMarkHeight: 4
    // Messages.
    readonly property color badge: "#CC3A3F4B"
    readonly property int countBadgeSize: 18
    // Sizes.
    readonly property int headerBarHeight: 50
    readonly property int tabBarHeight: 56
    readonly property int logoWidth: 26
    readonly property int thumbnailSize: 55
    readonly property int imageButtonSize: 43
    readonly property int sendButtonSize: 32
    readonly property int separatorHeight: 32
    // The list follows its end while it stands this close to it.
    readonly property int autoScrollSlack: 20

    // ---- The message view: OneMessageWidget, ActionButtons, the Markdown blocks (code, tables),
    // the image-result grid and its buttons, the picture preview.
    readonly property url messageErrorImage: "qrc:/widgets/assets/images/ic_msg_err_state.svg"
    readonly property url translateImage: "qrc:/widgets/assets/images/ic_translate_black.svg"
    readonly property url actionBarArrowImage: "qrc:/widgets/assets/images/action_bar_arrow_bottom.svg"
    readonly property url imageFailedIcon: "qrc:/widgets/assets/images/ic_image_failed.svg"
    readonly property color bubbleUser: "#E5F0FF"
    readonly property color bubbleShadow: "#18000000"
    readonly property color messageText: "#262626"
    readonly property color messageSelection: "#B3D4FC"
    readonly property color messageError: "#C5C5C5"
    readonly property color translationBox: Qt.rgba(1, 1, 1, 0.5)
    readonly property color translationText: "#A6B2BE"
    readonly property color actionIconCircle: "#E5EBF1"
    readonly property color actionIcon: "#4A5563"
    readonly property color codeBackgroundLight: "#F6F8FA"
    readonly property color codeBackgroundDark: "#282C34"
    readonly property color codeTextLight: "#24292E"
    readonly property color codeTextDark: "#ABB2BF"
    readonly property color codeBorder: "#E1E4E8"
    readonly property color tableHeader: "#F3F5F8"
    readonly property color imagePlaceholder: "#EEEEEE"
    readonly property color mjButton: Qt.rgba(1, 1, 1, 0.85)
    readonly property color mjButtonText: "#333333"
    readonly property string codeFont: "Roboto Mono"
    readonly property real codeLetterSpacing: -0.3
    readonly property int messageSideMargin: 80
    readonly property int actionSlotHeight: 50
    readonly property int actionSlotBottom: 3
    readonly property int actionBarHeight: 42
    readonly property int actionBarRadius: 21
    readonly property int actionIconSize: 18
    readonly property int actionIconGlyph: 12
    readonly property int actionArrowWidth: 18
    readonly property int actionArrowHeight: 8
    readonly property int actionArrowInset: 30
    readonly property int bubbleMinWidth: 10
    readonly property int errorMarkSize: 18
    readonly property int translateBadgeSize: 20
    readonly property int messageThumbnailSize: 38
    readonly property int quoteBarWidth: 3
    readonly property int codeHeaderHeight: 28
    readonly property int tableCellMaxWidth: 240
    readonly property int imagePlaceholderSize: 60
    readonly property int tileSpinner: 28
    readonly property int mjButtonHeight: 22
    readonly property int mjButtonMinWidth: 48
    // The width a message block lays out at until its view gives it one.
    readonly property int blockMaxWidth: 300

    // ---- Pages: the emoji picker, the slide panel, configuration cells, the phrase panel
    // ("Editor" tab) and Discover.
    // The header bar of pages (AppBarContainer).
    readonly property color appBar: "#F7F7F8"
    readonly property color emojiPickerBackground: "#F2F3F7"
    // Emoji-only texts take the colour emoji font first: with the text font first, its
    // joiner breaks sequences such as the couples apart and some emoji fall to a black font.
    // Qt 6.4 breaks a joined emoji apart at a U+FE0F inside the sequence, while the colour font
    // joins the same sequence without it: shown emoji drop U+FE0F when they hold a joiner. Only
    // for display; the stored and selected texts keep it.
    function emojiText(text: string): string {
        return text.indexOf("\u200D") >= 0 ? text.replace(/\uFE0F/g, "") : text
    }
    readonly property string emojiFamily: Qt.platform.os === "osx" ? "Apple Color Emoji" : "Noto Color Emoji"
    readonly property int emojiSelectedBorderWidth: 1

    readonly property real phraseChipRadius: 4.5
    readonly property color phraseChip: "#EEEFF3"
    readonly property int phraseImageSize: 70
    readonly property color phraseShadeTop: Qt.rgba(0, 0, 0, 0)
    readonly property color phraseShadeBottom: Qt.rgba(0, 0, 0, 224 / 255)
    readonly property int phraseEntranceMs: 300
    readonly property int phraseEntranceStepMs: 50
    readonly property int phraseEntranceShift: 16

    readonly property int discoverHeaderIconSize: 26
    readonly property url discoverIcon: icon("icon_discover_large")
    readonly property url closeIcon: icon("icon_close")

    // ---- Pages: the settings panel, the plan banner and page, the configuration editor.
    readonly property url userIconImage: "qrc:/widgets/assets/images/user_icon.png"
    readonly property url proBackgroundImage: "qrc:/widgets/assets/images/pro_bg_round.png"
    readonly property url awardImage: "qrc:/widgets/assets/images/award.png"
    readonly property url awardGrayImage: "qrc:/widgets/assets/images/award_gray.png"
    readonly property int settingPanelMaxWidth: 400
    readonly property int settingCloseSize: 32
    readonly property int alertWidth: 280
    readonly property int settingCardTop: 34
    readonly property int settingCardInset: 80
    readonly property int settingFlipMs: 600
    readonly property int settingIconFadeMs: 200
    readonly property int sectionSlideDistance: 16
    readonly property int sectionSlideMs: 300
    readonly property int avatarSize: 60
    readonly property color cellMuted: "#8A8F9C"
    readonly property color cellLine: "#ECEEF2"
    readonly property color cellIcon: "#5B6275"
    readonly property color chipBorder: "#D5D8DF"
    readonly property color sectionShadow: Qt.rgba(0, 0, 0, 0.06)
    readonly property color faintText: Qt.rgba(0.12, 0.16, 0.22, 0.55)
    // The plan banner and page.
    readonly property real awardWidth: 32.4
    readonly property real awardHeight: 48.6
    readonly property real proTitleLineHeight: 1.5
    readonly property color proEntryStart: "#3A1C71"
    readonly property color proEntryEnd: "#1E3A8A"
    readonly property color proEntryTag: Qt.rgba(1, 1, 1, 0.75)
    readonly property color proEntryTagBorder: Qt.rgba(1, 1, 1, 0.35)
    readonly property color proPageTagPill: "#FFF4D6"
    readonly property int proPageTagShift: 8
    readonly property int proServiceSize: 56
    // The configuration editor.
    readonly property int emojiPanelMs: 100
    readonly property real emojiPickerShare: 0.7
    readonly property color emojiBackdrop: Qt.rgba(0, 0, 0, 0.45)
    // ---- Showcase gallery, image detail page, favourites pages, photo preview.
    readonly property url favoriteAddImage: "qrc:/widgets/assets/images/ic_fav_n.png"
    readonly property url messageImage: "qrc:/widgets/assets/images/ic_message.png"
    readonly property color showcaseTabSelected: "#E53935"
    readonly property color showcaseTabIdle: "#5B6B8C"
    readonly property color showcaseTile: "#E4E8F0"
    readonly property color actionBadge: "#EDF0F6"
    readonly property color detailIcon: "#2F3A4F"
    readonly property color favoriteStar: "#F5A623"
    readonly property color promptCard: "#EEF1F6"
    readonly property color promptParams: "#2E9D4F"
    readonly property color sourceLine: "#8C93A3"
    readonly property color favoriteFrom: "#A3A9B6"
    readonly property color previewPill: "#D9222222"
    readonly property color previewCloseBadge: Qt.rgba(1, 1, 1, 0.28)
    readonly property int showcaseTabRowMin: 600
    readonly property real showcaseTabRowShare: 0.7
    readonly property int showcaseTabHeight: 44
    readonly property int showcaseTabMarkHeight: 2
    // The fade over the cut end of a tab's text.
    readonly property int tabFadeWidth: 24
    readonly property int showcaseTabIconGap: 3
    readonly property int showcaseAddButton: 32
    readonly property int detailPictureHeight: 460
    readonly property int actionBadgeSize: 32
    readonly property int detailActionIcon: 18
    readonly property int detailActionIconLarge: 21
    readonly property int actionLabelGap: 5
    readonly property int favoriteThumb: 56
    readonly property int favoriteIcon: 14
    readonly property int favoriteTimeBox: 56
    readonly property int favDetailMinHeight: 300
    readonly property real favDetailLineHeight: 1.8
    readonly property int previewMargin: 72
    readonly property int previewClose: 32
    readonly property int previewPillHeight: 36
    readonly property int previewOpenMs: 200
    // Their header bar (PageAppBar on AppBarContainer): icon, title, close.
    readonly property int pageAppBarCloseIcon: 18
}
