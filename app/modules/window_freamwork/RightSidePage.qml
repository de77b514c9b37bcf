import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import services
import ai_service
import widgets
import window_freamwork

// The panel at the right of the current chat window: "Editor" (the phrase entries, when the
// configuration has any) and "Chat Config". Both pages are kept while the panel lives.
Rectangle {
    id: panel
    objectName: "rightSidePage"

    property SingleChatWindow window: null
    readonly property SingleChatControllerInterface controller: window ? window.controller : null
    // Worked out once, when the panel is made for its window.
    property var tabKeys: []
    property int selectedTab: 0

    implicitWidth: Theme.rightSideWidth
    color: Theme.panel

    onWindowChanged: {
        tabKeys = window && window.controller.config.hepler.length > 0 ? ["Editor", "Config"] : ["Config"]
        selectedTab = 0
    }

    function tabTitle(key) {
        return key === "Editor" ? I18n.t("Editor") : I18n.t("Chat Config")
    }

    Rectangle {
        width: 1
        height: parent.height
        color: Theme.divider
        z: 1
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 1
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.headerBarHeight
            color: Theme.panel
            Row {
                anchors.left: parent.left
                anchors.leftMargin: Theme.gapSmall
                height: parent.height
                Repeater {
                    model: panel.tabKeys
                    delegate: AppBarTabButton {
                        required property string modelData
                        required property int index
                        objectName: "tab_" + modelData
                        title: panel.tabTitle(modelData)
                        isSelected: panel.selectedTab === index
                        onTapped: panel.selectedTab = index
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.divider
            }
        }

        StackLayout {
            objectName: "panelPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: panel.selectedTab
            Repeater {
                model: panel.tabKeys
                delegate: PanelPlaceholder {
                    required property string modelData
                    objectName: modelData === "Editor" ? "phraseEditorPage" : "editConfigPage"
                    title: panel.tabTitle(modelData)
                }
            }
        }
    }

    // Stands in for the phrase panel and the configuration editor until those pages come.
    component PanelPlaceholder: Item {
        property string title
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Theme.gapLarge
            spacing: Theme.gapMedium
            Label {
                text: title
                font.bold: true
                font.pixelSize: Theme.fontLarge
                color: Theme.textPrimary
            }
            TextField {
                objectName: "placeholderField"
                Layout.fillWidth: true
            }
            Item { Layout.fillHeight: true }
        }
    }
}
