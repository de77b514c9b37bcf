import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import services
import ai_service
import widgets
import window_freamwork

// The input area of a chat window: the function row, the field with its send button (and
// "+" in image chats), and the translation bar. The window object keeps the text and the
// send in progress; this area's own state (translator, picked images) starts afresh with
// every showing.
ColumnLayout {
    id: area
    objectName: "inputWidget"

    property SingleChatWindow window: null
    readonly property SingleChatControllerInterface controller: window ? window.controller : null
    readonly property bool genImage: controller !== null && controller.config.genImage
    readonly property bool hasPhrases: controller !== null && controller.config.heplerCount > 0
    readonly property alias inputState: inputState
    readonly property alias field: field

    signal send()
    signal inputTap()

    spacing: 0

    function focusField() {
        field.forceActiveFocus()
    }

    function dropFocus() {
        if (field.activeFocus)
            field.focus = false
    }

    function sendMessage() {
        inputState.send()
    }

    function replaceText() {
        if (Services.windows)
            Services.windows.showEditorPanel = false
        if (inputState.replace())
            field.forceActiveFocus()
    }

    InputWidgetState {
        id: inputState
        window: area.window
        onSent: area.send()
    }

    // "Panel" toggles the right side panel a moment after the focus has moved; each press
    // waits on its own, so two quick presses toggle twice.
    Component {
        id: panelToggle
        ClockTimer {
            id: toggle
            interval: 200
            Component.onCompleted: start()
            onTriggered: {
                Services.windows.switchRightSideWindow("Editor")
                toggle.destroy()
            }
        }
    }

    Flow {
        objectName: "functionRow"
        Layout.fillWidth: true
        Layout.leftMargin: Theme.space8
        Layout.rightMargin: Theme.space8
        Layout.topMargin: Theme.space5
        spacing: Theme.space5

        AIRoundButton {
            objectName: "cancelButton"
            icon: "icon_cancel"
            title: I18n.t("Cancel")
            // Image chats have nothing to stop.
            onTapped: if (!area.controller.isImageChat) inputState.cancel()
        }
        AIRoundButton {
            objectName: "newChatButton"
            icon: "icon_chat"
            title: I18n.t("New Chat")
            onTapped: area.window.newChat()
        }
        AIRoundButton {
            objectName: "panelButton"
            visible: area.hasPhrases
            icon: "icon_panel"
            title: I18n.t("Panel")
            onTapped: {
                if (Services.windows.showEditorPanel)
                    field.forceActiveFocus()
                else
                    field.focus = false
                area.inputTap()
                panelToggle.createObject(area) // each press its own toggle, started as made
            }
        }
        AIRoundButton {
            objectName: "translateButton"
            visible: !area.genImage
            icon: "icon_translate"
            title: I18n.t("Translate")
            onTapped: inputState.translate(field.text)
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: Theme.space8
        Layout.topMargin: Theme.space5
        spacing: Theme.space5

        Rectangle {
            objectName: "pickImageButton"
            visible: area.genImage
            Layout.preferredWidth: Theme.imageButtonSize
            Layout.preferredHeight: Theme.imageButtonSize
            Layout.alignment: Qt.AlignBottom
            radius: width / 2
            color: Theme.surface
            border.color: Theme.divider
            Label {
                anchors.centerIn: parent
                text: "+"
                font.pixelSize: Theme.fontLarge
                color: Theme.ink
            }
            TapHandler { onTapped: inputState.pickImage() }
        }

        Rectangle {
            objectName: "inputBox"
            Layout.fillWidth: true
            Layout.preferredHeight: scroller.height + 2 * Theme.space2
            radius: Theme.radiusM
            color: Theme.surface
            border.color: field.activeFocus ? Theme.accentEnd : Theme.divider

            FontMetrics {
                id: metrics
                font: field.font
            }

            ScrollView {
                id: scroller
                objectName: "inputScroll"
                x: Theme.space2
                y: Theme.space2
                width: parent.width - sendSlot.width - 2 * Theme.space2
                readonly property real lineHeight: metrics.lineSpacing
                height: Math.min(Math.max(field.implicitHeight, 2 * lineHeight + field.topPadding + field.bottomPadding),
                                 5 * lineHeight + field.topPadding + field.bottomPadding)

                TextArea {
                    id: field
                    objectName: "inputField"
                    property bool programmatic: false
                    placeholderText: I18n.t("Enter any content...")
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: Theme.fontBody
                    color: Theme.ink
                    background: null
                    padding: Theme.space2
                    text: area.window ? area.window.inputText : ""

                    onTextChanged: {
                        if (!programmatic && area.window && text !== area.window.inputText)
                            inputState.userEdited(text)
                    }

                    // The selection's base (anchor) goes to the window once the user has a
                    // cursor here, so a phrase from the side panel lands where they left off.
                    readonly property int selectionBase: selectionStart === selectionEnd ? cursorPosition
                                                         : (cursorPosition === selectionStart ? selectionEnd : selectionStart)
                    // Losing the focus collapses the selection: the base the window keeps
                    // stands; the first focus gives it one.
                    onSelectionBaseChanged: {
                        if (activeFocus && area.window)
                            area.window.selectionBase = selectionBase
                    }
                    onActiveFocusChanged: {
                        if (activeFocus && area.window && area.window.selectionBase < 0)
                            area.window.selectionBase = selectionBase
                    }

                    TapHandler {
                        onTapped: {
                            if (Services.windows)
                                Services.windows.showEditorPanel = false
                            area.inputTap()
                        }
                    }

                    Keys.onPressed: (event) => {
                        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                            return
                        if (event.modifiers & Qt.ShiftModifier) {
                            // A line break at the selection's base; a selection is not replaced.
                            const r = inputState.insertLineBreak(text, selectionBase)
                            programmatic = true
                            text = r.text
                            programmatic = false
                            cursorPosition = r.cursor
                            event.accepted = true
                            return
                        }
                        // Enter during input-method composition only commits it.
                        if (inputMethodComposing)
                            return
                        event.accepted = true
                        forceActiveFocus()
                        area.sendMessage()
                    }
                }
            }

            // The window changed the text (a send cleared it, "Edit" or "Replace" set it).
            Connections {
                target: area.window
                function onInputTextChanged() {
                    if (field.text === area.window.inputText)
                        return
                    field.programmatic = true
                    field.text = area.window.inputText
                    field.cursorPosition = field.length
                    field.programmatic = false
                }
                // The window placed the cursor (a phrase was inserted): a collapsed cursor there.
                function onSelectionBaseChanged() {
                    const base = area.window.selectionBase
                    if (base < 0 || base === field.selectionBase)
                        return
                    field.cursorPosition = Math.min(base, field.length)
                }
                function onFocusRequested() {
                    field.forceActiveFocus()
                }
            }

            Item {
                id: sendSlot
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: Theme.sendButtonSize
                height: Theme.sendButtonSize

                Item {
                    id: sendButton
                    objectName: "sendButton"
                    anchors.fill: parent
                    visible: !(area.window && area.window.isSending)
                    readonly property bool filled: area.controller !== null && area.controller.sendMessages !== ""

                    // In the accent gradient once there is text to send, in the panel's
                    // colour before.
                    GradientPaint {
                        anchors.centerIn: parent
                        width: Theme.iconMedium
                        height: Theme.iconMedium
                        rotation: -30
                        source: Theme.icon("icon_send")
                        startColor: sendButton.filled ? Theme.accentStart : Theme.surface
                        endColor: sendButton.filled ? Theme.accentEnd : Theme.surface
                    }
                    TapHandler { onTapped: area.sendMessage() }
                }

                ArcSpinner {
                    objectName: "sendingSpinner"
                    anchors.centerIn: parent
                    visible: area.window !== null && area.window.isSending
                    implicitWidth: Theme.iconSmall
                    implicitHeight: Theme.iconSmall
                }
            }
        }
    }

    TranslateBar {
        visible: inputState.showTranslateBar
        Layout.fillWidth: true
        Layout.leftMargin: Theme.space8
        Layout.rightMargin: Theme.space8
        Layout.bottomMargin: Theme.space5
        inputState: inputState
        onReplaceRequested: area.replaceText()
    }
}
