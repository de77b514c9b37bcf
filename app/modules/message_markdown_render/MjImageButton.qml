import QtQuick
import QtQuick.Controls
import services
import widgets

// A result-grid button: one tap runs the action, then the button stays inactive (a spinner in
// place of the label) until 10 s after that tap; taps meanwhile do nothing. The pause runs on
// the program clock and dies with the button, so one that would end off screen does nothing.
Rectangle {
    id: root

    required property string title
    property bool enabled: true
    signal tapped()

    implicitWidth: Math.max(label.implicitWidth + 2 * Theme.space4, Theme.mjButtonMinWidth)
    implicitHeight: Theme.mjButtonHeight
    radius: height / 2
    color: Theme.mjButton

    Text {
        id: label
        anchors.centerIn: parent
        visible: root.enabled
        text: root.title
        color: Theme.mjButtonText
        font.pixelSize: Theme.fontCaption
    }

    BusyIndicator {
        objectName: "mjButtonSpinner"
        anchors.centerIn: parent
        visible: !root.enabled
        running: visible
        width: Theme.mjButtonHeight - Theme.space2
        height: width
        padding: 0
    }

    ClockTimer {
        id: timer
        interval: 10000
        onTriggered: root.enabled = true
    }

    TapHandler {
        // Exclusive, so the grid cell under the button does not take the tap as well.
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: {
            if (!root.enabled)
                return
            root.tapped()
            root.enabled = false
            timer.start()
        }
    }
}
