/*
 * Checks parseRetry against a scripted request on the test environment's clock. Each row lists the
 * outcome of every attempt; the test counts the calls, compares every pause the wrapper asked the
 * clock for, and checks the final response and the toasts. A run starts as a detached coroutine,
 * and the clock is then advanced one pending timer at a time until a result exists. A second test
 * checks that parseError shows nothing for the codes 141, 0 and 100.
 */
#include "test_env.h"

#include <parse_retry.h>
#include <toast.h>
#include <translate.h>

#include <QTest>

using namespace tolven;
using parse::ParseResponse;

class TestParseRetry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each failed attempt is followed by a pause of 2000 ms times its number, even the fifth. For
    // example, five failures request 2000, 4000, 6000, 8000 and 10000, after which the fifth error
    // is returned.
    void attempts_data()
    {
        QTest::addColumn<QList<int>>("codes"); // 0 = success, else the error code of that attempt
        QTest::addColumn<int>("expectedCalls");
        QTest::addColumn<QList<qint64>>("expectedPauses");
        QTest::addColumn<bool>("expectedSuccess");
        QTest::addColumn<int>("expectedCode");
        QTest::addColumn<bool>("sessionToast");
        QTest::addColumn<int>("signOutAfter"); // sign-out begins after that attempt (0: never)

        QTest::newRow("success first") << QList<int>{0} << 1 << QList<qint64>{} << true << 0 << false << 0;
        QTest::newRow("fail then succeed")
            << QList<int>{100, 0} << 2 << QList<qint64>{2000} << true << 0 << false << 0;
        QTest::newRow("five failures")
            << QList<int>{141, 100, 1, 124, 142} << 5 << QList<qint64>{2000, 4000, 6000, 8000, 10000} << false
            << 142 << false << 0;
        // A 209 stops at once: no pause follows it, the trailing success is never requested, and
        // the session toast appears.
        QTest::newRow("209 at the third attempt")
            << QList<int>{100, 100, 209, 0} << 3 << QList<qint64>{2000, 4000} << false << 209 << true << 0;
        // The second attempt starts the sign-out before it fails. Its 4000 ms pause is still
        // requested, but no third attempt follows, and the second failure is the result.
        QTest::newRow("sign-out during the second pause")
            << QList<int>{100, 100, 0} << 2 << QList<qint64>{2000, 4000} << false << 100 << false << 2;
    }

    void attempts()
    {
        QFETCH(QList<int>, codes);
        QFETCH(int, expectedCalls);
        QFETCH(QList<qint64>, expectedPauses);
        QFETCH(bool, expectedSuccess);
        QFETCH(int, expectedCode);
        QFETCH(bool, sessionToast);
        QFETCH(int, signOutAfter);

        test::TestEnv env(true);
        Toast::instance().clearHistory();
        int calls = 0;
        std::optional<ParseResponse> result;
        // calls is counted up before the check, so signOutAfter is compared with this attempt's
        // 1-based number, and 0 never matches. Past the end of codes, value() gives 0, which means
        // success. The message carries the attempt number, so the last attempt's error can be told
        // apart from earlier ones.
        const std::function<QCoro::Task<ParseResponse>()> request = [&]() -> QCoro::Task<ParseResponse> {
            const int code = codes.value(calls++, 0);
            if (calls == signOutAfter)
                sessionEnding();
            co_return code == 0 ? ParseResponse::ok(QVariantMap{{"n", calls}})
                                : ParseResponse::failure(code, QStringLiteral("failure %1").arg(calls), 400);
        };
        // run is kept as a named closure because a coroutine lambda's captures live in the closure
        // object, which has to outlive the suspended coroutine.
        auto run = [&]() -> QCoro::Task<> { result = co_await parseRetry(request); };
        run();
        // Timers fire without real waiting. The loop stops when the result is set or when
        // advanceToNext reports nothing left to fire.
        while (!result && env.clock()->advanceToNext()) {
        }
        QTRY_VERIFY(result.has_value());
        QCOMPARE(calls, expectedCalls);
        // The session toast hides itself on the same clock.
        if (sessionToast)
            expectedPauses << Toast::kToastMs;
        // requestedDelays holds every delay in the order it was asked for, so an extra or missing
        // pause fails the comparison.
        QCOMPARE(env.clock()->requestedDelays(), expectedPauses);
        QCOMPARE(result->success, expectedSuccess);
        if (!expectedSuccess) {
            QCOMPARE(result->error.code, expectedCode);
            QCOMPARE(result->error.message, QStringLiteral("failure %1").arg(expectedCalls));
        }
        const QStringList errors = Toast::instance().texts("error");
        QCOMPARE(errors.contains(trText("Invalid Session Token, Please login again.")), sessionToast);
        QCOMPARE(env.clock()->pendingCount(), sessionToast ? 1 : 0); // only the toast's own hide timer
    }

    void parseErrorIgnoresOtherCodes()
    {
        test::TestEnv env(true);
        Toast::instance().clearHistory();
        // No clock is advanced here, so done must already be true when the call returns:
        // parseError must not pause for these codes.
        for (int code : {141, 0, 100}) {
            bool done = false;
            // The code and the flag pointer are passed as parameters rather than captures, because
            // the closure is a temporary while coroutine parameters are copied into the frame.
            [](int c, bool *d) -> QCoro::Task<> {
                co_await parseError(c);
                *d = true;
            }(code, &done);
            QVERIFY(done);
        }
        QVERIFY(Toast::instance().history().isEmpty());
    }
};

QTEST_MAIN(TestParseRetry)
#include "test_parse_retry.moc"
