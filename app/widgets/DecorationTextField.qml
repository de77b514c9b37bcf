import QtQuick
import QtQuick.Controls

// A single-line field, white and filled, with a rounded outline that changes colour with
// focus and the placeholder as hint. Enter sends nothing.
TextField {
    id: field
    property bool secret: false
    implicitWidth: Theme.formWidth
    echoMode: secret ? TextInput.Password : TextInput.Normal
    passwordCharacter: "\u2022"
    color: Theme.text
    placeholderTextColor: Theme.textFaint
    selectionColor: Theme.fieldSelection
    selectedTextColor: Theme.textStrong
    selectByMouse: true
    font.pixelSize: Theme.fontMedium
    leftPadding: Theme.space7
    rightPadding: Theme.space7
    topPadding: Theme.fieldPaddingV
    bottomPadding: Theme.fieldPaddingV
    background: Rectangle {
        implicitHeight: Theme.controlHeight
        radius: Theme.radiusL
        color: Theme.surface
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.fieldFocusBorder : Theme.fieldBorder
    }
}
