// The gallery's data against the local stack: pages of 20 rows per type, favourites marked,
// one request per type at a time, and a failed page that can be asked again.

#include "chat_test_util.h"
#include "image_test_util.h"

#include "favorite_controller.h"
#include "http.h"
#include "masonry_layout.h"
#include "pictures.h"
#include "service_registry.h"
#include "showcase_controller.h"
#include "test_dialogs.h"
#include "toast.h"
#include "translate.h"

#include <tolven/parse/parse_client.h>
#include <tolven/parse/parse_query.h>

#include <QNetworkReply>
#include <QSignalSpy>

using namespace tolven;
using namespace tolven::test;

class ShowcaseTest : public QObject
{
    Q_OBJECT

    SignedInUser m_user;
    QNetworkAccessManager m_nam;
    std::unique_ptr<parse::ParseClient> m_offline;
    QHash<QString, QStringList> m_ids; // every row id of each type, in the backend's order

    static QStringList idsOf(const ShowcaseListModel *list)
    {
        QStringList out;
        for (const Showcase &s : list->items())
            out << s.id;
        return out;
    }
    bool settled(ShowcaseController &c)
    {
        for (const QString &type : ShowcaseController::types())
            if (c.listOf(type)->isLoading())
                return false;
        return true;
    }
    bool waitSettled(ShowcaseController &c)
    {
        return QTest::qWaitFor([&] { return settled(c); }, 20000);
    }
    static QList<int> pagesOf(const QSignalSpy &asked)
    {
        QList<int> out;
        for (const auto &args : asked)
            out << args.at(1).toInt();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestEnv::requireDevstack();
        m_user.env = std::make_unique<TestEnv>(true);
        parse::ParseConfig config = parse::ParseConfig::fromSettings(DeploymentSettings::current());
        config.dataDir = m_user.env->home() + QStringLiteral("/parse");
        config.secretStorage = parse::ParseConfig::SecretStorage::File;
        QCoro::waitFor(parse::ParseClient::instance().initialize(config, MyHttpOverrides::client()));

        // A client of the same deployment whose server cannot be reached.
        parse::ParseConfig offline = parse::ParseConfig::fromSettings(TestEnv::offlineSettings());
        offline.dataDir = m_user.env->home() + QStringLiteral("/offline");
        offline.secretStorage = parse::ParseConfig::SecretStorage::File;
        m_offline = std::make_unique<parse::ParseClient>();
        QCoro::waitFor(m_offline->initialize(offline, &m_nam));

        for (const QString &type : ShowcaseController::types()) {
            parse::ParseQuery all(QStringLiteral("ShowCase"));
            all.whereEqualTo(QStringLiteral("type"), type);
            all.setLimit(100);
            const parse::ParseResponse r = QCoro::waitFor(all.find());
            QVERIFY(r.success);
            for (const QVariant &row : r.result.toList())
                m_ids[type] << row.toMap().value("objectId").toString();
        }
        QCOMPARE(m_ids.value("Hot").size(), 45);

        QVERIFY(m_user.openStore(QStringLiteral("viewer")));
    }

    void init()
    {
        m_user.store->remove(FavoriteController::kStoreKey);
        putService(new FavoriteController(m_user.store.get()));
    }

    void cleanupTestCase()
    {
        m_offline.reset();
        m_user.close();
    }

