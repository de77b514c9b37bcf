#pragma once
// A picture clipped to a rounded rectangle, drawn with QPainter so that every scene graph
// backend shows the same antialiased corners without a shader effect. The picture is decoded
// on the thread pool; only local files, resources and data: addresses are read.
//   RoundedImage { source: picture.source; radius: 8; fillMode: Image.PreserveAspectCrop }

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace tolven {

class RoundedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // Image.Stretch, Image.PreserveAspectFit or Image.PreserveAspectCrop (the default).
    Q_PROPERTY(int fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    // Square lower corners, rounded upper ones.
    Q_PROPERTY(bool squareBottom READ squareBottom WRITE setSquareBottom NOTIFY squareBottomChanged)
    // Decodes the picture no larger than needed to cover this size (as Image.sourceSize);
    // empty: its own size.
    Q_PROPERTY(QSize sourceSize READ sourceSize WRITE setSourceSize NOTIFY sourceSizeChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
public:
    enum Status { Null, Ready, Loading, Error }; // Image.Status's values
    Q_ENUM(Status)
    enum FillMode { Stretch = 0, PreserveAspectFit = 1, PreserveAspectCrop = 2 }; // Image's

    explicit RoundedImage(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    int fillMode() const { return m_fillMode; }
    void setFillMode(int mode);
    bool squareBottom() const { return m_squareBottom; }
    void setSquareBottom(bool square);
    QSize sourceSize() const { return m_sourceSize; }
    void setSourceSize(const QSize &size);
    Status status() const { return m_status; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void radiusChanged();
    void fillModeChanged();
    void squareBottomChanged();
    void sourceSizeChanged();
    void statusChanged();

protected:
    void componentComplete() override;

private:
    void reload();
    QCoro::Task<> load(QString path, QByteArray bytes, QSize sourceSize, quint64 generation);
    void setStatus(Status status);

    QUrl m_source;
    qreal m_radius = 0;
    int m_fillMode = PreserveAspectCrop;
    bool m_squareBottom = false;
    QSize m_sourceSize;
    Status m_status = Null;
    QImage m_picture;
    // The picture scaled for the last painted size: smooth downscaling is done once.
    QImage m_scaled;
    quint64 m_generation = 0; // an answer for an earlier source is dropped
};

} // namespace tolven
