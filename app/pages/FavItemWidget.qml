import QtQuick
import QtQuick.Controls
import services
import widgets

// One favourite: tag and text (two lines at most) with a thumbnail when it has a picture;
// below, where it came from and when. The row's tap is the page's to handle (`tapped`).
Rectangle {
    id: row

    // The favourite's fields (the favourites list's roles).
    required property string tag
    required property string content
    required property bool hasImg
    required property string img
    required property string from
    required property double time
    signal tapped()

    implicitHeight: upper.height + lower.height + 3 * Theme.space6
    radius: Theme.radiusM
    color: Theme.surface

    Item {
        id: upper
        x: Theme.space6
        y: Theme.space6
        width: parent.width - 2 * Theme.space6
        height: Math.max(texts.implicitHeight, row.hasImg ? Theme.favoriteThumb : 0)

        Column {
            id: texts
            width: parent.width - (row.hasImg ? Theme.favoriteThumb + Theme.space6 : 0)
            spacing: Theme.space2
            Label {
                objectName: "favTag"
                width: parent.width
                elide: Text.ElideRight
                text: row.tag
                font.pixelSize: Theme.fontSmall
                font.weight: Font.Medium
                color: Theme.detailIcon
            }
            Label {
                objectName: "favContent"
                width: parent.width
                text: row.content
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: Theme.fontBody
                color: Theme.detailIcon
            }
        }

        CachedImage {
            objectName: "favThumb"
            visible: row.hasImg
            anchors.right: parent.right
            width: Theme.favoriteThumb
            height: Theme.favoriteThumb
            url: row.hasImg ? row.img : ""
            fillMode: Image.PreserveAspectCrop
        }
    }

    Item {
        id: lower
        x: Theme.space6
        anchors.top: upper.bottom
        anchors.topMargin: Theme.space6
        width: parent.width - 2 * Theme.space6
        height: Math.max(Theme.favoriteIcon, fromLabel.implicitHeight)

        Image {
            id: messageIcon
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.favoriteIcon
            height: Theme.favoriteIcon
            source: Theme.messageImage
            sourceSize.width: width * 2
            sourceSize.height: height * 2
        }
        Label {
            id: fromLabel
            objectName: "favFrom"
            anchors.left: messageIcon.right
            anchors.leftMargin: Theme.space3
            anchors.right: timeBox.left
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: row.from
            font.pixelSize: Theme.fontSmall
            color: Theme.favoriteFrom
        }
        Item {
            id: timeBox
            anchors.right: parent.right
            width: Math.max(Theme.favoriteTimeBox, timeLabel.implicitWidth)
            height: parent.height
            Label {
                id: timeLabel
                objectName: "favTime"
                anchors.centerIn: parent
                text: Helpers.formatTimestamp(row.time)
                font.pixelSize: Theme.fontSmall
                color: Theme.favoriteFrom
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.tapped()
    }
}
