import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tolven

// Home route "/": a spinner on the sign-in background until the start sequence is ready,
// then the root frame.
Page {
    id: page
    objectName: "appLaunchPage"

    readonly property QtObject launchService: Services.launch
    readonly property bool ready: launchService ? launchService.isReady : false

    LoginBackGroundWidget {
        anchors.fill: parent
        visible: !page.ready

        BusyIndicator {
            objectName: "launchSpinner"
            anchors.centerIn: parent
            running: !page.ready
            Material.accent: "white"
        }
    }

    Loader {
        objectName: "rootFrameLoader"
        anchors.fill: parent
        active: page.ready
        sourceComponent: AppLoginFreamwork {}
    }
}
