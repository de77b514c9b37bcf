// The clock-driven animation value and the sliding panel's state: exact steps on the
// virtual clock, isShown only at the end of a run, opposite requests during a run ignored.

#include "test_env.h"

#include "animation_controller.h"
#include "slide_out_widget_state.h"

#include <QSignalSpy>
#include <QTest>

using namespace tolven;
using namespace tolven::test;

class SlideOutTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;
    // The test environment's virtual clock; advancing it is what moves every animation here, so
    // values are exact and not timing-dependent.
    VirtualClock *clock() { return m_env->clock(); }

private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnv>(true); }
    void cleanup() { m_env.reset(); }

    void runFollowsTheClock()
    {
        AnimationController c;
        // With a 100 ms duration the value is elapsed time over 100, so 48 ms gives 0.48.
        c.setDuration(100);
        QSignalSpy status(&c, &AnimationController::statusChanged);
        c.forward();
        QCOMPARE(c.status(), AnimationController::Forward);
        QCOMPARE(c.value(), 0.0);
        clock()->advance(48);
        QCOMPARE(c.value(), 0.48);
        clock()->advance(52);
        QCOMPARE(c.value(), 1.0);
        QCOMPARE(c.status(), AnimationController::Completed);
        QCOMPARE(clock()->pendingCount(), 0); // nothing ticks once a run has ended
        // Reverse from the middle of a forward run: from where it stands, down to 0.
        c.reverse();
        // Reversing from 1.0 for 32 ms brings the value to 0.68. Forward then runs on from there
        // and needs only the remaining 32 ms to complete.
        clock()->advance(32);
        c.forward();
        QCOMPARE(c.value(), 0.68);
        clock()->advance(32);
        QCOMPARE(c.value(), 1.0);
        QCOMPARE(c.status(), AnimationController::Completed);
        QCOMPARE(status.count(), 5); // F, C, R, F, C
    }

    void delayedStart()
    {
        AnimationController c;
        c.setDuration(300);
        // Schedules one 150 ms delay on the clock. The status stays Dismissed until the full delay
        // has passed, and 149 ms is not enough.
        c.forwardAfter(150);
        QCOMPARE(clock()->pendingDelays(), QList<qint64>{150});
        clock()->advance(149);
        QCOMPARE(c.status(), AnimationController::Dismissed);
        clock()->advance(1);
        QCOMPARE(c.status(), AnimationController::Forward);
        clock()->advance(300);
        QCOMPARE(c.status(), AnimationController::Completed);
        // A stop while waiting cancels the start.
        AnimationController d;
        d.setDuration(300);
        d.forwardAfter(50);
        // Stopping during the wait removes the pending delay, so the run never starts and the
        // value stays 0.
        d.stop();
        QCOMPARE(clock()->pendingCount(), 0);
        QCOMPARE(d.value(), 0.0);
    }

    void slideStartsHiddenBelow()
    {
        SlideOutWidgetState s;
        QCOMPARE(s.direction(), SlideDirection::down);
        // A new panel slides down by default: its tween runs from (0,1) to (0,0), and it sits at
        // (0,1), the hidden end.
        QCOMPARE(s._getTween(), QLineF(QPointF(0, 1), QPointF(0, 0)));
        QCOMPARE(s.animation(), QPointF(0, 1));
        QVERIFY(!s.isShown());
    }

    // Each case: requests at the given times (ms after the start), then the end state.
    void requests_data()
    {
        QTest::addColumn<QStringList>("steps"); // "in@t", "out@t"
        QTest::addColumn<bool>("shownAtEnd");
        // Checked right after each request, before the clock moves on, so a slide-in still reads
        // false until its run ends.
        QTest::addColumn<QList<bool>>("shownAfterEachStep");
        QTest::newRow("slideOut on a hidden panel: nothing")
            << QStringList{"out@0"} << false << QList<bool>{false};
        QTest::newRow("slide in, shown only at the end") << QStringList{"in@0"} << true << QList<bool>{false};
        QTest::newRow("slideIn on a shown panel: nothing")
            << QStringList{"in@0", "in@200"} << true << QList<bool>{false, true};
        QTest::newRow("slideOut during a slide-in: ignored")
            << QStringList{"in@0", "out@50"} << true << QList<bool>{false, false};
        // in@0 ends shown at 100. out@200 starts a slide-out, but isShown stays true until it
        // ends, and in@250 during it changes nothing, so the panel ends hidden.
        QTest::newRow("slideIn during a slide-out: ignored")
            << QStringList{"in@0", "out@200", "in@250"} << false << QList<bool>{false, true, true};
        QTest::newRow("out after in has ended")
            << QStringList{"in@0", "out@200"} << false << QList<bool>{false, true};
    }

    void requests()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, shownAtEnd);
        QFETCH(QList<bool>, shownAfterEachStep);
        SlideOutWidgetState s;
        s.setDuration(100);
        qint64 now = 0;
        for (int i = 0; i < steps.size(); ++i) {
            // Step times are absolute ms from the start, and the clock moves by the gap from the
            // previous step, so steps must come in rising order.
            const qint64 at = steps.at(i).section('@', 1).toLongLong();
            clock()->advance(at - now);
            now = at;
            if (steps.at(i).startsWith("in"))
                s.slideIn();
            else
                s.slideOut();
            QCOMPARE(s.isShown(), shownAfterEachStep.at(i));
        }
        // 1000 ms outlasts any 100 ms run, so every slide has settled before the end checks.
        clock()->advance(1000);
        QCOMPARE(s.isShown(), shownAtEnd);
        QCOMPARE(s.animation(), shownAtEnd ? QPointF(0, 0) : QPointF(0, 1));
    }

    void offsetDuringASlide()
    {
        SlideOutWidgetState s;
        s.setDuration(100);
        QSignalSpy shown(&s, &SlideOutWidgetState::isShownChanged);
        s.slideIn();
        clock()->advance(64);
        // The offset falls linearly from 1 to 0: 64 ms of 100 gives y = 0.36, and isShownChanged
        // has not fired yet.
        QCOMPARE(s.animation(), QPointF(0, 1 - 0.64));
        QCOMPARE(shown.count(), 0);
        clock()->advance(36);
        QCOMPARE(shown.count(), 1);
        QVERIFY(s.isShown());
    }
};

QTEST_GUILESS_MAIN(SlideOutTest)
#include "test_slide_out.moc"
