import QtQuick
import widgets

// The background of a side-menu row: the selected gradient, the hovered fade, or white.
Rectangle {
    id: cell
    property bool isSelected: false
    property bool isHover: false
    default property alias content: holder.data

    radius: Theme.radiusM
    gradient: Gradient {
        orientation: cell.isSelected ? Gradient.Horizontal : Gradient.Vertical
        GradientStop {
            position: 0
            color: cell.isSelected ? Theme.selectedStart : Theme.surface
        }
        GradientStop {
            position: 1
            color: cell.isSelected ? Theme.selectedEnd : (cell.isHover ? Theme.cellHoverEnd : Theme.surface)
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
