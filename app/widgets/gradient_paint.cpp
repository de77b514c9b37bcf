/*
 * Paints either an icon or one line of text and fills that shape with a horizontal linear gradient
 * between two colours. paint() first draws the shape in any colour, then the gradient replaces its
 * colour through SourceIn composition. The icon is decoded from the resources inside paint() at
 * device-pixel size and cached until its source or pixel size changes. The text sets the item's
 * implicit size from font metrics. All colour and gradient setters share colorsChanged, which
 * triggers the repaint.
 */
#include "gradient_paint.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QtMath>

namespace tolven {

GradientPaint::GradientPaint(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // While no explicit gradient end is set, a width change counts as a colour change and repaints
    // the item.
    connect(this, &QQuickItem::widthChanged, this, [this] {
        if (!m_gradientEnd)
            Q_EMIT colorsChanged();
    });
    // This one connection repaints for every colour and gradient setter.
    connect(this, &GradientPaint::colorsChanged, this, [this] { update(); });
}

void GradientPaint::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    // Clears the cached image so the next paint reads the new source.
    m_icon = QImage();
    update();
    Q_EMIT sourceChanged();
}

void GradientPaint::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    updateTextSize();
    update();
    Q_EMIT textChanged();
}

void GradientPaint::setFont(const QFont &font)
{
    if (m_font == font)
        return;
    m_font = font;
    updateTextSize();
    update();
    Q_EMIT fontChanged();
}

void GradientPaint::setStartColor(const QColor &color)
{
    if (m_startColor == color)
        return;
    m_startColor = color;
    Q_EMIT colorsChanged();
}

void GradientPaint::setEndColor(const QColor &color)
{
    if (m_endColor == color)
        return;
    m_endColor = color;
    Q_EMIT colorsChanged();
}

void GradientPaint::setGradientStart(qreal x)
{
    if (m_gradientStart == x)
        return;
    m_gradientStart = x;
    Q_EMIT colorsChanged();
}

void GradientPaint::setGradientEnd(qreal x)
{
    if (m_gradientEnd == x)
        return;
    m_gradientEnd = x;
    Q_EMIT colorsChanged();
}

void GradientPaint::resetGradientEnd()
{
    if (!m_gradientEnd)
        return;
    m_gradientEnd.reset();
    Q_EMIT colorsChanged();
}

void GradientPaint::updateTextSize()
{
    if (m_text.isEmpty()) {
        // Empty text gives zero implicit size, so the item collapses unless it is sized
        // explicitly.
        setImplicitSize(0, 0);
        return;
    }
    const QFontMetricsF metrics(m_font);
    // Rounded up so the text is not clipped: an advance of 37.2 gives 38.
    setImplicitSize(qCeil(metrics.horizontalAdvance(m_text)), qCeil(metrics.height()));
}

void GradientPaint::paint(QPainter *painter)
{
    const QRectF bounds = boundingRect();
    // A zero-sized item paints nothing.
    if (bounds.isEmpty())
        return;
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                            QPainter::TextAntialiasing);
    // The shape first, in any colour; the gradient then replaces its colour and keeps its
    // coverage.
    if (!m_source.isEmpty()) {
        // A 24×24 item at ratio 2 decodes a 48×48 image; with no window the ratio is 1.
        const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        const QSize pixels = (bounds.size() * ratio).toSize();
        // The icon is decoded again only when the pixel size differs, which includes a cache
        // cleared by setSource().
        if (m_icon.size() != pixels) {
            // Icons come from the resources (in memory), never from the disk.
            const QString path = m_source.scheme() == u"qrc" ? u':' + m_source.path() : QString();
            QImageReader reader(path);
            reader.setScaledSize(pixels);
            m_icon = path.isEmpty() ? QImage() : reader.read();
            if (m_icon.isNull())
                qWarning("GradientPaint: cannot read the icon %s", qPrintable(m_source.toString()));
        }
        // A null image draws nothing, so the gradient below then has no coverage to fill.
        painter->drawImage(bounds, m_icon);
    } else if (!m_text.isEmpty()) {
        painter->setFont(m_font);
        // Black only marks coverage; the gradient replaces the colour.
        painter->setPen(Qt::black);
        painter->drawText(bounds, Qt::AlignCenter, m_text);
    } else {
        return;
    }
    // A horizontal gradient running from x = m_gradientStart to gradientEnd() in item coordinates;
    // y does not vary.
    QLinearGradient gradient(m_gradientStart, 0, gradientEnd(), 0);
    gradient.setColorAt(0, m_startColor);
    gradient.setColorAt(1, m_endColor);
    // SourceIn keeps the coverage already drawn and takes the gradient's colour, so pixels left
    // transparent stay transparent.
    painter->setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter->fillRect(bounds, gradient);
}

} // namespace tolven
