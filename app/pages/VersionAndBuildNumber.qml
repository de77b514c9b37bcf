import QtQuick
import Tolven

// "version(build)", centred.
Text {
    objectName: "versionLine"
    // The core service (anything with appVersion and buildNumber).
    property QtObject appService: Services.core

    text: appService ? appService.appVersion + "(" + appService.buildNumber + ")" : ""
    horizontalAlignment: Text.AlignHCenter
    font.pixelSize: Theme.cellSubtitleSize
    color: Theme.cellMuted
}
