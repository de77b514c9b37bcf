import QtQuick
import services
import widgets
import pages

// The row "Email unverified" with its chip: "Resend", or "has been sent" for 60 s after the
// request has finished. Nothing at all while the user's record says the address is verified.
SettingListCell {
    id: row
    objectName: "resendRow"

    property AuthService authService: Services.auth
    property bool canResend: true

    readonly property bool verified: !!authService && authService.emailVerified

    visible: !verified
    title: I18n.t("Email unverified")

    function onTap() {
        if (!canResend || !authService)
            return // "has been sent" takes no taps
        canResend = false
        authService.startResendVerificationEmail().then(function () {
            if (wait)
                wait.start()
        })
    }

    ClockTimer {
        id: wait
        interval: 60000
        onTriggered: row.canResend = true
    }

    trailing: Component {
        SettingChip { objectName: "resendChip" }
    }
    onTrailingClicked: onTap()
    Binding {
        target: row.trailingItem as SettingChip
        property: "text"
        value: row.canResend ? I18n.t("Resend") : I18n.t("has been sent")
    }
    Binding {
        target: row.trailingItem as SettingChip
        property: "bordered"
        value: row.canResend
    }
}
