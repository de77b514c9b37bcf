// The user hears once when the per-user store stops saving, not at every failed flush.

#include "test_env.h"

#include <app_core_service.h>
#include <toast.h>
#include <translate.h>

#include <tolven/store/json_store.h>

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tolven;

class TestStoreAnnouncements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void failingFlushesGiveOneToast()
    {
        test::TestEnv env;
        AppCoreService core;
        bool opened = false;
        QVERIFY(test::runToEnd(
            [&]() -> QCoro::Task<> { opened = co_await core.initStorag(QStringLiteral("u1")); }()));
        QVERIFY(opened);
        store::JsonStore *box = core.box();
        Toast::instance().clearHistory();

        // A folder where the file should be: every flush fails until it is gone.
        QVERIFY(QFile::remove(box->filePath()));
        QVERIFY(QDir().mkdir(box->filePath()));
        for (int i = 0; i < 3; ++i) {
            box->write(QStringLiteral("k"), i);
            QCoro::waitFor(box->flushed());
            QVERIFY(box->saveFailing());
        }
        const QString failing =
            trText(QStringLiteral("Your chats cannot be saved right now. Tolven keeps trying."));
        QCOMPARE(Toast::instance().texts("error"), QStringList{failing});

        // Working again: said only in the log.
        QVERIFY(QDir().rmdir(box->filePath()));
        QCoro::waitFor(box->flushed());
        QVERIFY(!box->saveFailing());
        QCOMPARE(Toast::instance().texts("error"), QStringList{failing});

        // A new run of failures is told again.
        QVERIFY(QFile::remove(box->filePath()));
        QVERIFY(QDir().mkdir(box->filePath()));
        box->write(QStringLiteral("k"), 9);
        QCoro::waitFor(box->flushed());
        QCOMPARE(Toast::instance().texts("error"), (QStringList{failing, failing}));
        QVERIFY(QDir().rmdir(box->filePath()));
    }
};

QTEST_GUILESS_MAIN(TestStoreAnnouncements)
#include "test_store_announcements.moc"
