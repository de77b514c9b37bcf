#pragma once
// Keeps the blocks of a long message that lie far outside the list's visible part out of
// each frame: they get opacity 0, which keeps the layout but blocks their subtree in the
// scene graph, so a frame walks and draws only the blocks near the screen. Messages no
// taller than two screens are left alone, as is a message outside a flickable.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class BlockCuller : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The item whose child items are the blocks.
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    // Blocks hidden at the moment (tests).
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY hiddenCountChanged)
public:
    explicit BlockCuller(QObject *parent = nullptr) : QObject(parent) {}

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    int hiddenCount() const { return m_hidden; }

    // Looks again at which blocks are near the visible part.
    Q_INVOKABLE void update();

Q_SIGNALS:
    void targetChanged();
    void hiddenCountChanged();

private:
    QQuickItem *findFlickable() const;
    void watchFlickable(QQuickItem *flickable);

    QPointer<QQuickItem> m_target;
    QPointer<QQuickItem> m_flickable;
    QList<QMetaObject::Connection> m_flickableConnections;
    int m_hidden = 0;
};

} // namespace tolven
