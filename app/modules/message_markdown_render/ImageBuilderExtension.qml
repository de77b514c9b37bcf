import QtQuick
import widgets

// The image blocks of a message: an image job's "MjImage" result becomes the result tile;
// other pictures show by the kind of their address (web pictures with the fixed User-Agent,
// "data" pictures, the program's own pictures); any other address shows a placeholder and
// reads nothing; an empty address builds nothing.
Item {
    id: root

    required property var model
    property string messageText: ""
    property var favorite: ({})
    property string imgUrls: ""
    property real maxWidth: Theme.blockMaxWidth
    signal previewRequested(string url, var favorite)

    readonly property string destination: model.destination
    readonly property string description: model.description
    readonly property string kind: model.imageKind
    readonly property bool isJob: description.startsWith("MjImage")

    implicitWidth: loader.item ? (loader.item as Item).implicitWidth : 0
    implicitHeight: loader.item ? (loader.item as Item).implicitHeight : 0
    width: implicitWidth
    height: implicitHeight

    Loader {
        id: loader
        sourceComponent: root.destination === "" ? null
            : root.isJob ? jobTile
            : root.kind === "network" || root.kind === "data" || root.kind === "resource" ? picture
            : root.kind === "refused" ? placeholder : null
    }

    // A Loader makes this: Qt 6.4's Loader refuses bound components, and the linter cannot
    // follow ids into unbound ones.
    // qmllint disable unqualified
    Component {
        id: jobTile
        MjImageTile {
            description: root.description
            url: root.destination
            messageText: root.messageText
            imgUrls: root.imgUrls
            favorite: root.favorite
            maxWidth: root.maxWidth
            onPreviewRequested: (url, favorite) => root.previewRequested(url, favorite)
        }
    }

    Component {
        id: picture
        Item {
            readonly property real fit: image.sourceSize.width > root.maxWidth ? root.maxWidth / image.sourceSize.width : 1
            readonly property bool ready: image.status === Image.Ready
            implicitWidth: ready ? image.sourceSize.width * fit : Theme.imagePlaceholderSize
            implicitHeight: ready ? image.sourceSize.height * fit : Theme.imagePlaceholderSize
            Image {
                id: image
                objectName: "markdownImage"
                anchors.fill: parent
                source: root.kind === "resource" ? root.model.imageUrl
                    : "image://webimage/" + encodeURIComponent(root.model.imageUrl)
                asynchronous: true
                fillMode: Image.PreserveAspectFit
            }
        }
    }

    Component {
        id: placeholder
        Rectangle {
            objectName: "refusedImage"
            implicitWidth: Theme.imagePlaceholderSize
            implicitHeight: Theme.imagePlaceholderSize
            radius: Theme.radiusS
            color: Theme.imagePlaceholder
            Image {
                anchors.centerIn: parent
                width: Theme.tileSpinner
                height: width
                source: Theme.imageFailedIcon
                sourceSize.width: width * 2
                sourceSize.height: height * 2
            }
        }
    }
    // qmllint enable unqualified
}
