pragma Singleton
import QtQuick

// The looks of the message view (joins the shared Theme when the modules land).
QtObject {
    readonly property color backdrop: Qt.rgba(0, 0, 0, 0.54)
    readonly property color divider: "#E3E5EC"
    readonly property color mutedText: "#7A7F8F"
    readonly property int radius: 12
    readonly property int fontCaption: 10
    readonly property int fontFootnote: 11
    readonly property int fontBody: 14

    // The message view (OneMessageWidget, ActionButtons, the Markdown blocks, the result grid).
    readonly property url messageErrorImage: "qrc:/Tolven/assets/images/ic_msg_err_state.png"
    readonly property url translateImage: "qrc:/Tolven/assets/images/ic_translate_black.png"
    readonly property url actionBarArrowImage: "qrc:/Tolven/assets/images/action_bar_arrow_bottom.png"
    readonly property url imageFailedIcon: "qrc:/Tolven/assets/images/ic_image_failed.png"
    readonly property color bubbleReply: "white"
    readonly property color bubbleUser: "#E5F0FF"
    readonly property color bubbleShadow: "#18000000"
    readonly property color messageText: "#262626"
    readonly property color messageSelection: "#B3D4FC"
    readonly property color messageError: "#C5C5C5"
    readonly property color translationBox: Qt.rgba(1, 1, 1, 0.5)
    readonly property color translationText: "#A6B2BE"
    readonly property color actionBar: "white"
    readonly property color actionIconCircle: "#E5EBF1"
    readonly property color actionIcon: "#4A5563"
    readonly property color codeBackgroundLight: "#F6F8FA"
    readonly property color codeBackgroundDark: "#282C34"
    readonly property color codeTextLight: "#24292E"
    readonly property color codeTextDark: "#ABB2BF"
    readonly property color codeBorder: "#E1E4E8"
    readonly property color tableBorder: "#D0D7DE"
    readonly property color tableHeader: "#F3F5F8"
    readonly property color imagePlaceholder: "#EEEEEE"
    readonly property color mjButton: Qt.rgba(1, 1, 1, 0.85)
    readonly property color mjButtonText: "#333333"
    readonly property string codeFont: "Roboto Mono"
    readonly property real codeLetterSpacing: -0.3
    readonly property int messagePadding: 8
    readonly property int messageOwnMargin: 18
    readonly property int messageSideMargin: 80
    readonly property int actionSlotHeight: 50
    readonly property int actionSlotBottom: 3
    readonly property int actionBarHeight: 42
    readonly property int actionBarRadius: 21
    readonly property int actionBarPadding: 8
    readonly property int actionItemSpacing: 16
    readonly property int actionIconSize: 18
    readonly property int actionIconGlyph: 12
    readonly property int actionIconGap: 4
    readonly property int actionArrowWidth: 18
    readonly property int actionArrowHeight: 8
    readonly property int actionArrowInset: 30
    readonly property int bubblePaddingH: 12
    readonly property int bubblePaddingV: 10
    readonly property int bubbleMinWidth: 10
    readonly property int errorMarkSize: 18
    readonly property int errorMarkGap: 10
    readonly property int errorTextMargin: 8
    readonly property int errorTextSide: 20
    readonly property int translationTop: 10
    readonly property int translationRight: 18
    readonly property int translationPadding: 12
    readonly property int translationRadius: 16
    readonly property int translateBadgeSize: 20
    readonly property int translateIconSize: 16
    readonly property int thumbnailSize: 38
    readonly property int thumbnailGap: 4
    readonly property int thumbnailRadius: 7
    readonly property int blockSpacing: 6
    readonly property int listIndent: 18
    readonly property int quoteIndent: 12
    readonly property int codeRadius: 8
    readonly property int codePadding: 10
    readonly property int codeHeaderHeight: 28
    readonly property int tableCellPadding: 6
    readonly property int tableCellMaxWidth: 240
    readonly property int imagePlaceholderSize: 60
    readonly property int tileSpinner: 28
    readonly property int mjButtonHeight: 22
    readonly property int mjButtonMinWidth: 48
    readonly property int mjButtonPadding: 8
    readonly property int mjButtonSpacing: 6
    readonly property int mjButtonMargin: 6
    readonly property int previewMargin: 24
    function headingSize(level) { return [22, 20, 18, 16, 15, 14][Math.max(1, Math.min(6, level)) - 1] }
}
