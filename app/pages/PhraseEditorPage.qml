import QtQuick
import QtQuick.Controls
import services
import ai_service
import widgets
import pages

// The phrase panel: one section per phrase entry of the window's configuration, its
// keywords as chips; a tap inserts the chip's phrase into the window's input. Each item
// fades and slides in from the left, 50 ms after the one before it.
// A chip's face is made by its Loader outside this file's creation context, so the components
// stay unbound (Qt 6.4 refuses bound ones there) and the lines marked below reach ids the
// linter cannot follow.
ListView {
    id: page

    property SingleChatWindow window: null

    function onTap(keyword) { pageState.onTap(keyword) }

    clip: true
    topMargin: Theme.space6
    bottomMargin: Theme.space6
    leftMargin: Theme.space6
    rightMargin: Theme.space6
    spacing: Theme.space6
    model: pageState.items

    PhraseEditorPageState {
        id: pageState
        window: page.window
    }

    // _buildItem: a phrase entry's section, or nothing for other types.
    delegate: Item {
        id: item
        required property int index
        required property bool isPhrase
        required property bool hasTitle
        required property string title
        required property var chips

        objectName: "phraseItem"
        width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
        height: isPhrase ? section.height : 0
        opacity: entrance.value
        transform: Translate { x: -Theme.phraseEntranceShift * (1 - entrance.value) }

        AnimationController {
            id: entrance
            objectName: "entrance"
            duration: Theme.phraseEntranceMs
            Component.onCompleted: forwardAfter(Theme.phraseEntranceStepMs * item.index)
        }

        ConfigListCellContainer {
            id: section
            objectName: "phraseSection"
            visible: item.isPhrase
            width: item.width
            title: item.hasTitle ? item.title : ""
            child: Flow {
                objectName: "phraseChips"
                padding: Theme.space2
                Repeater {
                    model: item.chips
                    delegate: Item {
                        id: chip
                        required property var modelData
                        readonly property bool isImage: modelData.isImage
                        objectName: isImage ? "imageChip" : "textChip"
                        width: face.width + 2 * Theme.space2
                        height: face.height + 2 * Theme.space2
                        Loader {
                            id: face
                            x: Theme.space2
                            y: Theme.space2
                            property var keyword: chip.modelData
                            property real maxWidth: section.width - 2 * Theme.space2 - 2 * Theme.space2 // qmllint disable unqualified
                            sourceComponent: chip.isImage ? iconCell : textCell // qmllint disable unqualified
                        }
                        TapHandler {
                            onTapped: page.onTap(chip.modelData.keyword) // qmllint disable unqualified
                        }
                    }
                }
            }
        }
    }

    // _buildTextCell: the name on a light grey tile.
    Component {
        id: textCell
        Rectangle {
            id: textFace
            // The keyword object and the room on a line come from the chip's Loader; the linter
            // sees an Item there, and Qt 6.4 has no category to quiet for just that finding.
            readonly property var keyword: parent ? parent.keyword : ({}) // qmllint disable
            width: Math.min(label.implicitWidth, parent ? parent.maxWidth : 0) // qmllint disable
            height: label.implicitHeight
            radius: Theme.phraseChipRadius
            color: Theme.phraseChip
            Label {
                id: label
                objectName: "chipLabel"
                width: parent.width
                leftPadding: Theme.space5
                rightPadding: Theme.space5
                topPadding: Theme.space3
                bottomPadding: Theme.space3
                text: textFace.keyword.keywordName
                font.pixelSize: Theme.fontLabel
                color: Theme.text
                elide: Text.ElideRight
            }
        }
    }

    // _buildIconCell: the picture (through the image cache) under a shaded strip with the
    // name in two lines at most; no placeholder and no error picture.
    Component {
        id: iconCell
        Rectangle {
            id: iconFace
            readonly property var keyword: parent ? parent.keyword : ({}) // qmllint disable
            width: Theme.phraseImageSize
            height: Theme.phraseImageSize
            radius: Theme.phraseChipRadius
            color: Theme.phraseChip

            CachedImageSource {
                id: picture
                objectName: "chipPicture"
                url: iconFace.keyword.icon
            }
            RoundedImage {
                anchors.fill: parent
                source: picture.source
                fillMode: Image.PreserveAspectCrop
                radius: iconFace.radius
            }
            // The shaded strip keeps the chip's lower corners: a rounded box reaching a radius
            // above the strip, cut at its top edge.
            Item {
                id: strip
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: name.height + Theme.space5 + Theme.space2
                clip: true
                Rectangle {
                    y: -radius
                    width: parent.width
                    height: parent.height + radius
                    radius: iconFace.radius
                    gradient: Gradient {
                        GradientStop { position: iconFace.radius / (iconFace.radius + strip.height); color: Theme.phraseShadeTop }
                        GradientStop { position: 1; color: Theme.phraseShadeBottom }
                    }
                }
                Label {
                    id: name
                    objectName: "chipLabel"
                    x: Theme.space2
                    y: Theme.space5
                    width: parent.width - 2 * Theme.space2
                    text: iconFace.keyword.keywordName
                    font.pixelSize: Theme.fontCaption
                    color: Theme.textOnDark
                    // Cut off after the second line, without an ellipsis.
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                }
            }
        }
    }
}
