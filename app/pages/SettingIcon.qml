import QtQuick
import widgets

// A row's icon, drawn as a symbol in the 20 px leading box.
Text {
    property string symbol: ""
    text: symbol
    width: Theme.iconMedium
    height: Theme.iconMedium
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    font.pixelSize: Theme.fontLarge
    color: Theme.cellIcon
}
