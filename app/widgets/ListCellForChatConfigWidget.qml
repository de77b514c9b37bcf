import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ai_service
import widgets

// A row of a saved configuration or of a template: emoji, title and (from two characters) the
// description; on hover a pin or bin at the end; swiped from right to left over "Delete" when
// it can be dismissed.
SwipeDelegate {
    id: row

    property SingleChatConfig config: null
    property string emojiTitle: ""
    property string title: ""
    property string describe: ""
    property bool isPin: false
    property bool isSelected: false
    property bool canDismiss: false
    // A trailing icon (pin or bin) is shown on hover only when this is set.
    property bool hasTail: false
    readonly property bool isHover: hovered

    readonly property string shownEmoji: emojiTitle !== "" ? emojiTitle : (config ? config.emojiIcon : "")
    readonly property string shownTitle: title !== "" ? title : (config ? config.defaultTitle : "")
    readonly property string shownDescribe: describe !== "" ? describe : (config ? config.describe : "")
    readonly property bool hasDescribe: (config !== null && config.describe.length >= 2) || describe.length >= 2

    signal tailTapped()
    signal dismissed()

    hoverEnabled: true
    padding: 0
    implicitHeight: hasDescribe ? Theme.cellHeightTwoLines : Theme.cellHeight
    swipe.enabled: canDismiss
    swipe.onCompleted: row.dismissed()

    swipe.right: Rectangle {
        objectName: "deleteBackdrop"
        width: parent.width
        height: parent.height
        radius: Theme.radiusM
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.selectedStart }
            GradientStop { position: 1; color: Theme.selectedEnd }
        }
        Label {
            anchors.right: parent.right
            anchors.rightMargin: Theme.space8
            anchors.verticalCenter: parent.verticalCenter
            text: "Delete" // shown as written
            font.bold: true
            font.pixelSize: Theme.fontBody
            color: Theme.textOnDark
        }
    }

    background: Item {}

    contentItem: ListCellContainer {
        isSelected: row.isSelected
        isHover: row.isHover

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.space5
            anchors.rightMargin: Theme.space5
            spacing: Theme.space5

            Label {
                objectName: "cellEmoji"
                text: Theme.emojiText(row.shownEmoji)
                font.pixelSize: Theme.emojiLarge
                Layout.alignment: Qt.AlignVCenter
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: Theme.space1
                Label {
                    objectName: "cellTitle"
                    Layout.fillWidth: true
                    text: row.shownTitle
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontBody
                    color: row.isSelected ? Theme.textOnDark : Theme.ink
                }
                Label {
                    objectName: "cellDescribe"
                    Layout.fillWidth: true
                    visible: row.hasDescribe
                    text: row.shownDescribe
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontSmall
                    color: row.isSelected ? Theme.textOnSelectedSoft : Theme.textSubtle
                }
            }

            Item {
                Layout.preferredWidth: Theme.iconSmall
                Layout.preferredHeight: Theme.iconSmall
                visible: row.hasTail
                Image {
                    objectName: row.isPin ? "pinIcon" : "binIcon"
                    anchors.fill: parent
                    visible: row.isHover
                    source: Theme.icon(row.isPin ? "icon_pin" : "icon_bin")
                    sourceSize.width: width * 2
                    sourceSize.height: height * 2
                    MouseArea {
                        objectName: "tailButton"
                        anchors.fill: parent
                        anchors.margins: -Theme.space2
                        onClicked: row.tailTapped()
                    }
                }
            }
        }
    }
}
