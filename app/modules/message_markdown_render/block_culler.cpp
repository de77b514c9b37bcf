/*
 * Hides the far child items of a target by giving them opacity 0, judged against the target's
 * nearest Flickable ancestor. setTarget hooks the target's height and window changes to update.
 * update finds and watches that flickable's contentY and height, then compares each block's
 * vertical span with a band that reaches one flickable height past each edge of the view.
 */
#include "modules/message_markdown_render/block_culler.h"

#include <QQuickWindow>

namespace tolven {

void BlockCuller::setTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    // Cuts every connection from the old target to this object, so the old target stops calling
    // update.
    if (m_target)
        disconnect(m_target, nullptr, this, nullptr);
    m_target = target;
    if (target) {
        // A growing message, or one put into the list (its parent comes after it is made).
        connect(target, &QQuickItem::heightChanged, this, &BlockCuller::update);
        connect(target, &QQuickItem::windowChanged, this, &BlockCuller::update);
    }
    Q_EMIT targetChanged();
    update();
}

QQuickItem *BlockCuller::findFlickable() const
{
    // Climbs from the target's parent and matches by class name, so any Flickable subclass,
    // ListView included, is found.
    for (QQuickItem *item = m_target ? m_target->parentItem() : nullptr; item; item = item->parentItem())
        if (item->inherits("QQuickFlickable"))
            return item;
    return nullptr;
}

void BlockCuller::watchFlickable(QQuickItem *flickable)
{
    for (const auto &c : std::as_const(m_flickableConnections))
        disconnect(c);
    m_flickableConnections.clear();
    m_flickable = flickable;
    if (!flickable)
        return;
    // contentY is found through the meta-object and connected by method index, since the flickable
    // is known only as a QQuickItem; without that property only its height is watched.
    const int contentY = flickable->metaObject()->indexOfProperty("contentY");
    if (contentY >= 0) {
        const QMetaMethod notify = flickable->metaObject()->property(contentY).notifySignal();
        m_flickableConnections << connect(flickable, notify, this,
                                          metaObject()->method(metaObject()->indexOfMethod("update()")));
    }
    m_flickableConnections << connect(flickable, &QQuickItem::heightChanged, this, &BlockCuller::update);
}

void BlockCuller::update()
{
    if (!m_target)
        return;
    // Searches again only when no flickable is held (the QPointer clears when it is destroyed) or
    // when the target has moved out from under it.
    if (!m_flickable || !m_flickable->isAncestorOf(m_target)) {
        QQuickItem *flickable = findFlickable();
        if (flickable != m_flickable)
            watchFlickable(flickable);
    }
    const QList<QQuickItem *> blocks = m_target->childItems();
    // Example: a 3000-high message in an 800-high list is culled (3000 > 1600); a 1500-high one is
    // not, and any blocks it had hidden get opacity 1 back.
    const bool cull = m_flickable && m_target->height() > 2 * m_flickable->height();
    if (!cull && m_hidden == 0)
        return;
    // One screen above and below the visible part stays drawn, so fast scrolling shows no gap
    // before the next look.
    QRectF near;
    if (cull) {
        const qreal margin = m_flickable->height();
        near = m_flickable->mapRectToItem(
            m_target, QRectF(0, -margin, m_flickable->width(), m_flickable->height() + 2 * margin));
    }
    int hidden = 0;
    for (QQuickItem *block : blocks) {
        const bool shown =
            !cull || (block->y() + block->height() >= near.top() && block->y() <= near.bottom());
        block->setOpacity(shown ? 1.0 : 0.0);
        hidden += shown ? 0 : 1;
    }
    if (hidden != m_hidden) {
        m_hidden = hidden;
        Q_EMIT hiddenCountChanged();
    }
}

} // namespace tolven
