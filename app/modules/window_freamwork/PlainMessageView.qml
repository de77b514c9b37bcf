import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import services
import ai_service
import widgets
import window_freamwork

// One message as plain text, with its action bar below while it is open. The chat window
// shows every message through one such component, so the full message view can take its
// place. Tapping the message asks the window to open or close the bar.
Item {
    id: view

    property string text
    property string role
    property bool isAssistant: false
    property int msgState: 2 // sendSucc
    property string errMsg
    property string msgId
    property string imgUrls
    property var translateContent
    property bool translating: false
    property string defaultTitle
    property bool showPop: false

    signal actionPopShow()
    signal edit(bool isAssistant, string text)

    implicitHeight: column.implicitHeight + 2 * Theme.gapSmall

    ColumnLayout {
        id: column
        x: Theme.gapLarge
        y: Theme.gapSmall
        width: view.width - 2 * Theme.gapLarge
        spacing: Theme.gapSmall

        Rectangle {
            objectName: "bubble"
            Layout.alignment: view.isAssistant ? Qt.AlignLeft : Qt.AlignRight
            Layout.maximumWidth: column.width * 0.85
            implicitWidth: body.implicitWidth + 2 * Theme.gapMedium
            implicitHeight: body.implicitHeight + 2 * Theme.gapMedium
            radius: Theme.cellRadius
            color: view.isAssistant ? Theme.panel : Theme.userBubble
            border.color: Theme.divider

            Label {
                id: body
                objectName: "messageText"
                x: Theme.gapMedium
                y: Theme.gapMedium
                width: Math.min(implicitWidth, column.width * 0.85 - 2 * Theme.gapMedium)
                text: view.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontBody
                color: Theme.textPrimary
            }

            // Exclusive: the list's own tap (which closes the bar) must not see it.
            TapHandler {
                gesturePolicy: TapHandler.WithinBounds
                onTapped: view.actionPopShow()
            }
        }

        Label {
            objectName: "messageError"
            Layout.alignment: Qt.AlignRight
            Layout.maximumWidth: column.width
            visible: view.msgState === 3 // error
            text: view.errMsg
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSmall
            color: Theme.errorText
        }

        Row {
            objectName: "actionBar"
            Layout.alignment: view.isAssistant ? Qt.AlignLeft : Qt.AlignRight
            visible: view.showPop
            spacing: Theme.gapSmall
            Button {
                objectName: "editAction"
                visible: !view.isAssistant
                flat: true
                text: I18n.t("Edit")
                onClicked: view.edit(view.isAssistant, view.text)
            }
        }
    }
}
