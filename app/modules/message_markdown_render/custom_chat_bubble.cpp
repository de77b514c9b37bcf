#include "modules/message_markdown_render/custom_chat_bubble.h"

#include <QPainter>

namespace tolven {

CustomChatBubble::CustomChatBubble(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CustomChatBubble::setIsUserMessage(bool on)
{
    if (m_isUser == on)
        return;
    m_isUser = on;
    Q_EMIT isUserMessageChanged();
    update();
}

void CustomChatBubble::setColor(const QColor &c)
{
    if (m_color == c)
        return;
    m_color = c;
    Q_EMIT colorChanged();
    update();
}

void CustomChatBubble::setShadowColor(const QColor &c)
{
    if (m_shadow == c)
        return;
    m_shadow = c;
    Q_EMIT shadowColorChanged();
    update();
}

QPainterPath CustomChatBubble::paintBubbleTail(QSizeF size, bool isUserMessage)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath p;
    if (isUserMessage) {
        p.moveTo(w, h);
        p.quadTo(w + 5, h, w + 12, h - 1);
        p.quadTo(w + 5, h - 5, w, h - 12);
    } else {
        p.moveTo(0, h);
        p.quadTo(-5, h, -12, h - 1);
        p.quadTo(-5, h - 5, 0, h - 12);
    }
    p.closeSubpath();
    return p;
}

QPainterPath CustomChatBubble::body(QSizeF size, bool isUserMessage)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal r = std::min({kRadius, w / 2, h / 2});
    const qreal bl = isUserMessage ? r : 0; // the reply's own side is the left
    const qreal br = isUserMessage ? 0 : r;
    QPainterPath p;
    p.moveTo(r, 0);
    p.lineTo(w - r, 0);
    p.arcTo(QRectF(w - 2 * r, 0, 2 * r, 2 * r), 90, -90);
    p.lineTo(w, h - br);
    if (br > 0)
        p.arcTo(QRectF(w - 2 * br, h - 2 * br, 2 * br, 2 * br), 0, -90);
    p.lineTo(bl, h);
    if (bl > 0)
        p.arcTo(QRectF(0, h - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    p.lineTo(0, r);
    p.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
    p.closeSubpath();
    return p;
}

QPainterPath CustomChatBubble::outline(QSizeF size, bool isUserMessage)
{
    return body(size, isUserMessage).united(paintBubbleTail(size, isUserMessage));
}

void CustomChatBubble::paint(QPainter *painter)
{
    const QSizeF area(width() - kTailSpace, height() - kShadowSpace);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(m_isUser ? 0 : kTailSpace, 0);
    const QPainterPath shape = outline(area, m_isUser);
    // A faint shadow half a pixel lower; its soft edge stands in for a blur of sigma 1.
    painter->setPen(Qt::NoPen);
    QColor soft = m_shadow;
    soft.setAlphaF(m_shadow.alphaF() / 2);
    painter->setPen(QPen(soft, 1.5));
    painter->setBrush(m_shadow);
    painter->drawPath(shape.translated(0, 0.5));
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    painter->drawPath(shape);
}

} // namespace tolven
