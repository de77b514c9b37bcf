import QtQuick
import QtQuick.Controls
import services
import ai_service
import widgets

// One picture large, zoomable (wheel, pinch) and pannable, with the pills "Collect", "Save"
// and "Share" along the bottom. It closes nothing itself: the opener's area closes the
// dialog on a tap outside the pills (the close mark included).
Item {
    id: preview
    objectName: "photoPreView"

    property string url
    // The favourite "Collect" adds or removes, as handed in (its stored map).
    property var favorite: ({})

    property FavoriteController favoriteController: null
    // Read once when the preview opens; afterwards it follows the taps on "Collect".
    property bool isFavorite: false
    Component.onCompleted: {
        favoriteController = Services.favorites
        isFavorite = favoriteController && favorite ? favoriteController.checkFav(favorite.id || "") : false
    }

    readonly property alias picture: picture
    readonly property real zoom: picture.scale

    function collect() {
        if (!favoriteController)
            return
        if (isFavorite) {
            favoriteController.deleteFav(favorite)
            Services.toast.showSuccess(I18n.t("Removed from favorites"))
        } else {
            favoriteController.addFav2(favorite)
            Services.toast.showSuccess(I18n.t("Added to favorites"))
        }
        isFavorite = !isFavorite
    }

    // The picture's stage: phones would use the whole dialog, desktops keep 72 px free.
    Item {
        id: stage
        anchors.fill: parent
        anchors.margins: Helpers.isMobile ? 0 : Theme.previewMargin

        CachedImage {
            id: picture
            objectName: "previewPicture"
            width: stage.width
            height: stage.height
            url: preview.url
            fillMode: Image.PreserveAspectFit
            transformOrigin: Item.Center

            DragHandler {
                objectName: "panHandler"
                target: picture
            }
            PinchHandler {
                target: picture
                minimumScale: 0.5
                maximumScale: 8
            }
            WheelHandler {
                objectName: "zoomHandler"
                target: picture
                property: "scale"
                orientation: Qt.Vertical
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            }
        }
    }

    // A mark only: a tap on it closes the dialog through the opener's area like any other.
    Rectangle {
        objectName: "closeMark"
        width: Theme.previewClose
        height: Theme.previewClose
        radius: width / 2
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: Theme.space10
        color: Theme.previewCloseBadge
        PathIcon {
            anchors.centerIn: parent
            name: "close"
            size: 18
            color: Theme.textOnDark
        }
    }

    // One action pill: a white icon and a white label on a dark rounded pill.
    component RoundedText: Rectangle {
        id: pill
        property string label
        property string icon
        signal tapped()
        implicitWidth: pillRow.implicitWidth + 2 * Theme.space7
        implicitHeight: Theme.previewPillHeight
        radius: height / 2
        color: Theme.previewPill
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: Theme.space3
            PathIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: pill.icon
                size: 18
                color: Theme.textOnDark
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: pill.label
                font.pixelSize: Theme.fontBody
                color: Theme.textOnDark
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: pill.tapped()
        }
    }

    Row {
        objectName: "previewPills"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Helpers.isMobile ? 2 * Theme.space10 : Theme.space10
        spacing: Theme.space9

        RoundedText {
            objectName: "collectPill"
            label: I18n.t("Collect")
            icon: preview.isFavorite ? "starFilled" : "star"
            onTapped: preview.collect()
        }
        RoundedText {
            objectName: "savePill"
            label: I18n.t("Save")
            icon: "save"
            onTapped: Helpers.saveImage(preview.url)
        }
        RoundedText {
            objectName: "sharePill"
            visible: Qt.platform.os !== "windows"
            label: I18n.t("Share")
            icon: "share"
            onTapped: Helpers.share(preview.url)
        }
    }
}
