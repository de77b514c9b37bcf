import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import services
import widgets
import pages

// The chat-configuration editor of one window (the right side panel's "Chat Config" tab):
// cells over a working copy, written to the window only by "Save".
//   EditConfigPage { controller: window.controller }
Item {
    id: page
    objectName: "editConfigPage"

    // The window's chat controller; its configuration is the live one.
    property alias controller: state.controller
    readonly property alias config: state.config
    readonly property alias tempConfig: state.tempConfig
    // True when another input of the screen holds the focus: the title field then leaves it.
    property bool otherInputHasFocus: false
    // False while the page sits on a tab that is not shown; it opens when first shown.
    property bool shown: true
    property bool _opened: false

    readonly property alias editState: state

    EditConfigPageState {
        id: state
        onEmojiPanelRequested: hide => page._toggleEmojiGridWidget(hide)
    }

    function _toggleEmojiGridWidget(hide) {
        if (!emojiPanel)
            return
        if (hide)
            emojiPanel.slideOut()
        else
            emojiPanel.slideIn()
    }

    // On opening the title takes the focus, unless another input holds it; a hidden page
    // takes none (typing would edit a title nobody sees).
    function _open() {
        if (_opened || !shown)
            return
        _opened = true
        if (!otherInputHasFocus)
            titleField.forceActiveFocus()
    }
    onShownChanged: _open()

    Component.onCompleted: {
        state.build()
        _open()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: cells.implicitHeight + 2 * Theme.space6
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: cells
                x: Theme.space6
                y: Theme.space6
                width: list.width - 2 * Theme.space6
                spacing: Theme.space6

                ConfigListCellContainer {
                    width: cells.width
                    objectName: "cell_emojiIcon"
                    title: "emojiIcon"
                    TextField {
                        id: emojiField
                        objectName: "emojiField"
                        readOnly: true
                        cursorVisible: false
                        font.family: Theme.emojiFamily
                        font.pixelSize: Theme.emojiSize
                        text: Theme.emojiText(state.emojiText)
                        placeholderText: I18n.t(state.hintKey("emojiIcon"))
                        background: null
                        MouseArea { anchors.fill: parent; onClicked: state.showEmojiPanel() }
                    }
                }
                ConfigListCellContainer {
                    width: cells.width
                    objectName: "cell_defaultTitle"
                    title: "defaultTitle"
                    TextField {
                        id: titleField
                        objectName: "titleField"
                        font.pixelSize: Theme.fontBody
                        text: state.titleText
                        placeholderText: I18n.t(state.hintKey("defaultTitle"))
                        background: null
                        onTextEdited: state.edit("defaultTitle", text)
                        onAccepted: focus = false
                    }
                }
                ConfigListCellContainer {
                    width: cells.width
                    objectName: "cell_describe"
                    title: "describe"
                    EditorArea {
                        objectName: "describeField"
                        state: page.editState
                        key: "describe"
                        text: state.describeText
                    }
                }
                ConfigListCellContainer {
                    width: cells.width
                    objectName: "cell_prompt"
                    title: "prompt"
                    visible: state.isCellShown("prompt")
                    EditorArea {
                        objectName: "promptField"
                        state: page.editState
                        key: "prompt"
                        text: state.promptText
                    }
                }
                ConfigListCellContainer {
                    width: cells.width
                    objectName: "cell_defaultSendMessageCount"
                    title: "defaultSendMessageCount"
                    visible: state.isCellShown("defaultSendMessageCount")
                    TextField {
                        objectName: "countField"
                        font.pixelSize: Theme.fontBody
                        text: state.countText
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        placeholderText: I18n.t(state.hintKey("defaultSendMessageCount"))
                        background: null
                        onTextEdited: state.edit("defaultSendMessageCount", text)
                        onAccepted: focus = false
                    }
                }
                ConfigListCellContainer {
                    width: cells.width
                    objectName: "cell_parameterlist"
                    title: "parameterlist"
                    visible: state.isCellShown("parameterlist")
                    Text {
                        objectName: "parameterText"
                        padding: Theme.space5
                        wrapMode: Text.Wrap
                        text: state.parameterText
                        font.pixelSize: Theme.fontBody
                        color: Theme.text
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.divider
        }

        // Cancel / Save, only while there are changes.
        RowLayout {
            objectName: "editBar"
            visible: state.isEdited
            Layout.fillWidth: true
            Layout.margins: Theme.space4
            spacing: Theme.space4
            Button {
                objectName: "cancelButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: I18n.t("Cancel")
                flat: true
                onClicked: state.cancel()
            }
            Button {
                objectName: "saveButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: I18n.t("Save")
                highlighted: true
                onClicked: state.save()
            }
        }
    }

    component EditorArea: TextArea {
        required property string key
        required property EditConfigPageState state
        font.pixelSize: Theme.fontBody
        wrapMode: TextEdit.Wrap
        placeholderText: I18n.t(state.hintKey(key))
        // Five lines high.
        Layout.preferredHeight: font.pixelSize * 1.4 * 5 + topPadding + bottomPadding
        height: font.pixelSize * 1.4 * 5 + topPadding + bottomPadding
        background: null
        onTextChanged: if (activeFocus) state.edit(key, text)
    }

    // The emoji panel: the picker on 0.7 of the height under a dimmed backdrop, sliding up
    // from below as one piece.
    SlideOutWidget {
        id: emojiPanel
        objectName: "emojiPanel"
        anchors.fill: parent
        duration: Theme.emojiPanelMs

        function select(emoji) { state.pickEmoji(emoji) }

        child: Item {
            Rectangle {
                objectName: "emojiBackdrop"
                width: parent.width
                height: parent.height - picker.height
                color: Theme.emojiBackdrop
                TapHandler { onTapped: state.hideEmojiPanel(true) }
            }
            EmojiGridWidget {
                id: picker
                objectName: "emojiPicker"
                anchors.bottom: parent.bottom
                width: parent.width
                // A share of the window's height, within the editor.
                height: Math.min(parent.height, picker.Window.height * Theme.emojiPickerShare)
                selectedEmoji: state.selectedEmoji
                onSelect: emoji => emojiPanel.select(emoji)
                onCancel: state.hideEmojiPanel(false)
            }
        }
    }
}
