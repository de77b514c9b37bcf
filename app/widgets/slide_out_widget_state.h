#pragma once
// The state of the panel that slides its content in and out (the configuration editor's
// emoji panel). `isShown` changes only when a run ends, so a request in the opposite
// direction while a run is going is ignored.

#include "animation_controller.h"

#include <QLineF>
#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace tolven {

namespace SlideDirection {
Q_NAMESPACE
QML_ELEMENT
// Where the content rests while hidden: `down` is one own height below its place.
enum Value { down };
Q_ENUM_NS(Value)
} // namespace SlideDirection

class SlideOutWidgetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        tolven::SlideDirection::Value direction READ direction WRITE setDirection NOTIFY animationChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(bool isShown READ isShown NOTIFY isShownChanged)
    Q_PROPERTY(tolven::AnimationController *_animationController READ animationController CONSTANT)
    // The content's offset, in its own width and height: (0, 1) hidden below, (0, 0) in place.
    Q_PROPERTY(QPointF _animation READ animation NOTIFY animationChanged)
public:
    explicit SlideOutWidgetState(QObject *parent = nullptr);

    SlideDirection::Value direction() const { return m_direction; }
    void setDirection(SlideDirection::Value d);
    int duration() const { return _animationController->duration(); }
    void setDuration(int ms) { _animationController->setDuration(ms); }
    bool isShown() const { return m_isShown; }
    AnimationController *animationController() const { return _animationController; }
    QPointF animation() const;

    // Hidden: runs towards the shown place; otherwise nothing.
    Q_INVOKABLE void slideIn();
    // Shown: runs towards the hidden place; otherwise nothing.
    Q_INVOKABLE void slideOut();

    // The offsets of the hidden (p1) and the shown (p2) place.
    QLineF _getTween() const;

Q_SIGNALS:
    void durationChanged();
    void isShownChanged();
    void animationChanged();

private:
    void onStatus();

    AnimationController *_animationController;
    SlideDirection::Value m_direction = SlideDirection::down;
    bool m_isShown = false;
};

} // namespace tolven
