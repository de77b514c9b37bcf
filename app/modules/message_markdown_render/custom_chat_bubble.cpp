#include "custom_chat_bubble.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <array>

namespace tolven {

namespace {

// The bubble's nine image nodes over one texture, which this node owns. The middle piece of
// a stretched bubble is one colour and is drawn as a rectangle: the software renderer fills
// it instead of scaling a picture over most of a tall reply on every frame.
class BubbleNode : public QSGNode
{
public:
    ~BubbleNode() override { delete texture; }
    QSGTexture *texture = nullptr;
    QSizeF patchSize;       // of the picture, in item units
    bool stretched = false; // cut in nine, or shown whole
    std::array<QSGImageNode *, 9> pieces{};
    QSGRectangleNode *middle = nullptr;
};

// The smallest area whose corners, tail and shadow are whole: corner, one stretched unit,
// corner.
constexpr qreal kPatchSide = 2 * CustomChatBubble::kRadius + 2;

} // namespace

CustomChatBubble::CustomChatBubble(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setAntialiasing(true);
}

void CustomChatBubble::setIsUserMessage(bool on)
{
    if (m_isUser == on)
        return;
    m_isUser = on;
    m_repaint = true;
    Q_EMIT isUserMessageChanged();
    update();
}

void CustomChatBubble::setColor(const QColor &c)
{
    if (m_color == c)
        return;
    m_color = c;
    m_repaint = true;
    Q_EMIT colorChanged();
    update();
}

void CustomChatBubble::setShadowColor(const QColor &c)
{
    if (m_shadow == c)
        return;
    m_shadow = c;
    m_repaint = true;
    Q_EMIT shadowColorChanged();
    update();
}

void CustomChatBubble::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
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

void CustomChatBubble::paint(QPainter *painter, QSizeF itemSize) const
{
    const QSizeF area(itemSize.width() - kTailSpace, itemSize.height() - kShadowSpace);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(m_isUser ? 0 : kTailSpace, 0);
    const QPainterPath shape = outline(area, m_isUser);
    // A faint shadow half a pixel lower; its soft edge stands in for a blur of sigma 1.
    QColor soft = m_shadow;
    soft.setAlphaF(m_shadow.alphaF() / 2);
    painter->setPen(QPen(soft, 1.5));
    painter->setBrush(m_shadow);
    painter->drawPath(shape.translated(0, 0.5));
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    painter->drawPath(shape);
}

QImage CustomChatBubble::patchImage(QSizeF itemSize, qreal dpr) const
{
    const bool stretched =
        itemSize.width() - kTailSpace >= kPatchSide && itemSize.height() - kShadowSpace >= kPatchSide;
    const QSizeF size = stretched ? QSizeF(kPatchSide + kTailSpace, kPatchSide + kShadowSpace) : itemSize;
    QImage image((size * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(&painter, size);
    return image;
}

QSGNode *CustomChatBubble::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<BubbleNode *>(old);
    const QSizeF itemSize = size();
    if (itemSize.width() - kTailSpace <= 0 || itemSize.height() - kShadowSpace <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    const bool stretched =
        itemSize.width() - kTailSpace >= kPatchSide && itemSize.height() - kShadowSpace >= kPatchSide;
    if (!node) {
        node = new BubbleNode;
        m_repaint = true;
    }
    // A small bubble is painted whole at its size; a large one only when its look changed.
    if (m_repaint || stretched != node->stretched || (!stretched && node->patchSize != itemSize)) {
        m_repaint = false;
        const qreal dpr = window()->effectiveDevicePixelRatio();
        const QImage image = patchImage(itemSize, dpr);
        QSGTexture *texture = window()->createTextureFromImage(image);
        for (QSGImageNode *&piece : node->pieces) {
            if (!piece) {
                piece = window()->createImageNode();
                // Corners are drawn at their size and edges stretched only along themselves,
                // where the picture does not change: the nearest pixel is the same picture.
                // Smooth filtering would make the software renderer scale every stretched
                // edge anew in each frame, on several threads, while a reply grows.
                piece->setFiltering(QSGTexture::Nearest);
                node->appendChildNode(piece);
            }
            piece->setTexture(texture);
        }
        if (!node->middle) {
            node->middle = window()->createRectangleNode();
            node->appendChildNode(node->middle);
        }
        delete node->texture;
        node->texture = texture;
        node->patchSize = stretched ? QSizeF(kPatchSide + kTailSpace, kPatchSide + kShadowSpace) : itemSize;
        node->stretched = stretched;
        // The colour the picture has inside its stretched middle.
        const QPointF inside((m_isUser ? kRadius : kTailSpace + kRadius) + 1, kRadius + 1);
        node->middle->setColor(image.pixelColor((inside * dpr).toPoint()));
    }

    const qreal dpr = node->texture->textureSize().width() / node->patchSize.width();
    if (!stretched) {
        node->pieces[0]->setRect(QRectF(QPointF(0, 0), itemSize));
        node->pieces[0]->setSourceRect(QRectF(QPointF(0, 0), node->texture->textureSize()));
        for (size_t i = 1; i < node->pieces.size(); ++i)
            node->pieces[i]->setRect(QRectF());
        node->middle->setRect(QRectF());
        return node;
    }
    // Columns and rows: fixed corner, stretched middle, fixed corner (the tail and shadow
    // stay in the fixed parts).
    const qreal left = (m_isUser ? 0 : kTailSpace) + kRadius;
    const qreal right = (m_isUser ? kTailSpace : 0) + kRadius;
    const qreal top = kRadius;
    const qreal bottom = kRadius + kShadowSpace;
    const std::array<qreal, 4> srcX{0, left, node->patchSize.width() - right, node->patchSize.width()};
    const std::array<qreal, 4> srcY{0, top, node->patchSize.height() - bottom, node->patchSize.height()};
    const std::array<qreal, 4> dstX{0, left, itemSize.width() - right, itemSize.width()};
    const std::array<qreal, 4> dstY{0, top, itemSize.height() - bottom, itemSize.height()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            QSGImageNode *piece = node->pieces[size_t(row) * 3 + size_t(col)];
            const QRectF rect(QPointF(dstX[col], dstY[row]), QPointF(dstX[col + 1], dstY[row + 1]));
            if (row == 1 && col == 1) {
                piece->setRect(QRectF());
                // One pixel wider on each side, over the edges' solid inside: the content
                // (never wider than the area within the edges) then never hides the middle
                // whole. The software renderer repaints where an item was only while part of
                // its new place is uncovered: a middle hidden whole behind a picture as wide
                // as the text, once the text had scrolled out of the list, left a strip of
                // bubble where the text had been.
                node->middle->setRect(rect.adjusted(-1, 0, 1, 0));
                continue;
            }
            piece->setRect(rect);
            piece->setSourceRect(QRectF(QPointF(srcX[col] * dpr, srcY[row] * dpr),
                                        QPointF(srcX[col + 1] * dpr, srcY[row + 1] * dpr)));
        }
    }
    return node;
}

BubbleCover::BubbleCover(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void BubbleCover::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *BubbleCover::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGRectangleNode *>(old);
    // Only the software renderer gains: another renderer would blend a transparent rectangle.
    if (width() <= 0 || height() <= 0 || !window() ||
        window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createRectangleNode();
        node->setColor(Qt::transparent);
    }
    node->setRect(boundingRect());
    return node;
}

} // namespace tolven
