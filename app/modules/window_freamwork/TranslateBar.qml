import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import services
import ai_service
import widgets
import window_freamwork

// The translator's last reply under the input, with a spinner while none has come, its error
// when it failed, and "Replace".
Rectangle {
    id: bar
    objectName: "translateBar"
    property InputWidgetState inputState
    signal replaceRequested()

    implicitHeight: Math.max(Theme.roundButtonHeight, row.implicitHeight) + 2 * Theme.gapSmall
    radius: Theme.roundButtonRadius
    color: Theme.panel
    border.color: Theme.divider

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.gapSmall
        anchors.leftMargin: Theme.gapMedium
        spacing: Theme.gapMedium

        ArcSpinner {
            objectName: "translateSpinner"
            visible: bar.inputState && bar.inputState.translationPending
            implicitWidth: 12
            implicitHeight: 12
        }
        Label {
            objectName: "translateText"
            Layout.fillWidth: true
            text: !bar.inputState ? "" : bar.inputState.translationError !== "" ? bar.inputState.translationError : bar.inputState.translation
            color: bar.inputState && bar.inputState.translationError !== "" ? Theme.errorText : Theme.textPrimary
            font.pointSize: Theme.translateFontPt
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            TapHandler {
                acceptedButtons: Qt.LeftButton
                onDoubleTapped: bar.replaceRequested()
            }
        }
        Rectangle {
            objectName: "replaceButton"
            implicitWidth: replaceLabel.implicitWidth + 2 * Theme.gapMedium
            implicitHeight: Theme.roundButtonHeight
            radius: Theme.roundButtonRadius
            color: replaceHover.hovered ? Theme.roundButtonHover : Theme.panel
            border.color: Theme.divider
            Label {
                id: replaceLabel
                anchors.centerIn: parent
                text: I18n.t("Replace")
                font.pointSize: Theme.translateFontPt
                color: Theme.textPrimary
            }
            HoverHandler { id: replaceHover }
            TapHandler { onTapped: bar.replaceRequested() }
        }
    }
}
