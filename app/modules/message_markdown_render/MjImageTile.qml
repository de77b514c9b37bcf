pragma ComponentBehavior: Bound

import QtQuick
import services
import ai_service
import widgets
import message_markdown_render

// An image job's result: the picture at the job's aspect ratio and, for four images, a
// two-by-two grid over it whose cells carry "Optimization" (upscale) and "Change" (variation)
// once the job is at 100. A tap outside the buttons opens the whole picture.
Item {
    id: root

    required property string description
    required property string url
    // The whole message text (the progress is read from it) and its image addresses.
    required property string messageText
    property string imgUrls: ""
    property var favorite: ({})
    property real maxWidth: Theme.blockMaxWidth
    signal previewRequested(string url, var favorite)

    readonly property var info: MjReply.parseImageDescription(description)
    readonly property string progress: MjReply.splitProcess(messageText)
    readonly property bool showsGrid: info.grid
    readonly property bool finished: progress === "100"

    implicitWidth: maxWidth
    implicitHeight: maxWidth / info.aspectRatio

    function doSome(operation, n) {
        MessageViewSupport.doSome(root.description, operation, n, root.imgUrls)
    }

    ImageDownloadAndShowWidget {
        id: tile
        objectName: "mjPicture"
        anchors.fill: parent
        url: root.url
        favorite: root.favorite
        enabled: !root.showsGrid
        onPreviewRequested: (url, favorite) => root.previewRequested(url, favorite)
    }

    Grid {
        objectName: "mjGrid"
        anchors.fill: parent
        visible: root.showsGrid
        columns: 2

        Repeater {
            model: root.showsGrid ? 4 : 0

            Item {
                id: cell
                required property int index
                readonly property int n: index + 1
                objectName: "mjCell" + n
                width: root.width / 2
                height: root.height / 2

                TapHandler {
                    // The grid answers taps outside its buttons with the whole picture.
                    onTapped: root.previewRequested(root.url, root.favorite)
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: Theme.space3
                    spacing: Theme.space3
                    visible: root.finished

                    MjImageButton {
                        objectName: "upSample" + cell.n
                        visible: root.finished
                        title: I18n.t("Optimization")
                        onTapped: root.doSome("u", cell.n)
                    }
                    MjImageButton {
                        objectName: "change" + cell.n
                        visible: root.finished
                        title: I18n.t("Change")
                        onTapped: root.doSome("v", cell.n)
                    }
                }
            }
        }
    }
}
