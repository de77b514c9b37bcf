#pragma once
// The list (a vertical Flickable) an item lies in, and which part of the item is near the
// list's visible part: what a tall item (a long message's blocks, a long table's rows) keeps
// out of the scene graph is what lies farther away.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>

namespace tolven::messageview {

class NearScreen : public QObject
{
    Q_OBJECT
public:
    // moved is called when the list scrolls or changes its height.
    NearScreen(QQuickItem *item, std::function<void()> moved);
    ~NearScreen() override;

    // Finds the list again when the item no longer lies in the one it had (the list comes
    // after the item is made, and a row can be moved to another one).
    void find();
    QQuickItem *list() const { return m_list.data(); }
    // Whether an item this tall hides its far parts: it is taller than two screens of the list.
    bool hidesFarParts(qreal height) const;
    // The part of the item within a screen of the list's visible part, in the item's coordinates.
    QRectF near() const;

private Q_SLOTS:
    void listMoved() { m_moved(); }

private:
    void watch(QQuickItem *list);

    QQuickItem *m_item;
    std::function<void()> m_moved;
    QPointer<QQuickItem> m_list;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tolven::messageview
