#pragma once
// The blocks of one message, one under the other (as a Column, with spacing; blocks of zero
// width or height take no place; a block's visibility is the column's own, see below). The column is as wide
// as its widest block; a block that fills less than its width (a text laid out at the message's full width)
// says so in a "usedWidth" property. A block keeps its own x (its indent), which counts in the width.
//
// A long message (or a long code block's chunks) keeps its far blocks out of the scene graph:
// when the column is taller than two screens of the list it lies in, the blocks more than a
// screen away from the list's visible part are hidden. A hidden block keeps its place here (a
// Column would close the gap), and a hidden item has no nodes, so neither the frame's walk over
// the scene graph nor the software renderer's per-node bookkeeping sees it. The blocks near the
// screen stay drawn, so fast scrolling shows no gap before the next look.
//
// Blocks that take hover events (a text shows the pointing hand over its links) take them
// only while hoverBlocks is true. The window delivers hover again in every frame in which an
// item changes, walking every hover-taking item under it: a streamed reply would have it walk
// every text of every message on screen, so a message hands its column its own hover state.

#include "near_screen.h"

#include <QHash>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class BlockColumn : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    // Every block drawn, e.g. while a selection may reach the far ones (a hidden text loses
    // its focus and with it the selection).
    Q_PROPERTY(bool showAll READ showAll WRITE setShowAll NOTIFY showAllChanged)
    // Blocks hidden at the moment.
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY hiddenCountChanged)
    // Whether the blocks that take hover events do so now (see above).
    Q_PROPERTY(bool hoverBlocks READ hoverBlocks WRITE setHoverBlocks NOTIFY hoverBlocksChanged)
public:
    explicit BlockColumn(QQuickItem *parent = nullptr);
    // Its slots are not called once it is gone: the item's own teardown (taking it from its
    // parent) emits signals it listens to.
    ~BlockColumn() override;

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    bool showAll() const { return m_showAll; }
    void setShowAll(bool on);
    int hiddenCount() const { return int(m_hidden.size()); }
    bool hoverBlocks() const { return m_hoverBlocks; }
    void setHoverBlocks(bool on);

    // Whether a block takes its place: one not empty, shown or hidden.
    bool isPlaced(QQuickItem *block) const;

Q_SIGNALS:
    void spacingChanged();
    void showAllChanged();
    void hiddenCountChanged();
    void hoverBlocksChanged();

private Q_SLOTS:
    void lookAgain();                 // the list moved: which blocks are near the screen?
    void placeChanged() { polish(); } // in another list, or none
    void blockResized();              // the places change

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;

private:
    void layoutIfDirty();
    void layoutBlocks();
    void cullBlocks();
    void setHidden(QQuickItem *block, bool hidden);

    qreal m_spacing = 0;
    bool m_showAll = false;
    bool m_layoutDirty = true;
    bool m_hoverBlocks = true;
    QSet<QQuickItem *> m_hidden; // hidden by this column, to be shown again
    struct Watched
    {
        QList<QMetaObject::Connection> connections;
        QMetaProperty usedWidth; // invalid when the block fills its width
        bool hovers = false;     // the block takes hover events of its own
        // Its size as last read: a streamed piece changes one block, while reading every
        // block's properties in each frame cost more the longer the message.
        bool stale = true;
        bool placed = false;
        qreal height = 0;
        qreal right = 0;   // how far it reaches: its x plus its used width
        qreal y = qQNaN(); // as last set here
    };
    Watched *measured(QQuickItem *block);
    QHash<QQuickItem *, Watched> m_watched;
    messageview::NearScreen m_near{this, [this] { lookAgain(); }};
};

} // namespace tolven
