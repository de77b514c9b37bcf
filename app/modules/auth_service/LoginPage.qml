import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import services
import widgets

// The sign-in screen with its three forms: sign-in, the invite-code step and sign-up. The
// forms share the fields' texts, so whatever was typed survives every switch between them.
Page {
    id: page
    objectName: "loginPage"

    readonly property AuthService authService: Services.auth
    readonly property AppCoreService coreService: Services.core

    // Texts of the fields; both forms show the same e-mail and password, and the invite
    // step and the sign-up form the same invite code.
    property string emailController: ""
    property string passwordController: ""
    property string confirmPasswordController: ""
    property string inviteCodeController: ""

    property bool inviteChecked: false
    property bool showSignIn: false
    property bool agreedToTerms: false

    // Decided at every change of the flags or of the server configuration.
    readonly property string form: showSignIn ? "signIn" : (reuiredInvite() && !inviteChecked ? "invite" : "signUp")

    // A missing "requireInvite" (or one that is not a flag) counts as required.
    function reuiredInvite() {
        return coreService ? coreService.requiredInvite : true
    }

    function login() {
        if (authService)
            authService.startLogin(emailController, passwordController)
    }

    function checkInviteCode() {
        // Nothing is sent: the backend tests the code when the account is created.
        inviteChecked = true
    }

    function register() {
        if (!agreedToTerms) {
            Services.toast.showInfo(I18n.t("Plase agress our terms."))
            return
        }
        if (authService)
            authService.startRegister(emailController, passwordController, confirmPasswordController,
                                      inviteCodeController)
    }

    function inviteHint() {
        return I18n.t("Invite Code") + (reuiredInvite() ? "" : " " + I18n.t("(If have)"))
    }

    padding: 0
    background: LoginBackGroundWidget {}

    Flickable {
        id: scroller
        objectName: "loginScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * Theme.space16)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: OnImageScrollBar {
            objectName: "loginScrollBar"
            needed: scroller.contentHeight > scroller.height
        }

        Column {
            id: column
            objectName: "loginColumn"
            width: Math.max(0, Math.min(Theme.formWidth, scroller.width - Theme.space16))
            x: (scroller.width - width) / 2
            y: Math.max(Theme.space16, (scroller.height - implicitHeight) / 2)
            opacity: 0
            transform: Translate { id: rise; y: 16 }

            Image {
                objectName: "loginLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                source: Theme.logoImage
                width: Theme.logoSize
                height: Theme.logoSize
                sourceSize.width: Theme.logoSize * 2
                sourceSize.height: Theme.logoSize * 2
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
            Item { width: 1; height: 10 }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Tolven" // the product name, as written
                color: Theme.textOnDark
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Medium
            }
            Item { width: 1; height: 6 }
            Label {
                objectName: "sloganLabel"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: I18n.t("Open  the  Pandora's  magic  box.")
                color: Theme.onImageMuted
                font.pixelSize: Theme.fontBody
            }
            Item { width: 1; height: 60 }

            // Sign-in form.
            Column {
                id: loginView
                objectName: "loginView"
                width: parent.width
                spacing: Theme.space8
                visible: page.form === "signIn"

                DecorationTextField {
                    objectName: "signInEmailField"
                    width: parent.width
                    placeholderText: I18n.t("Email")
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    text: page.emailController
                    onTextChanged: page.emailController = text
                }
                DecorationTextField {
                    objectName: "signInPasswordField"
                    width: parent.width
                    secret: true
                    placeholderText: I18n.t("Password")
                    text: page.passwordController
                    onTextChanged: page.passwordController = text
                }
                Item { width: 1; height: 4 }
                GradientButton {
                    objectName: "signInButton"
                    enabled: !(page.authService && page.authService.busy)
                    width: parent.width
                    text: I18n.t("Sign In")
                    onClicked: page.login()
                }
                LinkLine {
                    anchors.horizontalCenter: parent.horizontalCenter
                    prefix: I18n.t("Not a member? ")
                    link: I18n.t("Sign up now >")
                    linkName: "signUpLink"
                    onActivated: page.showSignIn = false
                }
            }

            // Invite step.
            Column {
                id: inviteCodeView
                objectName: "inviteCodeView"
                width: parent.width
                spacing: Theme.space8
                visible: page.form === "invite"

                DecorationTextField {
                    objectName: "inviteStepCodeField"
                    width: parent.width
                    placeholderText: page.inviteHint()
                    text: page.inviteCodeController
                    onTextChanged: page.inviteCodeController = text
                }
                Item { width: 1; height: 4 }
                GradientButton {
                    objectName: "nextButton"
                    width: parent.width
                    text: I18n.t("Next")
                    onClicked: page.checkInviteCode()
                }
                LinkLine {
                    anchors.horizontalCenter: parent.horizontalCenter
                    prefix: I18n.t("Already a member? ")
                    link: I18n.t("Sign In")
                    linkName: "inviteSignInLink"
                    onActivated: page.showSignIn = true
                }
            }

            // Sign-up form.
            Column {
                id: registerView
                objectName: "registerView"
                width: parent.width
                spacing: Theme.space8
                visible: page.form === "signUp"

                DecorationTextField {
                    objectName: "signUpEmailField"
                    width: parent.width
                    placeholderText: I18n.t("Email")
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    text: page.emailController
                    onTextChanged: page.emailController = text
                }
                DecorationTextField {
                    objectName: "signUpPasswordField"
                    width: parent.width
                    secret: true
                    placeholderText: I18n.t("Password")
                    text: page.passwordController
                    onTextChanged: page.passwordController = text
                }
                DecorationTextField {
                    objectName: "confirmPasswordField"
                    width: parent.width
                    secret: true
                    placeholderText: I18n.t("Confirm Password")
                    text: page.confirmPasswordController
                    onTextChanged: page.confirmPasswordController = text
                }
                DecorationTextField {
                    objectName: "signUpInviteCodeField"
                    width: parent.width
                    placeholderText: page.inviteHint()
                    text: page.inviteCodeController
                    onTextChanged: page.inviteCodeController = text
                }

                Row {
                    width: parent.width
                    spacing: Theme.space3

                    CheckBox {
                        id: termsBox
                        objectName: "termsCheckBox"
                        padding: 0
                        Material.theme: Material.Dark
                        Material.accent: Theme.onImageAccent
                        checked: page.agreedToTerms
                        onToggled: page.agreedToTerms = checked
                    }
                    Column {
                        width: parent.width - termsBox.width - parent.spacing
                        anchors.verticalCenter: termsBox.verticalCenter
                        spacing: Theme.space2

                        Label {
                            objectName: "termsText"
                            width: parent.width
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.fontCaption
                            color: Theme.onImageMuted
                            text: I18n.t("Creating an account means you’re okay with our Terms of Service, Privacy Policy, and our default Notification Settings.")
                        }
                        Row {
                            spacing: Theme.space8
                            Label {
                                objectName: "termsLink"
                                text: I18n.t("Terms of Service")
                                color: Theme.textOnDark
                                font.pixelSize: Theme.fontFootnote
                                font.underline: true
                                MouseArea {
                                    anchors.fill: parent
                                    anchors.margins: -Theme.space2
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: AppSettings.launchUrl(AppSettings.termsUrl)
                                }
                            }
                            Label {
                                objectName: "privacyLink"
                                text: I18n.t("Privacy Policy")
                                color: Theme.textOnDark
                                font.pixelSize: Theme.fontFootnote
                                font.underline: true
                                MouseArea {
                                    anchors.fill: parent
                                    anchors.margins: -Theme.space2
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: AppSettings.launchUrl(AppSettings.privacyUrl)
                                }
                            }
                        }
                    }
                }

                GradientButton {
                    objectName: "registerButton"
                    enabled: !(page.authService && page.authService.busy)
                    width: parent.width
                    text: I18n.t("Register")
                    onClicked: page.register()
                }
                LinkLine {
                    anchors.horizontalCenter: parent.horizontalCenter
                    prefix: I18n.t("Already a member? ")
                    link: I18n.t("Sign In")
                    linkName: "registerSignInLink"
                    onActivated: page.showSignIn = true
                }
            }
        }
    }

    // The column fades in and rises from 16 px below its place when the screen is shown.
    ParallelAnimation {
        id: entrance
        running: true
        NumberAnimation { target: column; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: rise; property: "y"; from: 16; to: 0; duration: 300; easing.type: Easing.OutCubic }
    }
}
