import QtQuick
import QtQuick.Controls
import Tolven

// Stand-in for the emoji panel until the picker's own components arrive: it slides up from
// below in 100 ms (ignoring a slide-out while sliding in and the other way round), with the
// 45 % backdrop above a picker of 0.7 of the height. Same API as the picker:
// `selectedEmoji`, `onSelect(emoji)`, `onCancel()`, and `backdropTapped()`.
Item {
    id: panel

    property string selectedEmoji: ""
    property bool isShown: false
    signal select(string emoji)
    signal cancel()
    signal backdropTapped()

    function slideIn() { if (!isShown) slide.run(1) }
    function slideOut() { if (isShown) slide.run(0) }

    // 0: hidden one full height below, 1: in place.
    property real progress: 0
    visible: progress > 0
    clip: true

    NumberAnimation {
        id: slide
        target: panel
        property: "progress"
        duration: Theme.emojiPanelMs
        function run(value) { from = panel.progress; to = value; restart() }
        onFinished: panel.isShown = panel.progress === 1
    }

    Item {
        id: content
        width: panel.width
        height: panel.height
        y: (1 - panel.progress) * panel.height

        Rectangle {
            objectName: "emojiBackdrop"
            width: parent.width
            height: parent.height - picker.height
            color: Theme.emojiBackdrop
            MouseArea { anchors.fill: parent; onClicked: panel.backdropTapped() }
        }
        Rectangle {
            id: picker
            objectName: "emojiPicker"
            anchors.bottom: parent.bottom
            width: parent.width
            height: panel.height * Theme.emojiPickerShare
            color: Theme.editorBackground

            Flickable {
                anchors.fill: parent
                anchors.margins: 8
                contentHeight: pickerColumn.implicitHeight
                clip: true
                Column {
                    id: pickerColumn
                    width: parent.width
                    spacing: 10
                    Text {
                        objectName: "emojiCancel"
                        text: I18n.t("Cancel")
                        font.pixelSize: Theme.fontBody
                        color: Theme.textButton
                        MouseArea { anchors.fill: parent; onClicked: panel.cancel() }
                    }
                    Grid {
                        id: grid
                        columns: tiles.columns
                        readonly property real cell: width / columns
                        width: parent.width
                        Repeater {
                            model: EmojiGridModel { id: tiles; selectedEmoji: panel.selectedEmoji }
                            delegate: Item {
                                required property string emoji
                                required property bool selected
                                width: grid.cell
                                height: grid.cell
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: 2
                                    radius: Theme.sectionRadius
                                    color: Theme.panel
                                    border.width: selected ? 1 : 0
                                    border.color: "#3C89FF"
                                    Text {
                                        anchors.centerIn: parent
                                        text: emoji
                                        font.pixelSize: Theme.editorEmojiSize
                                    }
                                }
                                MouseArea { anchors.fill: parent; onClicked: panel.select(emoji) }
                            }
                        }
                    }
                }
            }
        }
    }
}
