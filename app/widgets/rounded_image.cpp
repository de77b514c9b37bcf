/*
 * Loads a picture from a local file, a resource or a data: address and paints it inside a rounded
 * outline. Setting source or sourceSize after the component is complete calls reload. reload
 * clears the old picture, bumps the generation counter and starts load. load decodes on a worker
 * through async::run and keeps the result only if its generation is still the latest. paint places
 * the picture by fill mode, caches a smooth-scaled copy in device pixels and fills the outline
 * with it as a brush.
 */
#include "rounded_image.h"

#include "async_io.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickWindow>

namespace tolven {

namespace {

// The file a source names: local files and resources; anything else is not read.
QString readablePath(const QUrl &source)
{
    if (source.isLocalFile())
        return source.toLocalFile();
    // A qrc address becomes a resource path: qrc:/icons/a.png gives ":/icons/a.png".
    if (source.scheme() == u"qrc")
        return u':' + source.path();
    return {};
}

// The bytes of a data: address (a picture the user picked, held in memory).
QByteArray dataBytes(const QUrl &source)
{
    const QString text = source.toString(QUrl::FullyEncoded);
    // The payload is everything after the first comma, e.g. "data:text/plain,a%20b" gives the
    // bytes "a b"; with no comma nothing is read.
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return {};
    const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1).toLatin1());
    // The payload is base64-decoded only when the header before the comma ends in ";base64".
    return QStringView(text).left(comma).endsWith(u";base64") ? QByteArray::fromBase64(payload) : payload;
}

// Runs on a worker thread, so it reads only its arguments. A non-empty path is read from disk;
// otherwise the bytes are read through an in-memory buffer.
QImage decode(const QString &path, const QByteArray &bytes, QSize sourceSize, int fillMode)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader;
    if (path.isEmpty())
        reader.setDevice(&buffer);
    else
        reader.setFileName(path);
    const QSize full = reader.size();
    // It only shrinks. With sourceSize 100x100 and a 400x200 picture, crop mode reads 200x100
    // (covering) and fit mode reads 100x50; a picture already within the size is read whole.
    if (sourceSize.isValid() && full.isValid() &&
        (full.width() > sourceSize.width() || full.height() > sourceSize.height())) {
        const Qt::AspectRatioMode mode = fillMode == RoundedImage::PreserveAspectCrop
                                             ? Qt::KeepAspectRatioByExpanding
                                             : Qt::KeepAspectRatio;
        reader.setScaledSize(full.scaled(sourceSize, mode));
    }
    QImage image = reader.read();
    if (!image.isNull())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace

RoundedImage::RoundedImage(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void RoundedImage::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    // Before componentComplete nothing loads, so QML can set every property first and the picture
    // is decoded once.
    if (isComponentComplete())
        reload();
}

void RoundedImage::setRadius(qreal radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    update();
    Q_EMIT radiusChanged();
}

void RoundedImage::setFillMode(int mode)
{
    if (m_fillMode == mode)
        return;
    m_fillMode = mode;
    // Only the cached scaled copy depends on the mode here; the decoded picture is kept.
    m_scaled = QImage();
    update();
    Q_EMIT fillModeChanged();
}

void RoundedImage::setSquareBottom(bool square)
{
    if (m_squareBottom == square)
        return;
    m_squareBottom = square;
    update();
    Q_EMIT squareBottomChanged();
}

void RoundedImage::setSourceSize(const QSize &size)
{
    if (m_sourceSize == size)
        return;
    m_sourceSize = size;
    Q_EMIT sourceSizeChanged();
    if (isComponentComplete())
        reload();
}

void RoundedImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    reload();
}

void RoundedImage::reload()
{
    // A load that finishes after a newer reload sees a different generation and drops its picture.
    const quint64 generation = ++m_generation;
    m_picture = QImage();
    m_scaled = QImage();
    // The implicit size stays 0x0 until the new picture arrives.
    setImplicitSize(0, 0);
    update();
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    const QString path = readablePath(m_source);
    const QByteArray bytes = m_source.scheme() == u"data" ? dataBytes(m_source) : QByteArray();
    // An empty data: payload also ends in Error.
    if (path.isEmpty() && bytes.isEmpty()) {
        qWarning("RoundedImage: not a local picture: %s", qPrintable(m_source.toString()));
        setStatus(Error);
        return;
    }
    setStatus(Loading);
    // load is a coroutine: reload returns at its first suspension while decoding goes on.
    load(path, bytes, m_sourceSize, generation);
}

