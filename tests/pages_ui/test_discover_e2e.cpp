// The Discover page against the local stack: the seeded template rows make its sections,
// and a tapped card's configuration is in the saved list after a restart.

#include "test_env.h"

#include <app_core_service.h>
#include <app_launch_service.h>
#include <auth_service.h>
#include <chat_window_history_service.h>
#include <main.h>
#include <service_registry.h>
#include <window_freamwork_controller.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QTest>
#include <memory>

using namespace tolven;
using namespace Qt::Literals::StringLiterals;

namespace {

// Depth-first search for the first visible item with this object name that also passes match, if
// one is given. A hidden item hides its whole subtree, since its children are not searched.
QQuickItem *findShown(QQuickItem *item, const QString &name,
                      const std::function<bool(QQuickItem *)> &match = {})
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name && (!match || match(item)))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findShown(child, name, match))
            return found;
    return nullptr;
}

AppCoreService *core() { return findService<AppCoreService>(); }

// Installs a new launch service and waits up to 30 s for it to be ready, returning false on
// time-out. Also used for the restart after the registry is reset.
bool start()
{
    auto *launch = putService(new AppLaunchService);
    launch->initialize();
    return QTest::qWaitFor([launch] { return launch->isReady(); }, 30000);
}

} // namespace

class TestDiscoverE2E : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Needs the local backend stack, which is reset before and after so the seeded rows are in
        // a known state.
        test::TestEnv::requireDevstack();
        test::TestEnv::control("POST", "/reset");
    }

    void cleanupTestCase() { test::TestEnv::control("POST", "/reset"); }

    void seededRowsAndATappedCardAfterARestart()
    {
        test::TestEnv env;
        QString error;
        const QString config = QString::fromLocal8Bit(qgetenv("TOLVEN_TEST_CONFIG"));
        // The configuration path comes from TOLVEN_TEST_CONFIG, and a failure reports
        // prepareProcess's error text.
        QVERIFY2(prepareProcess({u"test_discover_e2e"_s, u"--config"_s, config}, &error), qPrintable(error));
        QVERIFY(start());
        // All seven seeded template rows must arrive before the page is built.
        QVERIFY(QTest::qWaitFor([] { return core()->discoverList().size() == 7; }, 15000));

        // A new user, signed up through the account service: the per-user store and services.
        auto *auth = findService<AuthService>();
        // A random number in the address gives each run its own account.
        const QString email = u"discover.%1@example.org"_s.arg(QRandomGenerator::global()->generate());
        QVERIFY(test::runToEnd(auth->registerUser(email, u"pw-discover-1"_s, u"pw-discover-1"_s,
                                                  test::TestEnv::freshInviteCode())));
        QVERIFY(QTest::qWaitFor([auth] { return auth->isLogin(); }, 15000));
        QVERIFY(core()->box());
        // The tapped card's window is read back from this controller, registered on the new user's
        // store.
        WindowFreamworkController *windows = WindowFreamworkController::registerNew(core()->box());

        QQuickView view;
        view.engine()->addImportPath(u"qrc:/"_s);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent shell(view.engine());
        // destroyOnClose false keeps the page object alive after it closes, so its properties can
        // still be read after the tap.
        shell.setData("import QtQuick\nimport pages\nItem { width: 1000; height: 700\n"
                      "  property DiscoverPage page: DiscoverPage { destroyOnClose: false } }",
                      QUrl(u"discover_e2e.qml"_s));
        QVERIFY2(shell.isReady(), qPrintable(shell.errorString()));
        view.setContent(QUrl(), &shell, shell.create());
        view.resize(1000, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QObject *page = view.rootObject()->property("page").value<QObject *>();
        QVERIFY(page);
        // Placing the page in the view's content item makes it appear in this view when opened.
        page->setProperty("parent", QVariant::fromValue(view.contentItem()));
        QMetaObject::invokeMethod(page, "open");
        QVERIFY(QTest::qWaitFor([page] { return page->property("opened").toBool(); }, 5000));

        // Popular, Writing, Programming, Image.
        QQuickItem *popup = page->property("contentItem").value<QQuickItem *>();
        QQuickItem *list = findShown(popup, u"discoverSections"_s);
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 4);

        QQuickItem *card = nullptr;
        // Polls up to 5 s for a shown card titled SQL Helper, since the cards may not exist as
        // soon as the sections do.
        QVERIFY(QTest::qWaitFor(
            [&] {
                card = findShown(popup, u"discoverCard"_s, [](QQuickItem *c) {
                    return c->property("title").toString() == u"SQL Helper"_s;
                });
                return card != nullptr;
            },
            5000));
        // The click goes to the card's centre in scene coordinates, which are the view's own
        // coordinates.
        const QPointF centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QTRY_VERIFY(!page->property("visible").toBool());
        QVERIFY(windows->currentWindow());
        QCOMPARE(windows->currentWindow()->controller()->configObject()->uniqueKey(), u"PinProgSql"_s);
        // The store's pending writes must finish before the registry is reset, or the restart
        // could miss the saved list.
        QVERIFY(test::runToEnd(core()->box()->flushed()));

        // A restart in the same home: the stored session, the stored list.
        const QString user = auth->objectId();
        // Dropping every service and starting again reads the stored session, so the reopened
        // store is the same user's.
        ServiceRegistry::instance().reset();
        QVERIFY(start());
        QCOMPARE(core()->box()->name(), user);
        auto *history = findService<ChatWindowHistoryService>();
        QVERIFY(history);
        const SingleChatConfigPtr saved = history->findByKey(u"PinProgSql"_s);
        QVERIFY(saved);
        // The saved configuration keeps the card's title, hidden prompt and send count.
        QCOMPARE(saved->defaultTitle(), u"SQL Helper"_s);
        QCOMPARE(saved->hidePrompt(), u"Answer with one SQL query: "_s);
        QCOMPARE(saved->defaultSendMessageCount(), 2);
    }
};

QTEST_MAIN(TestDiscoverE2E)
#include "test_discover_e2e.moc"
