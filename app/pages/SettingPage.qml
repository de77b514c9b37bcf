import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import services
import ai_service
import widgets
import pages

// The signed-in user's settings panel, a modal dialog over the dimmed workspace: the user
// header above a card that shows the settings body or, turned over, the plan page.
//   SettingPage { onFavoritePageRequested: ... }  then  open()
// The user record is refreshed when the panel opens and at each flip; the invite codes are
// read when it opens and whenever the body comes back. Nothing is read from a binding.
Popup {
    id: page
    // Popups do not take the theme of the screen below: the one light look, also in dark mode.
    Material.theme: Material.Light
    objectName: "settingPage"

    property bool showProPlan: false
    property AuthService authService: Services.auth
    property AppCoreService appService: Services.core
    property FavoriteController favoriteController: Services.favorites

    // What the card shows: follows showProPlan at the middle of the flip.
    property bool showsPlan: false
    // Invite-code rows ({code, used}); null until the first reading has ended.
    property var inviteCodes: null
    property bool deleting: false

    // "My Favorites": the owner pushes the favourites page over the panel.
    signal favoritePageRequested()

    function back() { close() }

    function refreshUser() {
        if (authService)
            authService.startUpdateUserInfo()
    }

    function readInviteCodes() {
        if (!authService)
            return
        authService.startGetUserIviteCode().then(function (codes) {
            if (Array.isArray(codes))
                page.inviteCodes = codes
            else if (page.inviteCodes === null)
                page.inviteCodes = [] // a failed first reading
            // a failed later reading keeps the codes shown
        })
    }

    readonly property copywriting copywriting: appService ? appService.copywriting : noCopywriting
    property copywriting noCopywriting

    onOpened: {
        showProPlan = false
        refreshUser()
        readInviteCodes()
    }
    onShowProPlanChanged: {
        if (!opened && !visible)
            return
        refreshUser()
        if (!showProPlan)
            readInviteCodes()
        flip.restart()
    }

    Connections {
        target: Navigator
        function onHomeRequested() { page.close() }
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: true
    // Takes the focus, so Escape reaches it.
    focus: true
    closePolicy: Popup.CloseOnEscape
    background: null
    Overlay.modal: Rectangle { color: Theme.backdrop }

    // The content goes into the popup's own content item (a replaced one with ids inside
    // would be built at once instead of deferred).
    Item {
        anchors.fill: parent
        // A tap on none of the panel's contents closes it.
        MouseArea {
            objectName: "settingOutside"
            anchors.fill: parent
            onClicked: page.back()
        }

        Item {
            id: panel
            objectName: "settingPanel"
            width: Math.min(Theme.settingPanelMaxWidth, parent.width - 2 * Theme.space8)
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: Theme.space8

            Item {
                id: card
                objectName: "settingCard"
                anchors.fill: parent
                anchors.topMargin: Theme.settingCardTop
                transform: Rotation {
                    id: turn
                    origin.x: card.width / 2
                    origin.y: card.height / 2
                    axis { x: 0; y: 1; z: 0 }
                    angle: 0
                }

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.radiusXxl
                    color: Theme.background
                    clip: true
                    Image {
                        anchors.fill: parent
                        source: Theme.loginBackgroundImage
                        fillMode: Image.PreserveAspectCrop
                    }
                }
                // Taps on the card stay on the card.
                MouseArea { anchors.fill: parent }

                Item {
                    anchors.fill: parent
                    anchors.topMargin: Theme.settingCardInset
                    clip: true

                    SettingBody {
                        id: body
                        anchors.fill: parent
                        visible: !page.showsPlan
                        auth: page.authService
                        core: page.appService
                        copy: page.copywriting
                        favoriteController: page.favoriteController
                        inviteCodes: page.inviteCodes
                        onProPlanRequested: page.showProPlan = true
                        onFavoritePageRequested: page.favoritePageRequested()
                        onDeletionRequested: page.startDeletion()
                        onBackRequested: page.back()
                    }
                    Loader {
                        objectName: "proPlanBody"
                        anchors.fill: parent
                        active: page.showsPlan
                        visible: active
                        source: "ProPage.qml"
                        onLoaded: (item as ProPage).appService = page.appService
                    }
                }
            }

            // Close mark on the body, back arrow on the plan page, cross-fading.
            Item {
                objectName: "settingCornerButton"
                x: Theme.space3
                y: Theme.settingCardTop + Theme.space3
                width: Theme.settingCloseSize
                height: Theme.settingCloseSize
                Text {
                    anchors.centerIn: parent
                    text: "\u2715"
                    font.pixelSize: Theme.fontHeading
                    color: Theme.cellIcon
                    opacity: page.showProPlan ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: Theme.settingIconFadeMs } }
                }
                Text {
                    anchors.centerIn: parent
                    text: "\u2039"
                    font.pixelSize: Theme.fontDisplay
                    color: Theme.cellIcon
                    opacity: page.showProPlan ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: Theme.settingIconFadeMs } }
                }
                MouseArea {
                    objectName: "settingCornerTap"
                    anchors.fill: parent
                    onClicked: {
                        if (page.showProPlan)
                            page.showProPlan = false
                        else
                            page.back()
                    }
                }
            }

            // The header; taps on it stay on it.
            MouseArea {
                anchors.horizontalCenter: parent.horizontalCenter
                y: Theme.space2
                width: header.implicitWidth
                height: header.implicitHeight
                UserInfoWidget {
                    id: header
                    objectName: "userInfo"
                    anchors.fill: parent
                    authService: page.authService
                }
            }
        }
    }

    // The card turns edge-on, the content changes, and the new side turns to face.
    function turnFace() {
        showsPlan = showProPlan
    }
    SequentialAnimation {
        id: flip
        NumberAnimation {
            target: turn; property: "angle"; to: 90
            duration: Theme.settingFlipMs / 2; easing.type: Easing.OutCubic
        }
        ScriptAction { script: page.turnFace() }
        NumberAnimation {
            target: turn; property: "angle"; from: -90; to: 0
            duration: Theme.settingFlipMs / 2; easing.type: Easing.InCubic
        }
    }

    // Account deletion: two warnings, 500 ms apart.
    function startDeletion() { firstAlert.open() }

    DeletionAlert {
        id: firstAlert
        objectName: "deleteAlert1"
        title: "Alert"
        onConfirmed: {
            close()
            secondAlertDelay.start()
        }
    }
    ClockTimer {
        id: secondAlertDelay
        interval: 500
        onTriggered: secondAlert.open()
    }
    DeletionAlert {
        id: secondAlert
        objectName: "deleteAlert2"
        title: "Alert Again!"
        onConfirmed: {
            if (page.deleting)
                return
            page.deleting = true
            close()
            const auth = page.authService
            Navigator.resetToHome()
            page.close()
            if (auth)
                auth.startDeleteMyAccount()
        }
    }
}
