/*
 * Tests VirtualClock and the helpers that run on the installed clock. They check firing order,
 * recorded delays, cancellation, a deleted context object skipping both a timer and a suspended
 * coroutine, tolven::delay and ClockTimer on a virtual clock, and delay() on real time when no
 * clock is installed. Each test that installs a clock installs nullptr again at its end.
 */
#include <tolven/core/clock.h>

#include <QTest>
#include <qcorotask.h>

using namespace tolven;

class TestClock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firesInDueOrderAndRecordsDelays()
    {
        // The clock starts at 1000 ms. Trace: "a" is due at 1100 and schedules "a2" for 1200,
        // which is inside advance(499) and ends at 1499. "b" is due at 1500 and fires on the final
        // advance(1).
        VirtualClock clock(1000);
        QStringList fired;
        clock.schedule(500, nullptr, [&] { fired << "b"; });
        clock.schedule(100, nullptr, [&] {
            fired << "a";
            // scheduled while advancing, due inside the span: fires in the same advance
            clock.schedule(100, nullptr, [&] { fired << "a2"; });
        });
        const auto cancelled = clock.schedule(300, nullptr, [&] { fired << "never"; });
        clock.cancel(cancelled);
        clock.advance(499);
        QCOMPARE(fired, (QStringList{"a", "a2"}));
        QCOMPARE(clock.nowMs(), 1499);
        clock.advance(1);
        QCOMPARE(fired, (QStringList{"a", "a2", "b"}));
        // Every requested delay is recorded in request order, including the cancelled 300 and the
        // 100 requested from inside a callback.
        QCOMPARE(clock.requestedDelays(), (QList<qint64>{500, 100, 300, 100}));
        QCOMPARE(clock.pendingCount(), 0);
    }

    void deadContextSkipsTimerAndCoroutine()
    {
        VirtualClock clock;
        Clock::install(&clock);
        auto *ctx = new QObject;
        bool timerRan = false;
        bool resumed = false;
        clock.schedule(10, ctx, [&] { timerRan = true; });
        auto task = [](QObject *c, bool *flag) -> QCoro::Task<> {
            co_await tolven::delay(20, c);
            *flag = true;
        }(ctx, &resumed);
        // Both the timer and the coroutine's delay are pending before the context object is
        // deleted.
        QCOMPARE(clock.pendingDelays(), (QList<qint64>{10, 20}));
        delete ctx;
        clock.advance(100);
        QVERIFY(!timerRan);
        QVERIFY(!resumed);
        Clock::install(nullptr);
    }

    void delayAndTimerOnVirtualClock()
    {
        VirtualClock clock;
        Clock::install(&clock);
        QList<qint64> seen;
        auto task = [](VirtualClock *c, QList<qint64> *out) -> QCoro::Task<> {
            const qint64 t0 = c->nowMs();
            for (int n = 1; n <= 3; ++n) {
                // Each delay is 2000 × n after the previous one resumed: 2000, then 2000 + 4000 =
                // 6000, then 6000 + 6000 = 12000 from t0.
                co_await tolven::delay(2000 * n);
                out->append(c->nowMs() - t0);
            }
        }(&clock, &seen);
        // Advances to each next due time until advanceToNext reports that nothing is pending.
        while (clock.advanceToNext()) {
        }
        QCOMPARE(seen, (QList<qint64>{2000, 6000, 12000}));

        ClockTimer timer;
        int fired = 0;
        connect(&timer, &ClockTimer::timeout, [&] { ++fired; });
        timer.start(600'000);
        QVERIFY(timer.isActive());
        clock.advance(599'999);
        QCOMPARE(fired, 0);
        timer.start(10); // restart replaces the pending one
        clock.advance(600'000);
        QCOMPARE(fired, 1);
        QVERIFY(!timer.isActive());
        Clock::install(nullptr);
    }

    void systemClockRuns()
    {
        bool ran = false;
        auto task = [](bool *flag) -> QCoro::Task<> {
            // No clock is installed here, so the delay runs on real time. QTRY_VERIFY spins the
            // event loop until the coroutine resumes.
            co_await tolven::delay(5);
            *flag = true;
        }(&ran);
        QTRY_VERIFY(ran);
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "test_clock.moc"
