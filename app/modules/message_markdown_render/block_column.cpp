#include "block_column.h"

#include <QQuickWindow>

namespace tolven {

BlockColumn::BlockColumn(QQuickItem *parent) : QQuickItem(parent)
{
    // The list it lies in comes after it is made, and a window may show it only later.
    connect(this, &QQuickItem::parentChanged, this, &BlockColumn::placeChanged);
    connect(this, &QQuickItem::windowChanged, this, &BlockColumn::placeChanged);
}

void BlockColumn::lookAgain()
{
    // Only a column tall enough to hide blocks, or one hiding some, cares where the list is:
    // the many short ones (a code block's) would each be polished in every scrolled frame.
    if (m_near.list() && m_hidden.isEmpty() && !m_near.hidesFarParts(height()))
        return;
    polish();
}

BlockColumn::~BlockColumn()
{
    // The item's own destructor leaves its parent, after this part of it is gone.
    disconnect(this, nullptr, this, nullptr);
    for (const Watched &watched : std::as_const(m_watched))
        for (const auto &c : watched.connections)
            disconnect(c);
}

void BlockColumn::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    Q_EMIT spacingChanged();
    blockResized();
}

void BlockColumn::setShowAll(bool on)
{
    if (m_showAll == on)
        return;
    m_showAll = on;
    Q_EMIT showAllChanged();
    if (on)
        cullBlocks(); // at once: a selection is being made
    else
        polish();
}

void BlockColumn::setHoverBlocks(bool on)
{
    if (m_hoverBlocks == on)
        return;
    m_hoverBlocks = on;
    for (auto it = m_watched.cbegin(); it != m_watched.cend(); ++it)
        if (it->hovers)
            it.key()->setAcceptHoverEvents(on);
    Q_EMIT hoverBlocksChanged();
}

void BlockColumn::blockResized()
{
    if (const auto it = m_watched.find(qobject_cast<QQuickItem *>(sender())); it != m_watched.end())
        it->stale = true;
    m_layoutDirty = true;
    polish();
}

bool BlockColumn::isPlaced(QQuickItem *block) const
{
    // Not by visibility: the blocks' visibility is this column's to set, and a column in a
    // hidden window or page must keep its height, or the list around it loses its place.
    return block->width() > 0 && block->height() > 0;
}

void BlockColumn::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange) {
        QQuickItem *block = value.item;
        Watched watched;
        watched.connections = {connect(block, &QQuickItem::widthChanged, this, &BlockColumn::blockResized),
                               connect(block, &QQuickItem::heightChanged, this, &BlockColumn::blockResized),
                               connect(block, &QQuickItem::xChanged, this, &BlockColumn::blockResized)};
        const int used = block->metaObject()->indexOfProperty("usedWidth");
        if (used >= 0) {
            watched.usedWidth = block->metaObject()->property(used);
            if (watched.usedWidth.hasNotifySignal())
                watched.connections << connect(
                    block, watched.usedWidth.notifySignal(), this,
                    metaObject()->method(metaObject()->indexOfSlot("blockResized()")));
        }
        watched.hovers = block->acceptHoverEvents();
        if (watched.hovers)
            block->setAcceptHoverEvents(m_hoverBlocks);
        m_watched.insert(block, watched);
        blockResized();
    } else if (change == ItemChildRemovedChange) {
        for (const auto &c : m_watched.take(value.item).connections)
            disconnect(c);
        if (m_hidden.remove(value.item))
            Q_EMIT hiddenCountChanged();
        blockResized();
    }
    QQuickItem::itemChange(change, value);
}

// The blocks made with the column are laid out at once, not in the next polish: the message's
// height is then known when the list around it places it.
void BlockColumn::componentComplete()
{
    QQuickItem::componentComplete();
    layoutIfDirty();
}

void BlockColumn::updatePolish() { cullBlocks(); }

BlockColumn::Watched *BlockColumn::measured(QQuickItem *block)
{
    const auto it = m_watched.find(block);
    if (it == m_watched.end())
        return nullptr;
    if (it->stale) {
        it->stale = false;
        it->placed = isPlaced(block);
        it->height = block->height();
        it->right =
            block->x() + (it->usedWidth.isValid() ? it->usedWidth.read(block).toReal() : block->width());
    }
    return &*it;
}

void BlockColumn::layoutIfDirty()
{
    if (!m_layoutDirty)
        return;
    m_layoutDirty = false;
    layoutBlocks();
}

void BlockColumn::layoutBlocks()
{
    qreal y = 0;
    qreal width = 0;
    bool first = true;
    for (QQuickItem *block : childItems()) {
        Watched *w = measured(block);
        if (!w || !w->placed)
            continue;
        if (!first)
            y += m_spacing;
        first = false;
        if (w->y != y) {    // the blocks' y is this column's alone
            block->setY(y); // its x is its own: how far it is indented
            w->y = y;
        }
        y += w->height;
        width = std::max(width, w->right);
    }
    setImplicitSize(width, y);
}

void BlockColumn::setHidden(QQuickItem *block, bool hidden)
{
    if (hidden == m_hidden.contains(block))
        return;
    if (hidden)
        m_hidden.insert(block);
    else
        m_hidden.remove(block);
    block->setVisible(!hidden);
}

void BlockColumn::cullBlocks()
{
    layoutIfDirty();
    m_near.find();
    const int before = hiddenCount();
    const bool cull = !m_showAll && m_near.hidesFarParts(height());
    if (!cull && before == 0)
        return;
    const QRectF near = cull ? m_near.near() : QRectF();
    for (QQuickItem *block : childItems()) {
        const Watched *w = measured(block);
        if (!w || !w->placed)
            continue;
        const bool shown = !cull || (w->y + w->height >= near.top() && w->y <= near.bottom());
        setHidden(block, !shown);
    }
    if (hiddenCount() != before)
        Q_EMIT hiddenCountChanged();
}

} // namespace tolven
