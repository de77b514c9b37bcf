import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import services
import widgets
import window_freamwork

// The translator's last reply under the input, with a spinner while none has come, its error
// when it failed, and "Replace".
Rectangle {
    id: bar
    objectName: "translateBar"
    property InputWidgetState inputState
    signal replaceRequested()

    implicitHeight: Math.max(Theme.roundButtonHeight, row.implicitHeight) + 2 * Theme.space2
    radius: Theme.radiusXs
    color: Theme.surface
    border.color: Theme.divider

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.space2
        anchors.leftMargin: Theme.space5
        spacing: Theme.space5

        ArcSpinner {
            objectName: "translateSpinner"
            visible: bar.inputState && bar.inputState.translationPending
            implicitWidth: Theme.translateSpinner
            implicitHeight: Theme.translateSpinner
        }
        // The whole text, scrolling past four lines.
        Flickable {
            objectName: "translateScroll"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(translateText.implicitHeight, 4 * lines.lineSpacing)
            contentWidth: width
            contentHeight: translateText.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            ScrollBar.vertical: ScrollBar {}
            FontMetrics {
                id: lines
                font: translateText.font
            }
            Label {
                id: translateText
                objectName: "translateText"
                width: parent.width
                text: !bar.inputState ? "" : bar.inputState.translationError !== "" ? bar.inputState.translationError : bar.inputState.translation
                color: bar.inputState && bar.inputState.translationError !== "" ? Theme.danger : Theme.ink
                font.pixelSize: Theme.fontLabel
                wrapMode: Text.Wrap
                TapHandler {
                    acceptedButtons: Qt.LeftButton
                    onDoubleTapped: bar.replaceRequested()
                }
            }
        }
        Rectangle {
            objectName: "replaceButton"
            implicitWidth: replaceLabel.implicitWidth + 2 * Theme.space5
            implicitHeight: Theme.roundButtonHeight
            radius: Theme.radiusXs
            color: replaceHover.hovered ? Theme.roundButtonHover : Theme.surface
            border.color: Theme.divider
            Label {
                id: replaceLabel
                anchors.centerIn: parent
                text: I18n.t("Replace")
                font.pixelSize: Theme.fontLabel
                color: Theme.ink
            }
            HoverHandler { id: replaceHover }
            TapHandler { onTapped: bar.replaceRequested() }
        }
    }
}
