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
}
