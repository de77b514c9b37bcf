import QtQuick
import services
import widgets
import auth_service

// The root frame: the sign-in screen while nobody is signed in, the workspace once a user
// is, and the announcement overlay above either.
Item {
    id: root
    objectName: "appLoginFreamwork"

    readonly property AuthService authService: Services.auth
    readonly property bool isLogin: authService ? authService.isLogin : false

    Loader {
        id: lower
        objectName: "rootLowerLayer"
        anchors.fill: parent
        // The workspace's types are compiled when a user signs in, not before the sign-in
        // screen can show.
        sourceComponent: root.isLogin ? Qt.createComponent("AppWindowFreamwork.qml") : signIn
    }

    Component {
        id: signIn
        LoginPage {}
    }

    AppLaunchDialog {
        anchors.fill: parent
        appService: Services.core
    }
}
