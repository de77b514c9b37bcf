pragma Singleton
import QtQuick

// The colours, sizes, radii and fonts that the screens share.
QtObject {
    readonly property url loginBackgroundImage: "qrc:/Tolven/assets/images/bg_login.png"
    readonly property color onImage: "white"
    readonly property color backdrop: Qt.rgba(0, 0, 0, 0.54)
    readonly property color workspaceBackground: "#F5F6FA"
    readonly property color panel: "#FFFFFF"
    readonly property color divider: "#E3E5EC"
    readonly property color textButton: "#1E88E5"
    readonly property int fontBody: 14
    readonly property int fontLarge: 16

    // Settings panel, plan banner and page, configuration editor.
    readonly property url userIconImage: "qrc:/Tolven/assets/images/user_icon.png"
    readonly property url proBackgroundImage: "qrc:/Tolven/assets/images/pro_bg_round.png"
    readonly property url awardImage: "qrc:/Tolven/assets/images/award.png"
    readonly property url awardGrayImage: "qrc:/Tolven/assets/images/award_gray.png"
    readonly property int settingPanelMaxWidth: 400
    readonly property int settingPanelMargin: 16
    readonly property int settingCardTop: 34
    readonly property int settingCardInset: 80
    readonly property int settingCardRadius: 16
    readonly property int settingHeaderTop: 4
    readonly property int settingFlipMs: 600
    readonly property int settingIconFadeMs: 200
    readonly property int sectionRadius: 10
    readonly property int sectionSlideDistance: 16
    readonly property int sectionSlideMs: 300
    readonly property int cellPaddingH: 14
    readonly property int cellPaddingV: 16
    readonly property int cellGap: 8
    readonly property int cellIconSize: 20
    readonly property int cellTitleSize: 14
    readonly property int cellSubtitleSize: 12
    readonly property int chipTextSize: 11
    readonly property int avatarSize: 60
    readonly property color cellText: "#1F2937"
    readonly property color cellMuted: "#8A8F9C"
    readonly property color cellLine: "#ECEEF2"
    readonly property color cellIcon: "#5B6275"
    readonly property color chipBorder: "#D5D8DF"
    readonly property color sectionShadow: Qt.rgba(0, 0, 0, 0.06)
    readonly property color faintText: Qt.rgba(0.12, 0.16, 0.22, 0.55)
    readonly property color closeButton: "white"
    readonly property color closeButtonBackground: Qt.rgba(0, 0, 0, 0.25)
    readonly property color dangerText: "#D32F2F"
    // The plan banner and page.
    readonly property real awardWidth: 32.4
    readonly property real awardHeight: 48.6
    readonly property int proTitleSize: 26
    readonly property real proTitleLineHeight: 1.5
    readonly property int proRadius: 16
    readonly property color proEntryStart: "#3A1C71"
    readonly property color proEntryEnd: "#1E3A8A"
    readonly property color proTitleStart: "#3B82F6"
    readonly property color proTitleEnd: "#8B5CF6"
    readonly property color proEntryTag: Qt.rgba(1, 1, 1, 0.75)
    readonly property color proEntryTagBorder: Qt.rgba(1, 1, 1, 0.35)
    readonly property color proPageTag: "#D32F2F"
    readonly property color proPageTagPill: "#FFF4D6"
    readonly property int proPageTagShift: 8
    readonly property int proTagSize: 12
    readonly property int proFeatureEmojiSize: 24
    readonly property int proFeatureTitleSize: 16
    readonly property int proFeatureTextSize: 13
    readonly property int proSeparatorIndent: 32
    readonly property color proFeatureTitle: "#374151"
    readonly property color proFeatureText: "#9CA3AF"
    readonly property color proCheck: "#9CA3AF"
    readonly property int proServiceSize: 56
    readonly property int proServiceTitleSize: 18
    readonly property int proServiceTextSize: 14
    readonly property color proServiceTitle: "#111827"
    readonly property color proServiceText: "#6B7280"
    // The configuration editor.
    readonly property int editorEmojiSize: 20
    readonly property int editorLabelSize: 12
    readonly property int editorFieldSize: 14
    readonly property int editorCellGap: 12
    readonly property int editorPadding: 12
    readonly property int editorBarHeight: 40
    readonly property int emojiPanelMs: 100
    readonly property real emojiPickerShare: 0.7
    readonly property color emojiBackdrop: Qt.rgba(0, 0, 0, 0.45)
    readonly property color editorBackground: "#F5F6FA"
    readonly property color editorSaveButton: "#3B82F6"
}
