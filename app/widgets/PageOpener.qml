import QtQuick
import QtQuick.Controls // qmllint disable unused-imports

// Opens a page above `from`: pushed on the StackView that shows `from` when there is one,
// else in a PageWindow over the whole window. Returns the page.
QtObject {
    id: opener

    property Item from
    readonly property Component window: Component { PageWindow {} }

    function open(component, properties) {
        const stack = from ? from.StackView.view : null
        if (stack)
            return stack.push(component, properties)
        const overlay = from ? from.Overlay.overlay : null
        if (!overlay)
            return null
        const shown = window.createObject(overlay, { pageComponent: component, pageProperties: properties })
        shown.open()
        return shown.page
    }
}