    void pages_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("hasMore");
        QTest::newRow("Hot page 1: rows 1 to 20") << "Hot" << 1 << 20 << true;
        QTest::newRow("Hot page 3: skips 40") << "Hot" << 3 << 5 << false;
        QTest::newRow("New: one full page") << "New" << 1 << 20 << true;
        QTest::newRow("New page 2: empty") << "New" << 2 << 0 << false;
        QTest::newRow("Top") << "Top" << 1 << 5 << false;
    }

    void pages()
    {
        QFETCH(QString, type);
        QFETCH(int, page);
        QFETCH(int, rows);
        QFETCH(bool, hasMore);
        ShowcaseController c;
        ShowcaseListModel *list = c.listOf(type);
        QSignalSpy reset(list, &QAbstractItemModel::modelReset);
        QSignalSpy loaded(&c, &ShowcaseController::loadedChanged);
        c.getShowcaseList(type, page);
        QVERIFY(list->isLoading());
        QVERIFY(waitSettled(c));

        QCOMPARE(idsOf(list), m_ids.value(type).mid((page - 1) * 20, 20));
        QCOMPARE(list->count(), rows);
        QCOMPARE(list->isLoaded(), true);
        QCOMPARE(list->hasMore(), hasMore);
        QCOMPARE(list->nextPage(), page + 1);
        QCOMPARE(reset.count(), 0);
        QVERIFY(loaded.count() > 0);
        for (const QString &other : ShowcaseController::types())
            if (other != type)
                QVERIFY(!c.listOf(other)->isLoaded());
        for (const Showcase &s : list->items())
            QCOMPARE(s.type, type);
        if (type == QLatin1String("Top")) {
            QCOMPARE(c.topLoaded(), true);
            QCOMPARE(list->items().last().params, QString()); // the row without "params"
            QVERIFY(!list->items().first().params.isEmpty());
        }
    }

    void favouritesMarked()
    {
        const QString favourite = m_ids.value("Hot").at(1);
        QVariantMap element;
        element.insert("id", favourite);
        findService<FavoriteController>()->addFav(element, "Showcase", "#Prompt");

        ShowcaseController c;
        c.loadNextPage("Hot");
        QVERIFY(waitSettled(c));
        QCOMPARE(c.hotList()->count(), 20);
        for (const Showcase &s : c.hotList()->items())
            QCOMPARE(s.isFav, s.id == favourite);
        QCOMPARE(c.hotList()->get(1).value("isFav").toBool(), true);
    }

    void failedPageAskedAgain()
    {
        ShowcaseController c;
        QSignalSpy asked(&c, &ShowcaseController::pageRequested);
        c.setParseClient(m_offline.get());
        c.loadNextPage("Rising");
        QVERIFY(waitSettled(c));
        QVERIFY(c.risingLoaded());
        QCOMPARE(c.risingList()->count(), 0);
        QCOMPARE(c.risingList()->nextPage(), 1);
        QVERIFY(c.risingList()->hasFailed());
        // An empty view does not keep asking a failing server.
        QVERIFY(!c.fillView("Rising", 0, 1200));
        QCOMPARE(pagesOf(asked), QList<int>{1});

        c.setParseClient(nullptr);
        c.loadNextPage("Rising");
        QVERIFY(waitSettled(c));
        QCOMPARE(idsOf(c.risingList()), m_ids.value("Rising"));
        QCOMPARE(c.risingList()->nextPage(), 2);
    }

    void oneRequestPerTypeAtATime()
    {
        ShowcaseController c;
        c.loadNextPage("Hot");
        c.loadNextPage("Hot"); // a second tap while the first runs
        c.loadNextPage("New"); // another type is not held up
        QVERIFY(c.hotList()->isLoading() && c.newList()->isLoading());
        QVERIFY(waitSettled(c));
        QCOMPARE(idsOf(c.hotList()), m_ids.value("Hot").mid(0, 20));
        QCOMPARE(idsOf(c.newList()), m_ids.value("New"));

        c.loadNextPage("Hot");
        QVERIFY(waitSettled(c));
        QCOMPARE(idsOf(c.hotList()), m_ids.value("Hot").mid(0, 40));
        QCOMPARE(c.hotList()->nextPage(), 3);
    }

    // The grid reaches its end again and again, also while a page is on its way: each type
    // asks for each of its pages once, and stops after the first page short of 20 rows.
    void pagingToTheEnd_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("Hot: 20, 20, 5") << "Hot" << QList<int>{1, 2, 3};
        QTest::newRow("New: exactly one full page") << "New" << QList<int>{1, 2};
        QTest::newRow("Top: 5") << "Top" << QList<int>{1};
    }

    void pagingToTheEnd()
    {
        QFETCH(QString, type);
        QFETCH(QList<int>, pages);
        ShowcaseController c;
        QSignalSpy asked(&c, &ShowcaseController::pageRequested);
        ShowcaseListModel *list = c.listOf(type);
        QVERIFY(c.loadNextPage(type)); // the tab view's first page
        for (int end = 0; end < 5; ++end) {
            c.loadNextPage(type); // the end reached while the page is on its way
            QVERIFY(waitSettled(c));
            c.loadNextPage(type);
        }
        QVERIFY(waitSettled(c));
        QCOMPARE(pagesOf(asked), pages);
        QCOMPARE(idsOf(list), m_ids.value(type));
        QVERIFY(!list->hasMore());
        QVERIFY(!c.loadNextPage(type));
    }

    // A grid no taller than its view cannot be scrolled to its end: it asks for the next page
    // at once, until it is taller or no more can come. 1200 px wide, pictures not loaded yet
    // (square tiles): 20 tiles end at 963 px, 40 at 1910 px.
    void shortGridAsksAtOnce_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<qreal>("viewHeight");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("Hot, view shorter than page 1") << "Hot" << 900.0 << QList<int>{1};
        QTest::newRow("Hot, tall view") << "Hot" << 2000.0 << QList<int>{1, 2, 3};
        QTest::newRow("New, tall view") << "New" << 2000.0 << QList<int>{1, 2};
        QTest::newRow("Top, tall view") << "Top" << 2000.0 << QList<int>{1};
    }

    void shortGridAsksAtOnce()
    {
        QFETCH(QString, type);
        QFETCH(qreal, viewHeight);
        QFETCH(QList<int>, pages);
        ShowcaseController c;
        MasonryModel grid;
        grid.setWidth(1200);
        grid.setSourceModel(c.listOf(type));
        QSignalSpy asked(&c, &ShowcaseController::pageRequested);
        QVERIFY(!c.fillView(type, 0, viewHeight)); // the first page is the tab view's own
        QVERIFY(c.loadNextPage(type));
        QVERIFY(!c.fillView(type, 0, viewHeight)); // nothing while a page is on its way
        QVERIFY(waitSettled(c));
        while (c.fillView(type, grid.contentHeight(), viewHeight))
            QVERIFY(waitSettled(c));
        QCOMPARE(pagesOf(asked), pages);
        QCOMPARE(grid.rowCount(), c.listOf(type)->count());
    }

    // A gallery item's picture, saved where the dialog says: the stack's own bytes.
    void savesTheStacksPicture()
    {
        ShowcaseController c;
        QVERIFY(c.loadNextPage("Top"));
        QVERIFY(waitSettled(c));
        const QUrl url(c.topList()->at(0).url);
        QCOMPARE(url.scheme(), QStringLiteral("http"));
        std::unique_ptr<QNetworkReply> direct(m_nam.get(QNetworkRequest(url)));
        QVERIFY(QTest::qWaitFor([&] { return direct->isFinished(); }, 20000));
        const QByteArray bytes = direct->readAll();
        QVERIFY(bytes.startsWith("\x89PNG"));

        FakeDialogs dialogs;
        QTemporaryDir target;
        dialogs.answer = target.filePath("saved.png");
        FileDialogs::install(&dialogs);
        Toast::instance().clearHistory();
        i18n::setCurrentLocale(QLocale(QStringLiteral("en_US")));
        const bool done = runToEnd(saveImage(url));
        FileDialogs::install(nullptr);
        QVERIFY(done);
        QFile saved(dialogs.answer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), bytes);
        QCOMPARE(Toast::instance().texts("success"), QStringList{"Saved"});
    }
};

QTEST_MAIN(ShowcaseTest)
#include "test_showcase.moc"
