import QtQuick
import services
import widgets

// "version(build)", centred.
Text {
    objectName: "versionLine"
    property AppCoreService appService: Services.core
    property string appVersion: appService ? appService.appVersion : ""
    property string buildNumber: appService ? appService.buildNumber : ""

    text: appVersion + "(" + buildNumber + ")"
    horizontalAlignment: Text.AlignHCenter
    font.pixelSize: Theme.fontSmall
    color: Theme.cellMuted
}
