// The tab pages are made by Loaders outside this file's creation context, so its components stay
// unbound and the linter cannot follow ids out of them (the lines marked below).
import QtQuick
import QtQuick.Layouts
import services
import ai_service
import widgets
import pages

// The panel at the right of the current chat window: "Editor" (the phrase entries, when the
// configuration has any: the phrase panel) and "Chat Config" (the configuration editor). Both
// pages are kept while the panel lives.
Rectangle {
    id: panel
    objectName: "rightSidePage"

    property SingleChatWindow window: null
    readonly property SingleChatControllerInterface controller: window ? window.controller : null
    // Worked out once, when the panel is made for its window.
    property var tabKeys: []
    property int selectedTab: 0

    implicitWidth: Theme.rightSideWidth
    color: Theme.surface

    onWindowChanged: {
        tabKeys = window && window.controller.config.heplerCount > 0 ? ["Editor", "Config"] : ["Config"]
        selectedTab = 0
    }

    // An editable text (the chat input, a phrase field) holds the focus: the configuration
    // editor then leaves it there.
    function inputHasFocus() {
        const item = panel.Window.activeFocusItem
        // Any item may hold the focus; only text items have readOnly.
        return item !== null && item.readOnly === false // qmllint disable type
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

        AppBarContainer {
            objectName: "rightSideTitleBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.headerBarHeight
            child: Row {
                anchors.leftMargin: Theme.space2
                height: Theme.headerBarHeight
                Repeater {
                    model: panel.tabKeys
                    delegate: AppBarTabButton {
                        required property string modelData
                        required property int index
                        objectName: "tab_" + modelData
                        title: panel.tabTitle(modelData) // qmllint disable unqualified
                        isSelected: panel.selectedTab === index // qmllint disable unqualified
                        onTapped: panel.selectedTab = index // qmllint disable unqualified
                    }
                }
            }
        }

        StackLayout {
            objectName: "panelPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: panel.selectedTab
            Repeater {
                model: panel.tabKeys
                delegate: Loader {
                    required property string modelData
                    required property int index
                    // Read by the page it holds.
                    readonly property bool shown: panel.selectedTab === index // qmllint disable unqualified
                    objectName: "panelPage_" + modelData
                    sourceComponent: modelData === "Editor" ? phraseEditor : configEditor // qmllint disable unqualified
                }
            }
        }
    }

    Component {
        id: phraseEditor
        PhraseEditorPage {
            objectName: "phraseEditorPage"
            window: panel.window // qmllint disable unqualified
        }
    }

    Component {
        id: configEditor
        EditConfigPage {
            controller: panel.controller // qmllint disable unqualified
            otherInputHasFocus: panel.inputHasFocus() // qmllint disable unqualified
            // The Loader that holds it.
            shown: parent !== null && parent.shown === true // qmllint disable
        }
    }
}
