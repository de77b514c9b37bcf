/*
 * forward() and reverse() go through run(), which records the start value and start time, sets the
 * running status and schedules the first tick on the shared clock. Each tick sets the value from
 * elapsed time at a rate of 1 per duration and schedules the next, until the value reaches 0 or 1.
 * At most one timer is pending, because every path cancels m_timer before scheduling a new one.
 */
#include "animation_controller.h"

#include <algorithm>

namespace tolven {

AnimationController::AnimationController(QObject *parent) : QObject(parent) {}

AnimationController::~AnimationController() { cancelTimer(); }

void AnimationController::setDuration(int ms)
{
    // Negative durations become 0, which makes every run jump straight to its end.
    ms = std::max(0, ms);
    if (m_duration == ms)
        return;
    m_duration = ms;
    Q_EMIT durationChanged();
}

void AnimationController::forward() { run(true); }

void AnimationController::reverse() { run(false); }

void AnimationController::forwardAfter(qint64 delayMs)
{
    cancelTimer();
    if (delayMs <= 0) {
        forward();
        return;
    }
    // The callback clears m_timer first, so forward()'s cancelTimer() does not cancel a timer that
    // has already fired.
    m_timer = Clock::get().schedule(delayMs, this, [this] {
        m_timer = 0;
        forward();
    });
}

void AnimationController::stop()
{
    cancelTimer();
    // Only the resting states are possible here: a value of 1 reports Completed, and anything
    // lower, such as 0.4, reports Dismissed while the value stays where it is.
    if (isAnimating())
        setStatus(m_value >= 1 ? Completed : Dismissed);
}

void AnimationController::run(bool forwards)
{
    cancelTimer();
    const double target = forwards ? 1 : 0;
    // A run to where the value already is, or with duration 0, ends at once without a timer.
    if (m_value == target || m_duration == 0) {
        setValue(target);
        setStatus(forwards ? Completed : Dismissed);
        return;
    }
    // Taking over from mid-way: reversing from 0.7 with duration 1000 starts at 0.7 and takes 700
    // ms.
    m_startValue = m_value;
    m_startMs = Clock::get().nowMs();
    setStatus(forwards ? Forward : Reverse);
    scheduleTick();
}

void AnimationController::scheduleTick()
{
    // The last frame falls on the run's end, so a run takes its duration exactly.
    const double distance = m_status == Forward ? 1 - m_startValue : m_startValue;
    // Example: forward from 0.25 with duration 400 lasts 300 ms in all. After 290 ms, left is 10,
    // so the next wait is 10 rather than 16. The lower bound of 1 means a wait is never zero.
    const qint64 left = qRound64(distance * m_duration) - (Clock::get().nowMs() - m_startMs);
    m_timer = Clock::get().schedule(std::clamp<qint64>(left, 1, kFrameMs), this, [this] { tick(); });
}

void AnimationController::tick()
{
    m_timer = 0;
    // Example: start 0.25, 150 ms into a 400 ms forward run gives 0.25 + 0.375 = 0.625.
    const double step = double(Clock::get().nowMs() - m_startMs) / m_duration;
    const bool forwards = m_status == Forward;
    // Clamping makes a late tick land exactly on 0 or 1, which the endpoint tests below rely on.
    const double v = std::clamp(forwards ? m_startValue + step : m_startValue - step, 0.0, 1.0);
    setValue(v);
    if (forwards && v >= 1) {
        setStatus(Completed);
    } else if (!forwards && v <= 0) {
        setStatus(Dismissed);
    } else {
        scheduleTick();
    }
}

void AnimationController::setValue(double v)
{
    if (m_value == v)
        return;
    m_value = v;
    Q_EMIT valueChanged();
}

void AnimationController::setStatus(Status s)
{
    if (m_status == s)
        return;
    m_status = s;
    Q_EMIT statusChanged();
}

void AnimationController::cancelTimer()
{
    if (m_timer) {
        Clock::get().cancel(m_timer);
        m_timer = 0;
    }
}

} // namespace tolven