QCoro::Task<> RoundedImage::load(QString path, QByteArray bytes, QSize sourceSize, quint64 generation)
{
    // The item can be destroyed while the decode runs; the QPointer turns null then. The fill mode
    // is copied because the worker must not read members.
    QPointer<RoundedImage> self(this);
    const int fillMode = m_fillMode;
    auto job =
        async::run([path, bytes, sourceSize, fillMode] { return decode(path, bytes, sourceSize, fillMode); });
    QImage picture = co_await job;
    // A newer source may have come meanwhile: only the latest answer counts.
    if (!self || self->m_generation != generation)
        co_return;
    if (picture.isNull()) {
        self->setStatus(Error);
        co_return;
    }
    self->m_picture = std::move(picture);
    self->setImplicitSize(self->m_picture.width(), self->m_picture.height());
    self->setStatus(Ready);
    self->update();
}

void RoundedImage::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void RoundedImage::paint(QPainter *painter)
{
    const QRectF bounds = boundingRect();
    if (m_picture.isNull() || bounds.isEmpty())
        return;
    // Where the picture goes, as Image places it: centred, cropped or fitted.
    QSizeF shown = bounds.size();
    // Stretch fills the bounds. Otherwise, with bounds 100x100 and a 400x200 picture, crop gives
    // 200x100 spanning x -50..150, and fit gives 100x50 spanning y 25..75.
    if (m_fillMode != Stretch)
        shown = QSizeF(m_picture.size())
                    .scaled(bounds.size(), m_fillMode == PreserveAspectCrop ? Qt::KeepAspectRatioByExpanding
                                                                            : Qt::KeepAspectRatio);
    const QRectF place(bounds.center() - QPointF(shown.width(), shown.height()) / 2, shown);
    // Scaled once per size with an averaging filter, as a mipmapped texture would look.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Device pixels: at ratio 2 a 200x100 place needs 400x200 pixels.
    const QSize pixels = (shown * ratio).toSize();
    if (pixels.isEmpty())
        return;
    // Rescaled only when the pixel size changes; an exact match reuses the picture itself.
    if (m_scaled.size() != pixels)
        m_scaled = m_picture.size() == pixels
                       ? m_picture
                       : m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // The picture as the brush of the rounded outline: its edge is antialiased, which a clip
    // path would not be.
    const QRectF area = bounds.intersected(place);
    // The radius is capped at half the shorter side of the visible area, so arcs never overlap:
    // radius 8 on a 10x100 area gives 5.
    const qreal r = qMin(m_radius, qMin(area.width(), area.height()) / 2);
    QPainterPath outline;
    if (r <= 0) {
        outline.addRect(area);
    } else if (m_squareBottom) {
        // The outline goes from the bottom-left up, arcs over the top-left corner, crosses to the
        // top-right arc, runs down, and closes along the square bottom.
        outline.moveTo(area.left(), area.bottom());
        outline.lineTo(area.left(), area.top() + r);
        outline.arcTo(QRectF(area.left(), area.top(), 2 * r, 2 * r), 180, -90);
        outline.lineTo(area.right() - r, area.top());
        outline.arcTo(QRectF(area.right() - 2 * r, area.top(), 2 * r, 2 * r), 90, -90);
        outline.lineTo(area.right(), area.bottom());
        outline.closeSubpath();
    } else {
        outline.addRoundedRect(area, r, r);
    }
    QBrush brush(m_scaled);
    // The transform puts the brush's first pixel at the place's corner and shrinks it by the
    // ratio, so the device-pixel copy covers exactly the logical place.
    QTransform transform;
    transform.translate(place.left(), place.top());
    transform.scale(1 / ratio, 1 / ratio);
    brush.setTransform(transform);
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawPath(outline);
}

} // namespace tolven
