// The window controller: opening, switching, removing, new chats and sign-out.

#include "chat_test_util.h"
#include "test_env.h"

#include "auth_service.h"
#include "chat_window_history_service.h"
#include "gpt_single_chat_controller.h"
#include "service_registry.h"
#include "translate.h"
#include "window_freamwork_controller.h"

#include <QSignalSpy>
#include <QTest>

using namespace tolven;
using namespace tolven::test;

namespace {

// Stands in for the image-chat controller until the image engine fills the factory.
class FakeImageController : public SingleChatControllerInterface
{
public:
    // Calls startHistory() as soon as it is built, before any message is added; the base class
    // gets the config, the store and nullptr as its third argument.
    FakeImageController(const SingleChatConfigPtr &config, store::JsonStore *store)
        : SingleChatControllerInterface(config, store, nullptr)
    {
        startHistory();
    }
    using SingleChatControllerInterface::addMessage;
    // Ignores the list argument and appends one user message: the prompt if given, else the
    // current sendMessages() text. For example, with no prompt and the draft "cat", the window
    // shows "user:cat". The using line above keeps the base class's other addMessage overloads
    // visible, because in C++ this override would otherwise hide them.
    void addMessage(const QStringList &, const std::optional<QString> &prompt) override
    {
        Message m = msg(QStringLiteral("user"), prompt.value_or(sendMessages()));
        message()->append(m);
    }
    // controllerByServiceType relies on this to tell the factory's controller apart from a
    // GPTSingleChatController.
    bool isImageChat() const override { return true; }
};

// Returns the keys of the open windows in list order, so comparisons cover both which windows are
// open and their order; with no windows it returns an empty list.
QStringList windowKeys(WindowFreamworkController &w)
{
    QStringList out;
    for (auto *win : w.chatWindowList()->windows())
        out << win->key();
    return out;
}

} // namespace

class ChatWindowsTest : public QObject
{
    Q_OBJECT

    SignedInUser m_user;
    // Set by useList in each test; it points to the history service registered through putService.
    ChatWindowHistoryService *m_list = nullptr;

    // Writes one configuration per key, with the key also used as its title, under kStoreKey
    // before the service is constructed and initialised, so init() loads exactly these entries.
    // The pin provider returns an empty list, so no pins come from it.
    void useList(const QStringList &keys)
    {
        QJsonArray stored;
        for (const QString &k : keys)
            stored.append(makeConfig(k, k)->toJson());
        m_user.store->write(ChatWindowHistoryService::kStoreKey, stored);
        m_list = putService(new ChatWindowHistoryService(m_user.store.get()));
        m_list->setPinListProvider([] { return QVariantList(); });
        m_list->init();
    }
    // The default template has the key "PinTemplate" and the title "Template" and is marked
    // isTemplate with an objectId. The provider is set before onInit() so that initialisation can
    // use it. New chats take its title, but their keys do not start with "Pin".
    WindowFreamworkController *makeWindows()
    {
        auto *w = putService(new WindowFreamworkController(m_user.store.get()));
        w->setDefaultTemplateProvider([] {
            QVariantMap t = makeConfig(QStringLiteral("PinTemplate"),
                                                      QStringLiteral("Template"))->toJson().toVariantMap();
            t.insert(QStringLiteral("isTemplate"), true);
            t.insert(QStringLiteral("objectId"), QStringLiteral("abc"));
            return t;
        });
        w->onInit();
        return w;
    }

private Q_SLOTS:
    // Each test gets a freshly opened user42 and the en_US locale, so strings such as toast texts
    // are compared in English.
    void init()
    {
        QVERIFY(m_user.open(QStringLiteral("user42")));
        i18n::setCurrentLocale(QLocale(QStringLiteral("en_US")));
    }
    // Clears the image factory so that a lambda set in one test does not reach the next; the one
    // in controllerByServiceType captures a local by reference.
    void cleanup()
    {
        WindowFreamworkController::setImageControllerFactory({});
        m_user.close();
    }

