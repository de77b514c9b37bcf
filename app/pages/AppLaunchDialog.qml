import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolven

// The server's announcement ("tips" of the core service) above the root frame, until the
// backdrop or "Close" is tapped. While nothing is shown every tap goes to the screen below.
Item {
    id: dialog
    objectName: "appLaunchDialog"

    // The core service, given by the root frame.
    property QtObject appService: null

    readonly property var tips: appService ? appService.tipsInfo : ({})
    readonly property bool shown: !!tips && tips.show === true
    readonly property bool allowClose: shown && tips.allowClose === true
    readonly property string buttonText: shown ? textOf(tips.buttonText) : ""

    // The text form of a value from the server; an absent one shows as nothing.
    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function dismiss() {
        AppSettings.hideTips(appService)
    }

    visible: shown
    onShownChanged: if (shown) entrance.restart()
    Component.onCompleted: if (shown) entrance.restart()

    ParallelAnimation {
        id: entrance
        NumberAnimation { target: dialog; property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
        NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
        NumberAnimation { target: cardShift; property: "y"; from: 16; to: 0; duration: 250; easing.type: Easing.OutCubic }
    }

    Rectangle {
        objectName: "launchDialogBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.54)

        MouseArea {
            anchors.fill: parent
            onClicked: dialog.dismiss()
        }
    }

    Rectangle {
        id: card
        objectName: "launchDialogCard"
        // At most 600 wide, less the dialog's usual insets (40 each side, 24 above and below).
        width: Math.max(0, Math.min(600, dialog.width) - 80)
        height: Math.min(body.implicitHeight + 48, dialog.height - 48)
        anchors.centerIn: parent
        radius: 12
        color: Qt.rgba(1, 1, 1, 0.97)
        transform: Translate { id: cardShift }

        // Taps on the card itself do not reach the backdrop.
        MouseArea { anchors.fill: parent }

        Flickable {
            anchors.fill: parent
            anchors.margins: 24
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            ColumnLayout {
                id: body
                width: parent.width
                spacing: 20

                Label {
                    objectName: "launchDialogTitle"
                    Layout.fillWidth: true
                    text: dialog.textOf(dialog.tips.title)
                    font.pixelSize: 24
                    font.weight: Font.Medium
                    color: "#C2185B"
                    wrapMode: Text.Wrap
                }

                Label {
                    objectName: "launchDialogContent"
                    Layout.fillWidth: true
                    text: dialog.textOf(dialog.tips.content)
                    font.pixelSize: 16
                    font.weight: Font.Normal
                    color: "#546E7A"
                    wrapMode: Text.Wrap
                }

                RowLayout {
                    objectName: "launchDialogButtons"
                    Layout.fillWidth: true
                    visible: dialog.allowClose || dialog.buttonText.length > 0
                    spacing: 0

                    Button {
                        objectName: "launchDialogClose"
                        visible: dialog.allowClose
                        flat: true
                        font.capitalization: Font.MixedCase
                        font.pixelSize: 15
                        Material.foreground: "#1E88E5"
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
                        visible: dialog.buttonText.length > 0
                        text: dialog.buttonText
                        implicitHeight: 46
                        Layout.preferredWidth: Math.max(180, Math.min(260, action.implicitContentWidth + 16))
                        Layout.preferredHeight: 46
                        onClicked: AppSettings.launchUrl(dialog.textOf(dialog.tips.buttonUrl))

                        background: Rectangle {
                            radius: height / 2
                            color: action.pressed ? "#2E7D32" : (action.hovered ? "#388E3C" : "#43A047")
                        }
                        contentItem: Label {
                            text: action.text
                            color: "white"
                            font.pixelSize: 16
                            font.weight: Font.Medium
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            leftPadding: 16
                            rightPadding: 16
                        }
                    }
                    Item { Layout.fillWidth: true; visible: !dialog.allowClose }
                }
            }
        }
    }
}
