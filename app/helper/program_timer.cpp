#include "helper/program_timer.h"

namespace tolven {

ProgramTimer::~ProgramTimer()
{
    for (Clock::TimerId id : std::as_const(m_pending))
        Clock::get().cancel(id);
}

void ProgramTimer::setInterval(int ms)
{
    if (m_interval == ms)
        return;
    m_interval = ms;
    Q_EMIT intervalChanged();
}

void ProgramTimer::start()
{
    const bool wasRunning = running();
    auto id = std::make_shared<Clock::TimerId>(0);
    *id = Clock::get().schedule(m_interval, this, [this, id] {
        m_pending.removeOne(*id);
        // The object dies with its screen part: a timer that ends after that does nothing
        // (the clock skips it since this is its context).
        if (m_pending.isEmpty())
            Q_EMIT runningChanged();
        Q_EMIT triggered();
    });
    m_pending.append(*id);
    if (!wasRunning)
        Q_EMIT runningChanged();
}

void ProgramTimer::stop()
{
    if (m_pending.isEmpty())
        return;
    for (Clock::TimerId id : std::as_const(m_pending))
        Clock::get().cancel(id);
    m_pending.clear();
    Q_EMIT runningChanged();
}

} // namespace tolven
