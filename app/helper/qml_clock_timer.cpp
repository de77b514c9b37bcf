/*
 * Gives QML an interval, a running flag and a triggered signal on top of a ClockTimer; running
 * reads the inner timer's isActive, and each change in it is announced through runningChanged.
 */
#include "qml_clock_timer.h"

namespace tolven {

QmlClockTimer::QmlClockTimer(QObject *parent) : QObject(parent), m_timer(new ClockTimer(this))
{
    connect(m_timer, &ClockTimer::timeout, this, [this] {
        // runningChanged comes before triggered, so handlers already see the updated running
        // state.
        Q_EMIT runningChanged();
        Q_EMIT triggered();
    });
}

void QmlClockTimer::setInterval(int ms)
{
    if (m_interval == ms)
        return;
    m_interval = ms;
    Q_EMIT intervalChanged();
}

void QmlClockTimer::start()
{
    const bool was = running();
    m_timer->start(m_interval);
    if (!was)
        Q_EMIT runningChanged();
}

void QmlClockTimer::stop()
{
    if (!running())
        return;
    m_timer->stop();
    Q_EMIT runningChanged();
}

} // namespace tolven
