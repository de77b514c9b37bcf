.pragma library
// Reaching the rows of the settings panel from its Qt Quick tests (offscreen and on the stack).

// The shown items of that object name under the panel's contents.
function rows(page, name) {
    const out = []
    const walk = i => {
        if (i.objectName === name && i.visible)
            out.push(i)
        const kids = i.children || []
        for (let k = 0; k < kids.length; ++k)
            walk(kids[k])
    }
    walk(page.contentItem)
    return out
}

// Scrolls the panel's body so that the item is on screen; true when it moved (the caller
// then waits for the rendering before tapping).
function scrollTo(page, it) {
    const body = rows(page, "settingBody")[0]
    if (!body || it === body || !body.contentItem.mapFromItem)
        return false
    const at = it.mapToItem(body.contentItem, 0, 0)
    if (at.y < 0 || at.y >= body.contentHeight)
        return false
    body.contentY = Math.max(0, Math.min(at.y - 40, body.contentHeight - body.height))
    return true
}
