import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import services
import ai_service
import widgets
import pages

// The settings panel's body: the plan banner and the sections, in one scrolling list.
Flickable {
    id: body
    objectName: "settingBody"

    // What the panel gives it; what it asks of the panel goes back as signals.
    required property AuthService auth
    required property AppCoreService core
    required property copywriting copy
    required property FavoriteController favoriteController
    // Invite-code rows ({code, used}); null until the panel's first reading has ended.
    required property var inviteCodes

    signal proPlanRequested()
    signal favoritePageRequested()
    signal deletionRequested()
    signal backRequested()

    contentHeight: list.implicitHeight + 2 * Theme.space6
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: list
        x: Theme.space6
        width: body.width - 2 * Theme.space6
        spacing: Theme.space8

        // The plan banner; a tap turns the card over to the plan page.
        ProInfoBar {
            objectName: "settingProBar"
            Layout.fillWidth: true
            appService: body.core
            isEntry: true
            Text {
                anchors.right: parent.right
                anchors.rightMargin: Theme.space7
                anchors.verticalCenter: parent.verticalCenter
                text: "\u276F"
                font.pixelSize: Theme.fontLarge
                color: Theme.textOnDark
            }
            MouseArea {
                objectName: "settingProBarTap"
                anchors.fill: parent
                onClicked: body.proPlanRequested()
            }
        }

        SettingListCellContainer {
            objectName: "coinSection"
            title: "Coin Balance"
            description: body.copy.coinBalanceDescription
            SettingListCell {
                objectName: "balanceRow"
                leading: Component { SettingIcon { symbol: "\u25CE" } }
                title: body.auth ? String(body.auth.balance) : ""
                trailing: body.auth && body.auth.canCheckIn ? checkInChip : null
                onTrailingClicked: body.auth.startCheckToGetCoin()
            }
            ResendVerificationEmail {
                visible: !!body.auth && !verified
                authService: body.auth
            }
        }
        Component {
            id: checkInChip
            SettingChip {
                objectName: "checkInChip"
                text: I18n.t("Check In")
            }
        }

        SettingListCellContainer {
            objectName: "favoritesSection"
            title: "Favorites"
            SettingListCell {
                objectName: "favoritesRow"
                leading: Component { SettingIcon { symbol: "\u2605" } }
                title: I18n.t("My Favorites")
                subtitle: body.favoriteController ? String(body.favoriteController.count) : "0"
                trailing: arrow
                tapAction: function () { body.favoritePageRequested() }
            }
        }

        SettingListCellContainer {
            objectName: "inviteSection"
            title: "Invite Code"
            description: body.copy.inviteCodeDescription
            SettingListCell {
                objectName: "inviteSpinnerRow"
                visible: body.inviteCodes === null
                leading: Component {
                    BusyIndicator { objectName: "inviteSpinner"; running: true; width: 20; height: 20; padding: 0 }
                }
            }
            SettingListCell {
                objectName: "noInviteCodeRow"
                visible: Array.isArray(body.inviteCodes) && body.inviteCodes.length === 0
                subtitle: I18n.t("No Invite Code")
                expandSubtitle: true
            }
            Repeater {
                model: Array.isArray(body.inviteCodes) ? body.inviteCodes : []
                delegate: SettingListCell {
                    objectName: "inviteCodeRow"
                    required property var modelData
                    readonly property bool used: modelData.used === true
                    width: parent ? parent.width : 0
                    leading: Component { SettingIcon { symbol: "\u2714" } }
                    title: String(modelData.code)
                    strikeThrough: used
                    subtitle: used ? I18n.t("Used") : ""
                    trailing: used ? null : copyChip
                    onTrailingClicked: {
                        if (AppSettings.copyText(String(modelData.code)))
                            Services.toast.showSuccess(I18n.t("Copied"))
                    }
                    Component {
                        id: copyChip
                        SettingChip {
                            objectName: "copyChip"
                            text: I18n.t("Copy")
                        }
                    }
                }
            }
        }

        SettingListCellContainer {
            objectName: "supportSection"
            title: "Support"
            description: body.copy.supportDescription
            SettingListCell {
                objectName: "shareRow"
                leading: Component { SettingIcon { symbol: "\u2934" } }
                title: I18n.t("Share To Your Friends")
                subtitle: AppSettings.siteHost
                trailing: arrow
                tapAction: function () { AppSettings.shareText(I18n.t("Tolven App: ") + AppSettings.siteUrl) }
            }
            SettingListCell {
                objectName: "feedbackRow"
                leading: Component { SettingIcon { symbol: "\u2709" } }
                title: I18n.t("Feedback")
                subtitle: body.copy.hasFeedbackEmail ? body.copy.feedbackEmail : null
                trailing: arrow
                tapAction: function () {
                    if (body.copy.hasFeedbackEmail)
                        AppSettings.openMail(body.copy.feedbackEmail)
                }
            }
            SettingListCell {
                objectName: "termsRow"
                leading: Component { SettingIcon { symbol: "\u2263" } }
                title: I18n.t("Terms of Service")
                trailing: arrow
                tapAction: function () { AppSettings.launchUrl(AppSettings.termsUrl) }
            }
            SettingListCell {
                objectName: "privacyRow"
                leading: Component { SettingIcon { symbol: "\u25C8" } }
                title: I18n.t("Privacy Policy")
                trailing: arrow
                tapAction: function () { AppSettings.launchUrl(AppSettings.privacyUrl) }
            }
        }

        SettingListCellContainer {
            objectName: "dataSecuritySection"
            title: "Data Security"
            description: body.copy.dataSecurity
            SettingListCell {
                objectName: "deleteAccountRow"
                leading: Component { SettingIcon { symbol: "\u2298" } }
                title: I18n.t("Delete your account")
                subtitle: I18n.t("non-recoverable")
                trailing: arrow
                tapAction: function () { body.deletionRequested() }
            }
        }

        IsDebugWidegt {
            objectName: "debugGate"
            appService: body.core
            SettingListCellContainer {
                objectName: "debugSection"
                title: "Debugger"
                Button {
                    objectName: "eraseStorageButton"
                    text: I18n.t("Earse Storage")
                    flat: true
                    onClicked: body.core.eraseStorage()
                }
            }
        }

        SettingListCellContainer {
            objectName: "logoutSection"
            // 20 px after the section above.
            Layout.topMargin: Theme.space10 - list.spacing
            LogoutButton {
                authService: body.auth
                onBack: body.backRequested()
            }
        }

        VersionAndBuildNumber {
            Layout.fillWidth: true
            Layout.topMargin: Theme.space5 - list.spacing
            Layout.bottomMargin: Theme.space5
            appService: body.core
        }
    }

    Component {
        id: arrow
        Text { text: "\u203A"; font.pixelSize: Theme.fontHeading; color: Theme.cellMuted }
    }
}
