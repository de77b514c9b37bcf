import QtQuick
import widgets

// A small turning arc: the send button's and the translation bar's spinner (line width 2).
Item {
    id: spinner
    implicitWidth: Theme.iconSmall
    implicitHeight: Theme.iconSmall

    Image {
        anchors.fill: parent
        source: Theme.icon(spinner.width <= 12 ? "spinner_12" : "spinner_16")
        sourceSize.width: spinner.width * 2
        sourceSize.height: spinner.height * 2
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
