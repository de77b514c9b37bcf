#pragma once
// An icon or a line of text filled with a horizontal gradient (or one colour), drawn with
// QPainter so that every scene graph backend shows it without a shader effect. The icon is
// read from the resources, at the item's size.
//   GradientPaint { source: Theme.icon("icon_send"); startColor: a; endColor: b }
//   GradientPaint { text: "Chat"; font: label.font; startColor: a; endColor: b }

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolven {

class GradientPaint : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY colorsChanged)
    // Where the gradient starts and ends, in the item's x; by default its left and right edges.
    // A gradient shared by several items gives each the part it covers.
    Q_PROPERTY(qreal gradientStart READ gradientStart WRITE setGradientStart NOTIFY colorsChanged)
    Q_PROPERTY(
        qreal gradientEnd READ gradientEnd WRITE setGradientEnd RESET resetGradientEnd NOTIFY colorsChanged)
public:
    explicit GradientPaint(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor startColor() const { return m_startColor; }
    void setStartColor(const QColor &color);
    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor &color);
    qreal gradientStart() const { return m_gradientStart; }
    void setGradientStart(qreal x);
    qreal gradientEnd() const { return m_gradientEnd.value_or(width()); }
    void setGradientEnd(qreal x);
    void resetGradientEnd();

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void textChanged();
    void fontChanged();
    void colorsChanged();

private:
    void updateTextSize();

    QUrl m_source;
    QString m_text;
    QFont m_font;
    QColor m_startColor = Qt::black;
    QColor m_endColor = Qt::black;
    qreal m_gradientStart = 0;
    std::optional<qreal> m_gradientEnd; // none: the item's width
    QImage m_icon;                      // the icon rendered at the last painted size
};

} // namespace tolven
