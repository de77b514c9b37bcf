import QtQuick
import QtTest
import widgets

// Gradient-filled text and rounded pictures, drawn alike by every backend (here the
// software one, which draws no shader effects).
Rectangle {
    id: root
    width: 300
    height: 200
    color: "white"

    // An 8 × 8 red PNG.
    readonly property string red: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAEklEQVR4nGP4z8CAFWEXHbQSACj/P8Fu7N9hAAAAAElFTkSuQmCC"

    Component {
        id: paintComponent
        GradientPaint {
            text: "  ████████"
            font.pixelSize: 30
            font.family: "DejaVu Sans"
            startColor: "#ff0000"
            endColor: "#0000ff"
        }
    }
    Component {
        id: imageComponent
        RoundedImage {
            x: 10
            y: 10
            width: 40
            height: 40
            radius: 10
        }
    }

    TestCase {
        name: "PaintedEffects"
        when: windowShown

        function near(actual, expected, what) {
            verify(Math.abs(actual.r - expected.r) < 0.08 && Math.abs(actual.g - expected.g) < 0.08
                   && Math.abs(actual.b - expected.b) < 0.08, what + ": " + actual + " vs " + expected)
        }

        function test_gradient_follows_the_shape_and_its_span_data() {
            return [
                // gradientStart, gradientEnd: the colour at a point is where it lies between them.
                { tag: "own width", start: undefined, end: undefined },
                { tag: "right half of a shared span", start: -1, end: 1 },
                { tag: "left half of a shared span", start: 0, end: 2 },
            ]
        }
        function test_gradient_follows_the_shape_and_its_span(data) {
            const item = createTemporaryObject(paintComponent, root)
            verify(item.implicitWidth > 100 && item.implicitHeight > 20)
            item.width = item.implicitWidth
            item.height = item.implicitHeight
            const w = item.width
            if (data.start !== undefined) {
                item.gradientStart = data.start * w
                item.gradientEnd = data.end * w
            }
            const from = data.start === undefined ? 0 : data.start * w
            const to = data.end === undefined ? w : data.end * w
            waitForRendering(item)
            const image = grabImage(root)
            const y = Math.round(item.height / 2)
            // The leading spaces stay clear.
            near(image.pixel(2, y), Qt.rgba(1, 1, 1, 1), "background")
            for (const x of [Math.round(w * 0.4), Math.round(w * 0.6), Math.round(w * 0.9)]) {
                const t = (x - from) / (to - from)
                near(image.pixel(x, y), Qt.rgba(1 - t, 0, t, 1), "at " + x)
            }
        }

        function test_rounded_corners_data() {
            return [
                { tag: "all corners", squareBottom: false, bottomCorner: "white" },
                { tag: "square bottom", squareBottom: true, bottomCorner: "red" },
            ]
        }
        function test_rounded_corners(data) {
            const item = createTemporaryObject(imageComponent, root, { squareBottom: data.squareBottom })
            item.source = root.red
            tryCompare(item, "status", RoundedImage.Ready)
            compare(Qt.size(item.implicitWidth, item.implicitHeight), Qt.size(8, 8))
            waitForRendering(item)
            const image = grabImage(root)
            near(image.pixel(10, 10), Qt.color("white"), "top left corner")
            near(image.pixel(49, 10), Qt.color("white"), "top right corner")
            near(image.pixel(30, 10), Qt.color("red"), "top edge")
            near(image.pixel(30, 30), Qt.color("red"), "middle")
            near(image.pixel(10, 49), Qt.color(data.bottomCorner), "bottom left corner")
        }

        function test_only_pictures_at_hand_are_read() {
            const item = createTemporaryObject(imageComponent, root)
            item.source = "https://example.com/picture.png"
            compare(item.status, RoundedImage.Error)
            item.source = root.red
            tryCompare(item, "status", RoundedImage.Ready)
            item.source = ""
            compare(item.status, RoundedImage.Null)
            compare(item.implicitWidth, 0)
        }
    }
}
