import QtQuick
import QtQuick.Layouts
import services

// Shows its content only while the core service is in debug mode.
Item {
    id: gate

    required property AppCoreService appService
    default property alias child: holder.data

    readonly property bool shown: !!appService && appService.isDebugMode
    visible: shown
    Layout.fillWidth: true
    implicitHeight: shown && holder.children.length > 0 ? holder.children[0].implicitHeight : 0

    Item {
        id: holder
        width: parent.width
        onChildrenChanged: { for (let i = 0; i < children.length; ++i) { const c = children[i]; c.width = Qt.binding(() => holder.width) } }
    }
}
