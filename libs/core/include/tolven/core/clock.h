#pragma once
// One clock for every timer and pause in the program. Production uses the system clock;
// tests install a VirtualClock, which records each requested delay and fires timers only
// when the test advances it.

#include <QList>
#include <QObject>
#include <QPointer>
#include <coroutine>
#include <functional>
#include <map>

namespace tolven {

class Clock
{
public:
    using TimerId = quint64;
    virtual ~Clock();

    // Milliseconds since the epoch.
    virtual qint64 nowMs() const = 0;
    // Runs fn once after delayMs, unless cancelled or context has been destroyed.
    virtual TimerId schedule(qint64 delayMs, QObject *context, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;

    // The installed clock (a SystemClock unless a test installed another).
    static Clock &get();
    // Installs clock (not owned); nullptr restores the system clock.
    static void install(Clock *clock);
};

class SystemClock : public Clock
{
public:
    qint64 nowMs() const override;
    TimerId schedule(qint64 delayMs, QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    TimerId m_next = 1;
    std::map<TimerId, QPointer<QObject>> m_timers;
};

class VirtualClock : public Clock
{
public:
    explicit VirtualClock(qint64 startMs = 1'700'000'000'000);
    ~VirtualClock() override;

    qint64 nowMs() const override { return m_now; }
    TimerId schedule(qint64 delayMs, QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    // Moves time forward by ms, firing due timers in order (a timer scheduled while
    // advancing fires too when it falls inside the span).
    void advance(qint64 ms);
    // Moves time to the next pending timer and fires it; false when none is pending.
    bool advanceToNext();
    // Delays requested so far, in order, including ones since cancelled.
    QList<qint64> requestedDelays() const { return m_requested; }
    void clearRequested() { m_requested.clear(); }
    // Delays of timers still pending, ordered by due time.
    QList<qint64> pendingDelays() const;
    int pendingCount() const { return int(m_pending.size()); }

private:
    struct Entry
    {
        qint64 due;
        qint64 delay;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> fn;
    };
    qint64 m_now;
    TimerId m_next = 1;
    std::map<TimerId, Entry> m_pending;
    QList<qint64> m_requested;
    bool fireOne(qint64 limit);
};

// co_await tolven::delay(ms, context): resumes after ms on the installed clock. When context
// is given and dies first, the coroutine is never resumed (its frame is simply dropped),
// so code after the pause never touches a dead object.
class DelayAwaiter
{
public:
    DelayAwaiter(qint64 ms, QObject *context) : m_ms(ms), m_context(context), m_hasContext(context) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}

private:
    qint64 m_ms;
    QPointer<QObject> m_context;
    bool m_hasContext;
};

inline DelayAwaiter delay(qint64 ms, QObject *context = nullptr) { return DelayAwaiter(ms, context); }

// A single-shot timer on the installed clock, for QObject code that wants a signal.
class ClockTimer : public QObject
{
    Q_OBJECT
public:
    explicit ClockTimer(QObject *parent = nullptr) : QObject(parent) {}
    ~ClockTimer() override { stop(); }
    void start(qint64 ms);
    void stop();
    bool isActive() const { return m_id != 0; }
    qint64 interval() const { return m_interval; }

Q_SIGNALS:
    void timeout();

private:
    Clock::TimerId m_id = 0;
    qint64 m_interval = 0;
};

} // namespace tolven
