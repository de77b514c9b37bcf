import QtQuick
import QtQuick.Controls
import Tolven

// Home route: a spinner until the start sequence is ready.
Page {
    id: page
    objectName: "appLaunchPage"
    readonly property bool ready: Services.launch ? Services.launch.isReady : false

    BusyIndicator {
        objectName: "launchSpinner"
        anchors.centerIn: parent
        running: !page.ready
        visible: running
    }
}
