import QtQuick
import QtQuick.Shapes

// The toast's icon, drawn here so the three kinds share one style on every system: a disc of
// the kind's colour with a dark stroke (a tick, a cross, or an "i").
Item {
    id: icon
    // "success", "error" or "info".
    property string kind: "info"

    readonly property color discColor: kind === "error" ? Theme.toastError
                                     : (kind === "success" ? Theme.toastSuccess : Theme.toastInfo)
    readonly property string glyph: kind === "error" ? "M 8.5 8.5 L 15.5 15.5 M 15.5 8.5 L 8.5 15.5"
                                  : (kind === "success" ? "M 7 12.5 L 10.5 16 L 17 8.5"
                                                        : "M 12 11 L 12 17 M 12 7.4 L 12 7.6")

    implicitWidth: Theme.toastIconSize
    implicitHeight: Theme.toastIconSize

    Shape {
        // Drawn on a 24 x 24 grid and scaled to the icon's size.
        width: 24
        height: 24
        scale: Math.min(icon.width, icon.height) / 24
        transformOrigin: Item.TopLeft
        // Smooth edges without a multisampled window.
        layer.enabled: true
        layer.samples: 4
        layer.smooth: true

        ShapePath {
            strokeColor: "transparent"
            fillColor: icon.discColor
            PathAngleArc { centerX: 12; centerY: 12; radiusX: 12; radiusY: 12; startAngle: 0; sweepAngle: 360 }
        }
        ShapePath {
            strokeColor: Theme.overlayCard
            strokeWidth: 2.4
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.glyph }
        }
    }
}
