pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import services
import widgets
import pages

// The plan page: the banner in its page form and the feature rows, scrolling together, over
// the fixed service row. The rows follow proInfo.
Item {
    id: page
    objectName: "proPage"

    property AppCoreService appService: Services.core

    ProPageModel {
        id: plan
        appService: page.appService
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.space6

        Flickable {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: column
                width: list.width
                spacing: Theme.space6

                ProInfoBar {
                    objectName: "proPageBar"
                    Layout.fillWidth: true
                    appService: page.appService
                    isEntry: false
                }

                // One grouped card: rounded at its top and bottom, hairlines between rows.
                Rectangle {
                    objectName: "proFeatureCard"
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.space6
                    Layout.rightMargin: Theme.space6
                    visible: plan.count > 0
                    implicitHeight: features.implicitHeight
                    radius: Theme.radiusL
                    color: Theme.surface
                    clip: true

                    Column {
                        id: features
                        width: parent.width
                        Repeater {
                            model: plan
                            delegate: Item {
                                id: featureRow
                                objectName: "proFeatureRow"
                                required property int index
                                required property string emojiIcon
                                required property string title
                                required property string description
                                width: features.width
                                implicitHeight: Math.max(rowContent.implicitHeight, Theme.emojiLarge) + 2 * Theme.space6

                                Rectangle {
                                    objectName: "proFeatureSeparator"
                                    visible: featureRow.index > 0
                                    x: Theme.space16
                                    width: parent.width - x
                                    height: 1
                                    color: Theme.cellLine
                                }
                                RowLayout {
                                    id: rowContent
                                    anchors.fill: parent
                                    anchors.margins: Theme.space6
                                    spacing: Theme.space5
                                    Text {
                                        text: Theme.emojiText(featureRow.emojiIcon)
                                        font.pixelSize: Theme.emojiLarge
                                        Layout.alignment: Qt.AlignVCenter
                                    }
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: Theme.space1
                                        Text {
                                            objectName: "proFeatureTitle"
                                            Layout.fillWidth: true
                                            text: featureRow.title
                                            wrapMode: Text.Wrap
                                            font.pixelSize: Theme.fontLarge
                                            color: Theme.textSecondary
                                        }
                                        Text {
                                            objectName: "proFeatureDescription"
                                            Layout.fillWidth: true
                                            text: featureRow.description
                                            wrapMode: Text.Wrap
                                            font.pixelSize: Theme.fontLabel
                                            color: Theme.textFaint
                                        }
                                    }
                                    Text {
                                        objectName: "proFeatureCheck"
                                        text: "\u2713"
                                        font.pixelSize: Theme.fontLabel
                                        color: Theme.textFaint
                                        Layout.alignment: Qt.AlignVCenter
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        // The service row: the picture in a gradient-bordered black square, title and text.
        RowLayout {
            objectName: "proServiceRow"
            visible: plan.hasService
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space6
            Layout.rightMargin: Theme.space6
            Layout.bottomMargin: Theme.space6
            spacing: Theme.space6

            Rectangle {
                Layout.preferredWidth: Theme.proServiceSize + Theme.space2
                Layout.preferredHeight: Theme.proServiceSize + Theme.space2
                radius: Theme.radiusL
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.gradientStart }
                    GradientStop { position: 1; color: Theme.gradientEnd }
                }
                Rectangle {
                    objectName: "proServiceSquare"
                    anchors.centerIn: parent
                    width: Theme.proServiceSize
                    height: Theme.proServiceSize
                    radius: Theme.radiusM
                    color: "black"
                    clip: true
                    Image {
                        objectName: "proServiceCode"
                        anchors.fill: parent
                        // Empty unless an http or https address: the square stays black.
                        source: plan.servicePicture
                        fillMode: Image.PreserveAspectFit
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.space1
                Text {
                    objectName: "proServiceTitle"
                    Layout.fillWidth: true
                    text: plan.service.title
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.fontHeading
                    font.bold: true
                    color: Theme.textStrong
                }
                Text {
                    objectName: "proServiceDescription"
                    Layout.fillWidth: true
                    text: plan.service.description
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.fontBody
                    color: Theme.textMuted
                }
            }
        }
    }
}