    // At start, only the first listed configuration gets a window. With an empty list there is no
    // window, but currentIndex still reads 0.
    void desktopStartOpensTheFirstConfiguration_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<int>("current");
        QTest::newRow("two configurations") << QStringList{"X", "Y"} << QStringList{"X"} << 0;
        QTest::newRow("no configuration") << QStringList{} << QStringList{} << 0;
    }

    void desktopStartOpensTheFirstConfiguration()
    {
        QFETCH(QStringList, list);
        QFETCH(QStringList, windows);
        QFETCH(int, current);
        useList(list);
        auto *w = makeWindows();
        QCOMPARE(windowKeys(*w), windows);
        QCOMPARE(w->currentIndex(), current);
        QCOMPARE(w->currentWindow() == nullptr, windows.isEmpty());
    }

    // Switching to Y opens a second window; switching back reuses the same window object, so its
    // draft input is kept. currentIndexChanged fires three times: 0→1, 1→0, then 0→1.
    void switchChatReusesOrOpens()
    {
        useList({"X", "Y"});
        auto *w = makeWindows();
        QSignalSpy current(w, &WindowFreamworkController::currentIndexChanged);
        w->switchChat(m_list->configList()->at(1));
        QCOMPARE(windowKeys(*w), (QStringList{"X", "Y"}));
        QCOMPARE(w->currentIndex(), 1);
        auto *yWindow = w->currentWindow();
        yWindow->setInputText(QStringLiteral("draft"));
        w->switchChat(m_list->configList()->at(0));
        w->switchChat(m_list->configList()->at(1));
        QCOMPARE(windowKeys(*w), (QStringList{"X", "Y"}));
        QCOMPARE(w->currentWindow(), yWindow);
        QCOMPARE(yWindow->inputText(), QStringLiteral("draft")); // survives switching
        QCOMPARE(current.count(), 3);
        // The window's controller works on the list's very configuration object.
        QCOMPARE(yWindow->controller()->config(), m_list->configList()->at(1));
    }

    // Worked row: with B current (index 1), removing A (index 0) leaves B and C, and C becomes
    // current because the last window takes over. Removing index 7 changes nothing.
    void removal_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<QString>("currentKey");

        QTest::newRow("before the current: the last becomes current")
            << 1 << 0 << QStringList{"B", "C"} << "C";
        QTest::newRow("after the current: it stays") << 1 << 2 << QStringList{"A", "B"} << "B";
        QTest::newRow("the current: the last becomes current") << 1 << 1 << QStringList{"A", "C"} << "C";
        QTest::newRow("first current, last removed") << 0 << 2 << QStringList{"A", "B"} << "A";
        QTest::newRow("out of range: nothing") << 1 << 7 << QStringList{"A", "B", "C"} << "B";
    }

    // Opens B and C with switchChat so that three windows exist, then sets the current one. The
    // window pointer is taken before removal; the out-of-range row may yield none, hence the guard
    // below.
    void removal()
    {
        QFETCH(int, current);
        QFETCH(int, removed);
        QFETCH(QStringList, windows);
        QFETCH(QString, currentKey);
        useList({"A", "B", "C"});
        auto *w = makeWindows();
        for (int i = 1; i < 3; ++i)
            w->switchChat(m_list->configList()->at(i));
        w->setCurrentIndex(current);
        auto *gone = w->chatWindowList()->at(removed);
        w->removeWindow(removed);
        QCOMPARE(windowKeys(*w), windows);
        QCOMPARE(w->currentWindow()->key(), currentKey);
        if (gone) // its controller is not closed
            QVERIFY(!gone->controller()->isClosed());
    }

    // Removing the only window leaves no current window (index -1); openHistoryConfig then opens
    // one again at index 0.
    void removingTheOnlyWindow()
    {
        useList({"A"});
        auto *w = makeWindows();
        w->removeWindow(0);
        QCOMPARE(w->currentIndex(), -1);
        QVERIFY(!w->currentWindow());
        w->openHistoryConfig();
        QCOMPARE(w->currentIndex(), 0);
    }

    // Only "midJourney" selects the image controller; any other value, including an empty one,
    // gives a GPT controller.
    void controllerByServiceType_data()
    {
        QTest::addColumn<QString>("serviceType");
        QTest::addColumn<bool>("image");
        QTest::newRow("midJourney") << "midJourney" << true;
        QTest::newRow("chatGPT") << "chatGPT" << false;
        QTest::newRow("another value") << "dalle" << false;
        QTest::newRow("empty") << "" << false;
    }

    // The factory records the store it was given, which shows that image controllers are built
    // with the signed-in user's store.
    void controllerByServiceType()
    {
        QFETCH(QString, serviceType);
        QFETCH(bool, image);
        store::JsonStore *madeWith = nullptr;
        WindowFreamworkController::setImageControllerFactory(
            [&](const SingleChatConfigPtr &config,
                store::JsonStore *store) -> SingleChatControllerInterface * {
                madeWith = store;
                return new FakeImageController(config, store);
            });
        useList({});
        auto *w = makeWindows();
        auto config = makeConfig(QStringLiteral("K"));
        config->setServiceType(serviceType);
        w->createWindowFromConfig(config);
        auto *c = w->currentWindow()->controller();
        QCOMPARE(c->isImageChat(), image);
        QCOMPARE(qobject_cast<GPTSingleChatController *>(c) != nullptr, !image);
        if (image)
            QCOMPARE(madeWith, m_user.store.get());
        QCOMPARE(c->store(), m_user.store.get());
    }

    // Both calls add an entry right after the pinned one, so the list grows from 2 to 4. The newer
    // chat is at index 1 and is current, and there are 3 windows: Pin1 plus the two new ones. The
    // stored list also holds 4 entries.
    void newChatButtonTwiceGivesTwoKeys()
    {
        useList({"Pin1", "X"});
        auto *w = makeWindows();
        w->createWindowFromConfigJson();
        w->createNewChat();
        QCOMPARE(m_list->configList()->count(), 4);
        const QString first = m_list->configList()->at(1)->uniqueKey();
        const QString second = m_list->configList()->at(2)->uniqueKey();
        QVERIFY(first != second);
        QVERIFY(!first.startsWith(QLatin1String("Pin")) && !second.startsWith(QLatin1String("Pin")));
        QCOMPARE(m_list->configList()->at(1)->defaultTitle(), QStringLiteral("Template"));
        // The newest chat went in right after the pinned one and is open and current.
        QCOMPARE(w->currentWindow()->key(), m_list->configList()->at(1)->uniqueKey());
        QCOMPARE(w->chatWindowList()->count(), 3);
        QCOMPARE(keysOf(m_user.store->read(ChatWindowHistoryService::kStoreKey).toArray()).size(), 4);
    }

    // A row whose key X is already listed adds no entry and no window; it makes X's window current
    // and keeps the listed title "X", not "Other title".
    void templateWithAListedKeyReusesItsWindow()
    {
        useList({"Pin1", "X"});
        auto *w = makeWindows();
        w->switchChat(m_list->configList()->at(1));
        w->switchChat(m_list->configList()->at(0)); // Pin1 current again
        QVariantMap row =
            makeConfig(QStringLiteral("X"), QStringLiteral("Other title"))->toJson().toVariantMap();
        w->createWindowFromConfigJson(row);
        QCOMPARE(m_list->configList()->count(), 2);
        QCOMPARE(windowKeys(*w), (QStringList{"Pin1", "X"})); // no second window for X
        QCOMPARE(w->currentWindow()->key(), QStringLiteral("X"));
        QCOMPARE(m_list->configList()->at(1)->defaultTitle(), QStringLiteral("X")); // the listed one
    }

    // "Editor" shows the right side without the editor panel; "Config" hides the right side again.
    void rightSidePanelOnDesktop()
    {
        useList({});
        auto *w = makeWindows();
        w->switchRightSideWindow(QStringLiteral("Editor"));
        QVERIFY(w->showRightSide());
        QVERIFY(!w->showEditorPanel());
        w->switchRightSideWindow(QStringLiteral("Config"));
        QVERIFY(!w->showRightSide());
    }

    // A loggingOut signal carrying another user's id closes nothing. user42's id closes every
    // controller, including the one whose window was removed. After closing, an appended message
    // leaves B's stored record empty.
    void signOutClosesThisUsersControllers()
    {
        auto *auth = putService(new AuthService);
        useList({"A", "B"});
        auto *w = makeWindows();
        w->switchChat(m_list->configList()->at(1));
        auto *a = w->chatWindowList()->at(0)->controller();
        w->removeWindow(0); // a removed window's controller still records until sign-out
        auto *b = w->chatWindowList()->at(0)->controller();
        QVERIFY(!a->isClosed() && !b->isClosed());

        Q_EMIT auth->loggingOut(QStringLiteral("someoneElse"));
        QVERIFY(!a->isClosed() && !b->isClosed());
        Q_EMIT auth->loggingOut(QStringLiteral("user42"));
        QVERIFY(a->isClosed() && b->isClosed());
        b->message()->append(msg("user", "after sign-out"));
        QCOMPARE(historyRecord(m_user.store.get(), "B").value("message").toArray().size(), 0);
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT test
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(ChatWindowsTest)
#include "test_chat_windows.moc"
