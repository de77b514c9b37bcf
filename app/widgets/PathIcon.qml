import QtQuick
import QtQuick.Shapes

// One of our line icons, drawn as a path on a 24 × 24 grid and scaled to `size`; the colour
// comes from the caller (a tab's state, a dark pill), so one drawing serves every place.
Item {
    id: icon

    property string name
    property real size: 24
    property color color: Theme.detailIcon

    readonly property var drawings: ({
        // filled shapes
        "flame": { fill: true, path: "M12 1.5C13 6 18.5 8.5 18.5 14.5a6.5 6.5 0 0 1-13 0c0-3.2 1.7-5.3 3.3-6.6 0 2.2.8 3.6 2.2 4.2C10.8 8.7 11.2 5 12 1.5z" },
        "bolt": { fill: true, path: "M13.5 1.5L4 13.5h6.5l-1 9 9.5-12.5h-6.5l1-8.5z" },
        "starFilled": { fill: true, path: "M12 2.5l2.9 6 6.6.8-4.9 4.5 1.3 6.5L12 17l-5.9 3.3 1.3-6.5-4.9-4.5 6.6-.8z" },
        // stroked lines
        "rising": { fill: false, path: "M2.5 18l6.5-6.5 4 4 8.5-8.5M15.5 7h6v6" },
        "star": { fill: false, path: "M12 2.5l2.9 6 6.6.8-4.9 4.5 1.3 6.5L12 17l-5.9 3.3 1.3-6.5-4.9-4.5 6.6-.8z" },
        "save": { fill: false, path: "M12 3v11.5M6.5 9.5l5.5 5.5 5.5-5.5M4 20h16" },
        "copy": { fill: false, path: "M9 8.5h11v12.5H9zM5.5 15.5H4V3h11v1.5" },
        "share": { fill: false, path: "M12 15V3M7 7.5l5-4.5 5 4.5M5 11.5V21h14v-9.5" },
        "close": { fill: false, path: "M6 6l12 12M18 6L6 18" },
        "gallery": { fill: false, path: "M3 4.5h18v15H3zM3 16l5.5-5.5 4.5 4.5 3-3 5 5M15.5 8.5h.01" },
    })
    readonly property var drawing: drawings[name] || { fill: false, path: "" }

    implicitWidth: size
    implicitHeight: size

    Shape {
        width: 24
        height: 24
        scale: icon.size / 24
        transformOrigin: Item.TopLeft
        ShapePath {
            fillColor: icon.drawing.fill ? icon.color : "transparent"
            strokeColor: icon.drawing.fill ? "transparent" : icon.color
            strokeWidth: icon.drawing.fill ? 0 : 2
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.drawing.path }
        }
    }
}
