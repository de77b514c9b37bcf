import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import services
import widgets

// Home route "/": a spinner on the sign-in background until the start sequence is ready,
// then the root frame that the shell gives as `rootFrame`.
Page {
    id: page
    objectName: "appLaunchPage"

    // The root frame, made once the start sequence is ready.
    property Component rootFrame: null

    readonly property AppLaunchService launchService: Services.launch
    readonly property bool ready: launchService ? launchService.isReady : false

    // The first frame already shows the launch page's colours, not the style's light page.
    background: LoginBackGroundWidget {
        visible: !page.ready

        BusyIndicator {
            objectName: "launchSpinner"
            anchors.centerIn: parent
            running: !page.ready
            Material.accent: Theme.textOnDark
        }
    }

    Loader {
        objectName: "rootFrameLoader"
        anchors.fill: parent
        active: page.ready
        sourceComponent: page.rootFrame
    }
}
