/*
 * Tests small helpers that read global state: the clock, the store provider, the locale and the
 * log sink are swapped in per test and reset in cleanup. Timestamp formatting is checked against a
 * virtual clock in local time, including a daylight-saving night. The keyboard height is checked
 * against a JSON store in a temporary folder, and the logger against a sink that collects lines
 * into g_lines.
 */
#include <logger.h>
#include <translate.h>
#include <utils.h>

#include <tolven/core/clock.h>
#include <tolven/core/log.h>
#include <tolven/store/json_store.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <memory>

using namespace tolven;

namespace {

// Lines the log sink received, in order; cleared before use.
QStringList g_lines;
void collect(const QString &line) { g_lines << line; }

// Milliseconds since the epoch for a wall-clock time in the current local time zone, so it follows
// TZ.
qint64 localMs(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi)).toMSecsSinceEpoch();
}

void setTimeZone(const QByteArray &tz)
{
    // A null value unsets TZ so the system zone applies again.
    if (tz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", tz);
    // tzset makes the C library reread TZ; without it the change need not reach local time
    // conversions.
    tzset();
}

} // namespace

class TestHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test and resets each global hook a test may have set, so no test sees
    // another's clock, store or log settings.
    void cleanup()
    {
        Clock::install(nullptr);
        setStoreProvider({});
        log::setSink(nullptr);
        log::setDebugEnabled(false);
        Logger::instance().setEnabled(false);
    }

    void desktopSystemsAreNotMobile()
    {
        // Linux counts as a desktop system in this build, for behaviour and for layout.
        QVERIFY(!isMobile());
        QVERIFY(!isPhoneLayout());
    }

    void formatTimestamp_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("expected");
        // Now is 2024-03-10 00:30 local time.
        QTest::newRow("just after midnight") << localMs(2024, 3, 10, 0, 7) << "00:07";
        QTest::newRow("later today") << localMs(2024, 3, 10, 23, 59) << "23:59";
        // Any time on the previous calendar day shows Yesterday, down to its first minute.
        QTest::newRow("yesterday evening") << localMs(2024, 3, 9, 21, 15) << "Yesterday";
        QTest::newRow("yesterday, first minute") << localMs(2024, 3, 9, 0, 0) << "Yesterday";
        // Older and future dates alike show as year-month-day.
        QTest::newRow("two days back") << localMs(2024, 3, 8, 23, 59) << "2024-03-08";
        QTest::newRow("earlier year") << localMs(2023, 4, 7, 9, 5) << "2023-04-07";
        QTest::newRow("tomorrow") << localMs(2024, 3, 11, 9, 5) << "2024-03-11";
        QTest::newRow("next year") << localMs(2025, 1, 1, 0, 0) << "2025-01-01";
    }

    void formatTimestamp()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, expected);
        VirtualClock vc(localMs(2024, 3, 10, 0, 30));
        Clock::install(&vc);
        // "Yesterday" is shown as written, also on a Chinese system.
        i18n::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
        QCOMPARE(tolven::formatTimestamp(ms), expected);
        // formatDate must give the same text as formatTimestamp for each row.
        QCOMPARE(formatDate(QDateTime::fromMSecsSinceEpoch(ms)), expected);
        i18n::setCurrentLocale(QLocale(QStringLiteral("en_US")));
    }

    // "Yesterday" is the date 24 hours back: right after a spring-forward night that is two
    // calendar days back.
    void yesterdayIsTwentyFourHoursBack()
    {
        if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
            QSKIP("no time-zone data");
        const QByteArray oldTz = qgetenv("TZ");
        // 2024-03-31 is the spring-forward night in this zone, so that day has only 23 hours.
        setTimeZone("Europe/Berlin");
        VirtualClock vc(localMs(2024, 4, 1, 0, 30)); // 24 h back is 2024-03-30 23:30
        Clock::install(&vc);
        // The date 24 hours back is the 30th, so the 31st shows its own date and the 30th shows
        // Yesterday.
        const QString dayBefore = tolven::formatTimestamp(localMs(2024, 3, 31, 12, 0));
        const QString twoDaysBefore = tolven::formatTimestamp(localMs(2024, 3, 30, 12, 0));
        // TZ is restored before the checks so a failure does not leave later tests in this zone.
        setTimeZone(oldTz.isEmpty() ? QByteArray() : oldTz);
        QCOMPARE(dayBefore, QStringLiteral("2024-03-31"));
        QCOMPARE(twoDaysBefore, QStringLiteral("Yesterday"));
    }

    void keyboardHeight_data()
    {
        QTest::addColumn<QByteArray>("stored"); // JSON of the stored value, empty: no key
        QTest::addColumn<double>("expected");
        // Only the stored number row is used; null, text, a negative number and a map all fall
        // back to 300.
        QTest::newRow("never stored") << QByteArray() << 300.0;
        QTest::newRow("stored") << QByteArray("336.5") << 336.5;
        QTest::newRow("null") << QByteArray("null") << 300.0;
        QTest::newRow("text") << QByteArray("\"tall\"") << 300.0;
        QTest::newRow("negative") << QByteArray("-20") << 300.0;
        QTest::newRow("map") << QByteArray("{\"h\":1}") << 300.0;
    }

    void keyboardHeight()
    {
        QFETCH(QByteArray, stored);
        QFETCH(double, expected);
        QTemporaryDir dir;
        std::unique_ptr<store::JsonStore> box(QCoro::waitFor(store::JsonStore::open(dir.path(), "u1")));
        QVERIFY(box);
        if (!stored.isEmpty())
            box->write("keyboardHeight", QJsonDocument::fromJson("[" + stored + "]").array().first());
        // The provider hands the helpers this store; the lambda holds box by reference, and box
        // lives until the test ends.
        setStoreProvider([&box] { return box.get(); });
        QCOMPARE(getKeyboardHeight(), expected);
    }

    void keyboardHeightIsStored()
    {
        // No store provider is set, so reading gives the default and saving has nowhere to go.
        QCOMPARE(getKeyboardHeight(), 300.0); // nobody signed in
        saveKeyboardHeight(400);              // ignored, nothing to write to

        QTemporaryDir dir;
        std::unique_ptr<store::JsonStore> box(QCoro::waitFor(store::JsonStore::open(dir.path(), "u1")));
        setStoreProvider([&box] { return box.get(); });
        saveKeyboardHeight(412.25);
        QCOMPARE(getKeyboardHeight(), 412.25);
        // Waits for the write to reach disk before the file is read.
        QCoro::waitFor(box->flushed());
        QFile file(box->filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value("keyboardHeight").toDouble(), 412.25);
    }

    void loggerWritesOnlyWhenSwitchedOn()
    {
        log::setDebugEnabled(true);
        g_lines.clear();
        log::setSink(collect);
        Logger &logger = Logger::instance();
        logger.log("before");
        logger.error("before error", "trace");
        // Debug output and a sink are set, yet nothing is written while the logger is switched
        // off.
        QVERIFY(g_lines.isEmpty());

        // builder() hands back the same singleton, and the next check shows it is switched on
        // afterwards.
        QCOMPARE(&Logger::builder(), &logger);
        QVERIFY(logger.enabled());
        logger.log("streamed piece");
        logger.error("Connection refused", "#0 ChatGPTSEEAPI::send");
        QCOMPARE(g_lines.size(), 2);
        // Each line gets the application prefix; an error line carries the message and then the
        // trace.
        QCOMPARE(g_lines.at(0), QStringLiteral("Tolven: streamed piece"));
        QVERIFY(g_lines.at(1).startsWith(QStringLiteral("Tolven: error Connection refused")));
        QVERIFY(g_lines.at(1).contains(QStringLiteral("#0 ChatGPTSEEAPI::send")));
    }
};

QTEST_GUILESS_MAIN(TestHelpers)
#include "test_helpers.moc"
