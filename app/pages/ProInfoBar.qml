import QtQuick
import QtQuick.Layouts
import services
import widgets
import pages

// The plan banner: award, title, mirrored award, and the tag pill under them. Entry form (the
// settings panel): white title over the plan picture; page form (the plan page): gradient
// title. Reads proInfo once, when it is made.
Item {
    id: bar

    required property AppCoreService appService
    required property bool isEntry

    implicitWidth: content.implicitWidth + 2 * Theme.space8
    implicitHeight: content.implicitHeight + 2 * Theme.space6

    ProInfoBarState {
        id: state
        appService: bar.appService
        isEntry: bar.isEntry
    }

    Rectangle {
        objectName: "proEntryBackground"
        anchors.fill: parent
        visible: bar.isEntry
        radius: Theme.radiusXxl
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.proEntryStart }
            GradientStop { position: 1; color: Theme.proEntryEnd }
        }
        Image {
            anchors.fill: parent
            source: Theme.proBackgroundImage
            fillMode: Image.PreserveAspectCrop
            // The picture's own rounded corners match the box.
        }
    }

    ColumnLayout {
        id: content
        anchors.centerIn: parent
        spacing: bar.isEntry ? Theme.space1 : Theme.space1 + Theme.proPageTagShift

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: Theme.space3
            Image {
                objectName: "awardLeft"
                source: bar.isEntry ? Theme.awardGrayImage : Theme.awardImage
                Layout.preferredWidth: Theme.awardWidth
                Layout.preferredHeight: Theme.awardHeight
                sourceSize.width: Math.ceil(Theme.awardWidth * 2)
                sourceSize.height: Math.ceil(Theme.awardHeight * 2)
            }
            Item {
                Layout.preferredWidth: titleText.implicitWidth
                Layout.preferredHeight: titleText.implicitHeight
                Text {
                    id: titleText
                    objectName: "proTitle"
                    anchors.fill: parent
                    text: state.title
                    font.pixelSize: Theme.fontDisplay
                    font.weight: Font.ExtraBold
                    lineHeight: Theme.proTitleLineHeight
                    verticalAlignment: Text.AlignVCenter
                    color: bar.isEntry ? Theme.textOnDark : Theme.gradientStart
                    // The page form shows the same text in a gradient below.
                    visible: bar.isEntry
                }
                GradientPaint {
                    objectName: "proTitleGradient"
                    anchors.fill: titleText
                    visible: !bar.isEntry
                    text: titleText.text
                    font: titleText.font
                    startColor: Theme.gradientStart
                    endColor: Theme.gradientEnd
                }
            }
            Image {
                objectName: "awardRight"
                source: bar.isEntry ? Theme.awardGrayImage : Theme.awardImage
                Layout.preferredWidth: Theme.awardWidth
                Layout.preferredHeight: Theme.awardHeight
                sourceSize.width: Math.ceil(Theme.awardWidth * 2)
                sourceSize.height: Math.ceil(Theme.awardHeight * 2)
                mirror: true
            }
        }

        Rectangle {
            objectName: "proTagPill"
            Layout.alignment: Qt.AlignHCenter
            visible: state.tag.length > 0
            implicitWidth: tagText.implicitWidth + 2 * Theme.space5
            implicitHeight: tagText.implicitHeight + Theme.space3
            radius: height / 2
            color: bar.isEntry ? "transparent" : Theme.proPageTagPill
            border.width: bar.isEntry ? 1 : 0
            border.color: Theme.proEntryTagBorder
            Text {
                id: tagText
                objectName: "proTag"
                anchors.centerIn: parent
                text: state.tag
                font.pixelSize: Theme.fontSmall
                color: bar.isEntry ? Theme.proEntryTag : Theme.danger
            }
        }
    }
}
