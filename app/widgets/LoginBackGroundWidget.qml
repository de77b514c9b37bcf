import QtQuick

// The sign-in background picture, scaled to cover the whole box (cropping what overflows),
// with `child` drawn in front of it. Until the picture has loaded, its own sky shows, so the
// first frame already has the launch page's colours.
Item {
    id: background
    objectName: "loginBackGroundWidget"
    default property alias child: content.data

    Rectangle {
        objectName: "loginBackGroundSky"
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.skyTop }
            GradientStop { position: 0.55; color: Theme.skyMiddle }
            GradientStop { position: 1; color: Theme.skyBottom }
        }
    }

    Image {
        objectName: "loginBackGroundImage"
        anchors.fill: parent
        // Held only while shown: the launch page keeps its hidden background under the
        // workspace, and the decoded picture is as large as the screen.
        source: background.visible ? Theme.loginBackgroundImage : ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
    }

    Item {
        id: content
        anchors.fill: parent
    }
}
