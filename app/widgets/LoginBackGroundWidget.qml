import QtQuick

// The sign-in background picture, scaled to cover the whole box (cropping what overflows),
// with `child` drawn in front of it.
Item {
    id: background
    objectName: "loginBackGroundWidget"
    default property alias child: content.data

    Image {
        objectName: "loginBackGroundImage"
        anchors.fill: parent
        source: "qrc:/Tolven/assets/images/bg_login.png"
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
    }

    Item {
        id: content
        anchors.fill: parent
    }
}
