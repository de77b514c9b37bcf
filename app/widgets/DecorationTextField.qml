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
    color: Theme.fieldText
    placeholderTextColor: Theme.fieldPlaceholder
    selectionColor: Theme.fieldSelection
    selectedTextColor: Theme.fieldSelectedText
    selectByMouse: true
    font.pixelSize: Theme.fontField
    leftPadding: 14
    rightPadding: 14
    topPadding: 13
    bottomPadding: 13
    background: Rectangle {
        implicitHeight: Theme.controlHeight
        radius: Theme.fieldRadius
        color: Theme.fieldBackground
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.fieldFocusBorder : Theme.fieldBorder
    }
}
