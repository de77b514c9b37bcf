import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import services
import widgets

// The server's announcement (of the core service) above the root frame, until the backdrop
// or "Close" is tapped. While nothing is shown every tap goes to the screen below.
Item {
    id: dialog
    objectName: "appLaunchDialog"

    // The core service, given by the root frame.
    property AppCoreService appService: null

    readonly property announcement tips: appService ? appService.announcement : noAnnouncement
    // Default-made: not shown, no texts.
    property announcement noAnnouncement
    readonly property bool shown: tips.shown
    readonly property bool allowClose: tips.allowClose

    function dismiss() {
        if (appService)
            appService.hideTips()
    }

    visible: shown
    onShownChanged: if (shown) entrance.restart()
    // It takes the keyboard while shown, so Escape closes a closable one and no key reaches
    // the screen under the backdrop.
    onVisibleChanged: if (visible) forceActiveFocus()
    Component.onCompleted: {
        if (shown) {
            entrance.restart()
            forceActiveFocus()
        }
    }
    Keys.onEscapePressed: if (allowClose) dismiss()

    ParallelAnimation {
        id: entrance
        NumberAnimation { target: dialog; property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
        NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
        NumberAnimation { target: cardShift; property: "y"; from: 16; to: 0; duration: 250; easing.type: Easing.OutCubic }
    }

    Rectangle {
        objectName: "launchDialogBackdrop"
        anchors.fill: parent
        color: Theme.backdrop

        MouseArea {
            anchors.fill: parent
            onClicked: dialog.dismiss()
        }
    }

    Rectangle {
        id: card
        objectName: "launchDialogCard"
        // At most 600 wide, less the dialog's usual insets (40 each side, 24 above and below).
        width: Math.max(0, Math.min(Theme.announcementMaxWidth, dialog.width) - 2 * Theme.dialogSideInset)
        height: Math.min(body.implicitHeight + 2 * Theme.space12, dialog.height - 2 * Theme.space12)
        anchors.centerIn: parent
        radius: Theme.radiusXl
        color: Theme.card
        transform: Translate { id: cardShift }

        // Taps on the card itself do not reach the backdrop.
        MouseArea { anchors.fill: parent }

        Flickable {
            anchors.fill: parent
            anchors.margins: Theme.space12
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            ColumnLayout {
                id: body
                width: parent.width
                spacing: Theme.space10

                Label {
                    objectName: "launchDialogTitle"
                    Layout.fillWidth: true
                    text: dialog.tips.title
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.Medium
                    color: Theme.announcementTitle
                    wrapMode: Text.Wrap
                }

                Label {
                    objectName: "launchDialogContent"
                    Layout.fillWidth: true
                    text: dialog.tips.content
                    font.pixelSize: Theme.fontLarge
                    font.weight: Font.Normal
                    color: Theme.announcementText
                    wrapMode: Text.Wrap
                }

                RowLayout {
                    objectName: "launchDialogButtons"
                    Layout.fillWidth: true
                    visible: dialog.allowClose || dialog.tips.buttonText.length > 0
                    spacing: 0

                    Button {
                        objectName: "launchDialogClose"
                        visible: dialog.allowClose
                        flat: true
                        font.capitalization: Font.MixedCase
                        font.pixelSize: Theme.fontMedium
                        Material.foreground: Theme.textButton
                        text: I18n.t("Close")
                        onClicked: dialog.dismiss()
                    }
                    // "Close" stays left and the action button right; alone, the action
                    // button sits in the middle.
                    Item { Layout.fillWidth: true; visible: dialog.allowClose }
                    Item { Layout.fillWidth: true; visible: !dialog.allowClose }

                    AbstractButton {
                        id: action
                        objectName: "launchDialogAction"
                        visible: dialog.tips.buttonText.length > 0
                        text: dialog.tips.buttonText
                        implicitHeight: Theme.actionButtonHeight
                        Layout.preferredWidth: Math.max(Theme.announcementButtonMinWidth, Math.min(Theme.announcementButtonMaxWidth, action.implicitContentWidth + 2 * Theme.space4))
                        Layout.preferredHeight: Theme.actionButtonHeight
                        onClicked: AppSettings.launchUrl(dialog.tips.buttonUrl)

                        background: Rectangle {
                            radius: height / 2
                            color: action.pressed ? Theme.actionButtonPressed
                                                  : (action.hovered ? Theme.actionButtonHovered : Theme.actionButton)
                        }
                        contentItem: Label {
                            text: action.text
                            color: Theme.textOnDark
                            font.pixelSize: Theme.fontLarge
                            font.weight: Font.Medium
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            leftPadding: Theme.space8
                            rightPadding: Theme.space8
                        }
                    }
                    Item { Layout.fillWidth: true; visible: !dialog.allowClose }
                }
            }
        }
    }
}
