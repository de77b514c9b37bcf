/*
 * One source of time and timers. Clock::get returns the installed clock or a never-destroyed
 * SystemClock, and ClockTimer and co_await delay both schedule through it. SystemClock backs each
 * timer with a single-shot QTimer kept by id so cancel can stop it. VirtualClock holds entries
 * with due times and runs them only from advance or advanceToNext. Both skip a callback whose
 * context object has died.
 */
#include "tolven/core/clock.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>

namespace tolven {

namespace {
SystemClock &systemClock()
{
    // Never destroyed: objects torn down at exit still cancel their timers on it.
    static auto *clock = new SystemClock;
    return *clock;
}
// Not owned: a test must install nullptr again before destroying its clock, or get() returns a
// dangling reference.
Clock *g_installed = nullptr;
} // namespace

Clock::~Clock() = default;

Clock &Clock::get() { return g_installed ? *g_installed : systemClock(); }

void Clock::install(Clock *clock) { g_installed = clock; }

qint64 SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

Clock::TimerId SystemClock::schedule(qint64 delayMs, QObject *context, std::function<void()> fn)
{
    const TimerId id = m_next++;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QPointer<QObject> ctx(context);
    const bool hasContext = context != nullptr;
    // The entry is erased before fn runs, so fn may schedule again, and a cancel of this id then
    // finds nothing.
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, ctx, hasContext, fn = std::move(fn)] {
        m_timers.erase(id);
        timer->deleteLater();
        if (hasContext && !ctx)
            return;
        fn();
    });
    m_timers[id] = timer;
    // QTimer takes an int, so a negative delay becomes 0 and a longer one stops at INT_MAX
    // milliseconds.
    timer->start(int(std::clamp<qint64>(delayMs, 0, INT_MAX)));
    return id;
}

void SystemClock::cancel(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    if (auto *t = qobject_cast<QTimer *>(it->second.data())) {
        t->stop();
        t->deleteLater();
    }
    m_timers.erase(it);
}

VirtualClock::VirtualClock(qint64 startMs) : m_now(startMs) {}

VirtualClock::~VirtualClock() = default;

Clock::TimerId VirtualClock::schedule(qint64 delayMs, QObject *context, std::function<void()> fn)
{
    const TimerId id = m_next++;
    delayMs = std::max<qint64>(0, delayMs);
    m_requested.append(delayMs);
    m_pending.emplace(id, Entry{m_now + delayMs, delayMs, context, context != nullptr, std::move(fn)});
    return id;
}

void VirtualClock::cancel(TimerId id) { m_pending.erase(id); }

QList<qint64> VirtualClock::pendingDelays() const
{
    std::vector<std::pair<qint64, qint64>> v;
    v.reserve(m_pending.size());
    for (const auto &[id, e] : m_pending)
        v.emplace_back(e.due, e.delay);
    std::stable_sort(v.begin(), v.end(), [](auto a, auto b) { return a.first < b.first; });
    QList<qint64> out;
    for (auto &p : v)
        out.append(p.second);
    return out;
}

bool VirtualClock::fireOne(qint64 limit)
{
    auto best = m_pending.end();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        // Strict < keeps the lowest id among equal due times, so timers due together fire in the
        // order they were scheduled.
        if (it->second.due <= limit && (best == m_pending.end() || it->second.due < best->second.due))
            best = it;
    }
    if (best == m_pending.end())
        return false;
    // The entry is taken out before fn runs, so fn can schedule or cancel other timers.
    Entry e = std::move(best->second);
    m_pending.erase(best);
    m_now = std::max(m_now, e.due);
    if (!e.hasContext || e.context)
        e.fn();
    return true;
}

void VirtualClock::advance(qint64 ms)
{
    // Example: at 1000 with timers due at 1050 and 1020, advance(100) fires 1020 then 1050, and
    // each sees nowMs() at its own due time; the clock then stops at 1100. A timer that one of
    // them schedules for 1090 fires in this same call.
    const qint64 target = m_now + ms;
    while (fireOne(target)) {
    }
    m_now = target;
}

bool VirtualClock::advanceToNext()
{
    if (m_pending.empty())
        return false;
    qint64 due = INT64_MAX;
    for (const auto &[id, e] : m_pending)
        due = std::min(due, e.due);
    // Returns true even when that timer's context has died and its fn was skipped.
    return fireOne(due);
}

void DelayAwaiter::await_suspend(std::coroutine_handle<> h)
{
    QPointer<QObject> ctx = m_context;
    const bool hasContext = m_hasContext;
    // The clock gets no context here. The lambda checks the QPointer itself and, when the context
    // is gone, returns without resuming, so the frame stays suspended.
    Clock::get().schedule(m_ms, nullptr, [h, ctx, hasContext] {
        if (hasContext && !ctx)
            return;
        h.resume();
    });
}

void ClockTimer::start(qint64 ms)
{
    stop();
    m_interval = ms;
    m_id = Clock::get().schedule(ms, this, [this] {
        // Cleared before emitting, so isActive() is false inside slots and a slot may start the
        // timer again.
        m_id = 0;
        Q_EMIT timeout();
    });
}

void ClockTimer::stop()
{
    if (m_id) {
        Clock::get().cancel(m_id);
        m_id = 0;
    }
}

} // namespace tolven
