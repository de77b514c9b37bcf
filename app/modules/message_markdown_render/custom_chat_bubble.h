#pragma once
// The speech bubble behind a message: a body with 12 px corners and one square bottom corner
// on the message's own side, a curved tail beside that corner, a faint shadow. The item is
// laid out over the bubble's area (content plus inner spacing) and widened by tailSpace on
// the tail's side, so the tail is painted inside the item.
//
// A streamed reply grows its bubble every frame, so the bubble is not painted at its size: a
// small bubble is painted once and stretched as nine pieces (corners fixed, edges and middle
// stretched); only a change of colour or side paints it again.

#include <QImage>
#include <QPainterPath>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class CustomChatBubble : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isUserMessage READ isUserMessage WRITE setIsUserMessage NOTIFY isUserMessageChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY shadowColorChanged)
    Q_PROPERTY(qreal tailSpace READ tailSpace CONSTANT)
public:
    static constexpr qreal kRadius = 12;
    static constexpr qreal kTail = 12;
    // Room beside the area for the tail and below it for the shadow.
    static constexpr qreal kTailSpace = kTail + 1;
    static constexpr qreal kShadowSpace = 2;

    explicit CustomChatBubble(QQuickItem *parent = nullptr);

    bool isUserMessage() const { return m_isUser; }
    void setIsUserMessage(bool on);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    QColor shadowColor() const { return m_shadow; }
    void setShadowColor(const QColor &c);
    qreal tailSpace() const { return kTailSpace; }

    // The tail's outline for an area of size W x H (origin at the area's top left).
    static QPainterPath paintBubbleTail(QSizeF size, bool isUserMessage);
    // The body: corners of radius 12 but the bottom one on the message's own side.
    static QPainterPath body(QSizeF size, bool isUserMessage);
    // Body and tail together.
    static QPainterPath outline(QSizeF size, bool isUserMessage);

    // Paints the bubble for an item of this size (area plus tail and shadow room).
    void paint(QPainter *painter, QSizeF itemSize) const;
    // The picture the nine pieces are cut from: the smallest bubble whose corners are whole,
    // or the whole bubble when it is smaller than that.
    QImage patchImage(QSizeF itemSize, qreal dpr) const;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

Q_SIGNALS:
    void isUserMessageChanged();
    void colorChanged();
    void shadowColorChanged();

private:
    bool m_isUser = false;
    QColor m_color = Qt::white;
    QColor m_shadow = QColor(0, 0, 0, 0x18);
    bool m_repaint = true; // the picture must be painted again
};

// Laid over a bubble's content, above it: draws nothing, but with Qt Quick's software renderer
// its node stands for the whole bubble. When the list moves, the renderer collects the area to
// repaint from its nodes front to back; this node puts the bubble's whole area there first, so
// the text nodes under it add nothing to it and it stays one rectangle, where it was a union of
// every line's rectangle, rebuilt with each node of the bubble.
class BubbleCover : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit BubbleCover(QQuickItem *parent = nullptr);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
};

} // namespace tolven
