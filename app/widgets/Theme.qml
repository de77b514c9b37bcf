pragma Singleton
import QtQuick

// The colours, sizes, radii and fonts that the screens share. Screens take them from here,
// never as literals, so a change of look is made in one place.
QtObject {
    readonly property url logoImage: "qrc:/Tolven/assets/images/logo.png"

    // The workspace.
    readonly property color workspaceBackground: "#F5F6FA"
    readonly property color panel: "#FFFFFF"
    readonly property color divider: "#E3E5EC"
    readonly property color mutedText: "#7A7F8F"
    readonly property int sideMenuWidth: 250
    readonly property int rightSideWidth: 280

    // Font sizes.
    readonly property int fontFootnote: 11
    readonly property int fontBody: 14
    readonly property int fontLarge: 16

    // ---- The chat workspace: side menu, chat window, input area, right side panel.
    // Our own icons (SVG, drawn for this program).
    function icon(name) { return "qrc:/Tolven/assets/images/" + name + ".svg" }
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
}
