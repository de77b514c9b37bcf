import QtQuick

// A piece of a screen that its owner rebuilds alone: update() builds the content again from
// the builder stored when the wrapper was made (a later builder is not taken), and does
// nothing while the wrapper is not on screen. The builder reads what it shows from its owner
// when it runs. The content fills the wrapper.
Item {
    id: root

    property Component builder
    readonly property Item content: loader.item as Item
    // How often the content was built (the first build included).
    readonly property int builds: d.builds

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    function update() {
        if (!root.visible || root.Window.window === null || d.stored === null)
            return
        loader.sourceComponent = null
        loader.sourceComponent = d.stored
    }

    QtObject {
        id: d
        property Component stored: null
        property int builds: 0
    }

    Loader {
        id: loader
        anchors.fill: parent
        onLoaded: d.builds++
    }

    Component.onCompleted: {
        d.stored = root.builder
        loader.sourceComponent = d.stored
    }
}
