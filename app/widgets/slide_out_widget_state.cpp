/*
 * Turns an AnimationController's run into the content's offset. The controller's value, from 0 to
 * 1, is a point on _getTween's line, and every change re-emits animationChanged. slideIn runs the
 * controller forward and slideOut runs it in reverse. isShown flips only when the controller
 * reports Completed or Dismissed.
 */
#include "slide_out_widget_state.h"

namespace tolven {

SlideOutWidgetState::SlideOutWidgetState(QObject *parent)
    : QObject(parent)
    , _animationController(new AnimationController(this))
{
    connect(_animationController, &AnimationController::durationChanged, this,
            &SlideOutWidgetState::durationChanged);
    connect(_animationController, &AnimationController::valueChanged, this,
            &SlideOutWidgetState::animationChanged);
    connect(_animationController, &AnimationController::statusChanged, this, &SlideOutWidgetState::onStatus);
}

void SlideOutWidgetState::setDirection(SlideDirection::Value d)
{
    if (m_direction == d)
        return;
    m_direction = d;
    Q_EMIT animationChanged();
}

QPointF SlideOutWidgetState::animation() const { return _getTween().pointAt(_animationController->value()); }

QLineF SlideOutWidgetState::_getTween() const
{
    switch (m_direction) {
    case SlideDirection::down:
        break;
    }
    // down, the enum's one value, uses this line: value 0 gives (0, 1), 0.5 gives (0, 0.5) and 1
    // gives (0, 0).
    return QLineF(QPointF(0, 1), QPointF(0, 0));
}

void SlideOutWidgetState::slideIn()
{
    if (!m_isShown && _animationController->status() != AnimationController::Forward)
        _animationController->forward();
}

void SlideOutWidgetState::slideOut()
{
    if (m_isShown && _animationController->status() != AnimationController::Reverse)
        _animationController->reverse();
}

void SlideOutWidgetState::onStatus()
{
    bool shown = m_isShown;
    // Any other status, such as a run in progress, leaves isShown unchanged.
    if (_animationController->status() == AnimationController::Completed)
        shown = true;
    else if (_animationController->status() == AnimationController::Dismissed)
        shown = false;
    if (shown != m_isShown) {
        m_isShown = shown;
        Q_EMIT isShownChanged();
    }
}

} // namespace tolven
