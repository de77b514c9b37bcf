import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tolven

// The sign-in screen with its three forms: sign-in, the invite-code step and sign-up. The
// forms share the fields' texts, so whatever was typed survives every switch between them.
Page {
    id: page
    objectName: "loginPage"

    readonly property QtObject authService: Services.auth
    readonly property QtObject coreService: Services.core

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

    // One builder for the three buttons: full width, rounded, a blue-to-violet gradient
    // with a soft shadow; the whole button is the tap target.
    component GradientButton: AbstractButton {
        id: button
        implicitWidth: 300
        implicitHeight: 48
        focusPolicy: Qt.StrongFocus

        background: Item {
            // A soft shadow: a few widening, fading layers below the button.
            Repeater {
                model: 4
                Rectangle {
                    required property int index
                    anchors.fill: parent
                    anchors.topMargin: 2 + index * 2
                    anchors.bottomMargin: -(2 + index * 2)
                    anchors.leftMargin: 6 - index * 2
                    anchors.rightMargin: 6 - index * 2
                    radius: 12 + index * 2
                    color: "#5B4BE0"
                    opacity: 0.16 - index * 0.03
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                // Dimmed while disabled: a sign-in or sign-up is running.
                opacity: !button.enabled ? 0.55 : (button.pressed ? 0.82 : (button.hovered ? 0.93 : 1))
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#3B82F6" }
                    GradientStop { position: 1; color: "#8B5CF6" }
                }
                border.width: button.visualFocus ? 2 : 0
                border.color: "white"
            }
        }
        contentItem: Label {
            text: button.text
            color: "white"
            font.pixelSize: 16
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    // One builder for the fields: single line, white and filled, a rounded outline that
    // changes colour with focus, the placeholder as hint. Enter sends nothing.
    component DecorationTextField: TextField {
        id: field
        property bool secret: false
        implicitWidth: 300
        echoMode: secret ? TextInput.Password : TextInput.Normal
        passwordCharacter: "\u2022"
        color: "#1F2937"
        placeholderTextColor: "#9CA3AF"
        selectionColor: "#93C5FD"
        selectedTextColor: "#111827"
        selectByMouse: true
        font.pixelSize: 15
        leftPadding: 14
        rightPadding: 14
        topPadding: 13
        bottomPadding: 13
        background: Rectangle {
            implicitHeight: 48
            radius: 10
            color: "white"
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? "#6366F1" : "#D1D5DB"
        }
    }

    // "Already a member? Sign In" and the like: a plain lead-in and an underlined link.
    component LinkLine: Row {
        id: line
        property string prefix
        property string link
        property string linkName
        signal activated()
        Label {
            text: line.prefix
            color: "#C7D2FE"
            font.pixelSize: 14
        }
        Label {
            objectName: line.linkName
            text: line.link
            color: "white"
            font.pixelSize: 14
            font.weight: Font.Medium
            font.underline: true
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                cursorShape: Qt.PointingHandCursor
                onClicked: line.activated()
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "loginScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 64)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Column {
            id: column
            objectName: "loginColumn"
            width: Math.max(0, Math.min(300, scroller.width - 32))
            x: (scroller.width - width) / 2
            y: Math.max(32, (scroller.height - implicitHeight) / 2)
            opacity: 0
            transform: Translate { id: rise; y: 16 }

            Image {
                objectName: "loginLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/Tolven/assets/images/logo.png"
                width: 50
                height: 50
                sourceSize.width: 100
                sourceSize.height: 100
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
            Item { width: 1; height: 10 }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Tolven" // the product name, as written
                color: "white"
                font.pixelSize: 24
                font.weight: Font.Medium
            }
            Item { width: 1; height: 6 }
            Label {
                objectName: "sloganLabel"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: I18n.t("Open  the  Pandora's  magic  box.")
                color: "#C7D2FE"
                font.pixelSize: 14
            }
            Item { width: 1; height: 60 }

            // Sign-in form.
            Column {
                id: loginView
                objectName: "loginView"
                width: parent.width
                spacing: 16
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
                    width: parent.width
                    enabled: !(authService && authService.busy)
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
                spacing: 16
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
                spacing: 16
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
                    spacing: 6

                    CheckBox {
                        id: termsBox
                        objectName: "termsCheckBox"
                        padding: 0
                        Material.theme: Material.Dark
                        Material.accent: "#8B9CFF"
                        checked: page.agreedToTerms
                        onToggled: page.agreedToTerms = checked
                    }
                    Column {
                        width: parent.width - termsBox.width - parent.spacing
                        anchors.verticalCenter: termsBox.verticalCenter
                        spacing: 4

                        Label {
                            objectName: "termsText"
                            width: parent.width
                            wrapMode: Text.Wrap
                            font.pixelSize: 10
                            color: "#C7D2FE"
                            text: I18n.t("Creating an account means you’re okay with our Terms of Service, Privacy Policy, and our default Notification Settings.")
                        }
                        Row {
                            spacing: 16
                            Label {
                                objectName: "termsLink"
                                text: I18n.t("Terms of Service")
                                color: "white"
                                font.pixelSize: 11
                                font.underline: true
                                MouseArea {
                                    anchors.fill: parent
                                    anchors.margins: -4
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: AppSettings.launchUrl(AppSettings.termsUrl)
                                }
                            }
                            Label {
                                objectName: "privacyLink"
                                text: I18n.t("Privacy Policy")
                                color: "white"
                                font.pixelSize: 11
                                font.underline: true
                                MouseArea {
                                    anchors.fill: parent
                                    anchors.margins: -4
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: AppSettings.launchUrl(AppSettings.privacyUrl)
                                }
                            }
                        }
                    }
                }

                GradientButton {
                    objectName: "registerButton"
                    width: parent.width
                    enabled: !(authService && authService.busy)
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
