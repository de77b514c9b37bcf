import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import services
import widgets
import auth_service
import window_freamwork

// The application shell: one theme, left-to-right layout, route navigation with the launch
// page as home, and the toast and loading overlay above every screen.
Item {
    id: shell
    objectName: "mainWindow"

    // The same light look serves as light and as dark theme.
    Material.theme: Material.Light
    Material.primary: Material.Blue
    Material.accent: Material.Blue
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Component {
        id: launchPage
        AppLaunchPage {
            rootFrame: Component {
                AppLoginFreamwork {}
            }
        }
    }

    StackView {
        id: navigation
        objectName: "navigation"
        anchors.fill: parent
        initialItem: launchPage
    }

    Connections {
        target: Navigator
        function onHomeRequested() {
            navigation.clear(StackView.Immediate)
            navigation.push(launchPage, {}, StackView.Immediate)
        }
    }

    ToastOverlay {}
}
