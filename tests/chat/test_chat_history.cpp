// The configuration list and the history recorder over a real store.

#include "chat_test_util.h"
#include "test_env.h"

#include "chat_window_history_service.h"
#include "gpt_single_chat_controller.h"
#include "history_recorder.h"
#include "service_registry.h"
#include "translate.h"
#include "window_freamwork_controller.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tolven;
using namespace tolven::test;

// Needed so QJsonArray can be a QTest data column, as in restoreFillsIdsAndKeepsTheArchive_data.
Q_DECLARE_METATYPE(QJsonArray)

namespace {

// Uses the key as the title too. lastTime becomes the stored last-message time, which decides the
// list order (higher first).
QJsonObject configJson(const QString &key, qint64 lastTime = 0)
{
    return makeConfig(key, key, lastTime)->toJson();
}

// Rows in the shape a pin list provider returns: one variant map per configuration.
QVariantList pinRows(const QStringList &keys)
{
    QVariantList rows;
    for (const QString &k : keys)
        rows << configJson(k).toVariantMap();
    return rows;
}

// Keys of the service's configurations in their current list order.
QStringList listKeys(ChatWindowHistoryService &s)
{
    QStringList out;
    for (const auto &c : s.configList()->configs())
        out << c->uniqueKey();
    return out;
}

// Reads the raw stored array, so elements the service could not load are still visible.
QJsonArray storedList(store::JsonStore *store)
{
    return store->read(ChatWindowHistoryService::kStoreKey).toArray();
}

} // namespace

// Each test starts from a freshly opened user "u1" (init) and closes it afterwards (cleanup);
// m_user supplies the store, the clock and the folder.
class ChatHistoryTest : public QObject
{
    Q_OBJECT

    SignedInUser m_user;

    // Timers for resorting and flushing wait on this clock, so they fire only when a test advances
    // it.
    VirtualClock *clock() { return m_user.clock(); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_user.open(QStringLiteral("u1")));
        // Fixed locale, so any translated text does not depend on the machine.
        i18n::setCurrentLocale(QLocale(QStringLiteral("en_US")));
    }
    void cleanup() { m_user.close(); }

    // ---------------------------------------------------------------- configuration list

    void loading_data()
    {
        QTest::addColumn<QJsonValue>("stored"); // undefined: nothing stored
        QTest::addColumn<QStringList>("pins");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("storedAfter"); // keys in the store after init

        // Nothing stored: the pins become the list, and init itself writes them, since storedAfter
        // is checked without a saveConfig call.
        QTest::newRow("first sign-in seeds the pins")
            << QJsonValue(QJsonValue::Undefined) << QStringList{"PinA", "PinB"} << QStringList{"PinA", "PinB"}
            << QStringList{"PinA", "PinB"};
        // A non-empty stored list wins over the pins: PinB is not added, and the stored order X,
        // PinA holds.
        QTest::newRow("stored list, no seeding")
            << QJsonValue(QJsonArray{configJson("X"), configJson("PinA")}) << QStringList{"PinA", "PinB"}
            << QStringList{"X", "PinA"} << QStringList{"X", "PinA"};
        // A stored but empty array is treated like nothing stored and is seeded again.
        QTest::newRow("emptied list is seeded again")
            << QJsonValue(QJsonArray()) << QStringList{"PinA"} << QStringList{"PinA"} << QStringList{"PinA"};
        // No pins and nothing stored leave both the list and the store empty.
        QTest::newRow("no templates loaded")
            << QJsonValue(QJsonValue::Undefined) << QStringList{} << QStringList{} << QStringList{};
        // genImage is given a string, so W is an object the service cannot load. It is skipped in
        // the list, yet storedAfter shows it written back after the readable X and Y.
        QJsonObject wrongType = configJson("W");
        wrongType.insert(QStringLiteral("genImage"), QStringLiteral("yes"));
        QTest::newRow("damaged elements skipped, others load")
            << QJsonValue(QJsonArray{configJson("X"), QStringLiteral("garbage"), wrongType, configJson("Y")})
                          << QStringList{"PinA"} << QStringList{"X", "Y"} << QStringList{"X", "Y", "W"};
    }

    void loading()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QStringList, pins);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, storedAfter);
        // Undefined means the store key is left absent, which is the first-sign-in case.
        if (!stored.isUndefined())
            m_user.store->write(ChatWindowHistoryService::kStoreKey, stored);

        ChatWindowHistoryService s(m_user.store.get());
        // The provider must be set before init, which reads it when it seeds.
        s.setPinListProvider([pins] { return pinRows(pins); });
        s.init();
        QCOMPARE(listKeys(s), expected);
        // In seeded rows init has already written, so only rows with a non-empty stored list need
        // this save to show what survives it.
        if (!stored.isUndefined() && !stored.toArray().isEmpty())
            s.saveConfig(); // a later save keeps what could not be read
        const QJsonArray after = storedList(m_user.store.get());
        QStringList keys;
        // Only objects yield a key; the "garbage" string is checked on its own below.
        for (const auto &v : after)
            if (v.isObject())
                keys << v.toObject().value(QStringLiteral("uniqueKey")).toString();
        QCOMPARE(keys, storedAfter);
        // Only the damaged row stores a non-object element, so only that row checks it is kept.
        if (QTest::currentDataTag() == QByteArray("damaged elements skipped, others load"))
            QVERIFY(after.contains(QJsonValue(QStringLiteral("garbage"))));
    }

    void addConfig_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("added");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("saves");

        // The new key goes right after the leading run of Pin-named configurations: Pin1, Pin2, X,
        // Y gives index 2.
        QTest::newRow("after the leading pins") << QStringList{"Pin1", "Pin2", "X", "Y"} << "new" << 2
                                                << QStringList{"Pin1", "Pin2", "new", "X", "Y"} << true;
        // When the first configuration is not in such a run, the new one goes to the front, ahead
        // of the Pin1 further down.
        QTest::newRow("first not pinned")
            << QStringList{"X", "Pin1"} << "new" << 0 << QStringList{"new", "X", "Pin1"} << true;
        QTest::newRow("all pinned") << QStringList{"Pin1", "Pin2"} << "new" << 2
                                    << QStringList{"Pin1", "Pin2", "new"} << true;
        QTest::newRow("empty list") << QStringList{} << "new" << 0 << QStringList{"new"} << true;
        // An already listed key is not added again: addConfig returns its current index 2, the
        // list is unchanged and nothing is saved.
        QTest::newRow("key already listed")
            << QStringList{"Pin1", "X", "Y"} << "Y" << 2 << QStringList{"Pin1", "X", "Y"} << false;
    }

    void addConfig()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, added);
        QFETCH(int, index);
        QFETCH(QStringList, after);
        QFETCH(bool, saves);

        QJsonArray stored;
        for (const QString &k : list)
            stored.append(configJson(k));
        m_user.store->write(ChatWindowHistoryService::kStoreKey, stored);
        ChatWindowHistoryService s(m_user.store.get());
        // An empty provider, so only the stored list is loaded.
        s.setPinListProvider([] { return QVariantList(); });
        s.init();
        // The spy starts after init, so only a save caused by addConfig is counted.
        QSignalSpy saved(&s, &ChatWindowHistoryService::saved);

        const auto other = makeConfig(added, QStringLiteral("other title"));
        QCOMPARE(s.addConfig(other), index);
        QCOMPARE(listKeys(s), after);
        QCOMPARE(saved.count(), saves ? 1 : 0);
        // The store already holds the new order when addConfig returns.
        QCOMPARE(keysOf(storedList(m_user.store.get())), after);
        // For a duplicate key the listed object is kept, and the passed one is not put in its
        // place.
        if (!saves) // the listed configuration stays the one object
            QVERIFY(s.configList()->at(index) != other);
    }

    void resortAfterAMessage()
    {
        // Times 30, 20 and 10 give the order PinA, B, C, newest first.
        m_user.store->write(ChatWindowHistoryService::kStoreKey,
                            QJsonArray{configJson("PinA", 30), configJson("B", 20), configJson("C", 10)});
        ChatWindowHistoryService s(m_user.store.get());
        s.init();
        // C, the oldest, is the one that receives the new message.
        const auto c = s.configList()->at(2);
        clock()->clearRequested();
        // Moves the clock so C's new time is later than every stored time.
        clock()->advance(5);
        c->updateLastMessageTime();
        QCOMPARE(clock()->pendingDelays().count(500), 1); // the store's flush timer runs on it too
        // One millisecond before the delay ends the order is unchanged: the resort waits for the
        // whole delay.
        clock()->advance(499);
        QCOMPARE(listKeys(s), (QStringList{"PinA", "B", "C"}));
        clock()->advance(1);
        QCOMPARE(listKeys(s), (QStringList{"C", "PinA", "B"})); // also above the pinned template
        // The save after the resort is posted as an event, so events are processed before the
        // store is read.
        QCoreApplication::processEvents();
        QCOMPARE(keysOf(storedList(m_user.store.get())), (QStringList{"C", "PinA", "B"}));

        // After a restart the stored order comes back; a new configuration goes to the front
        // now that the first one is not pinned.
        ChatWindowHistoryService again(m_user.store.get());
        // A new service reads the stored order as it is; C stays first with the time it was given.
        again.init();
        QCOMPARE(listKeys(again), (QStringList{"C", "PinA", "B"}));
        QCOMPARE(again.configList()->at(0)->lastMessageTime(), c->lastMessageTime());
        QCOMPARE(again.addConfig(makeConfig("N")), 0);
    }

    // Configurations never used (equal times) keep their order when another one is used,
    // however many there are (a sort that is not stable reorders long runs of equal keys).
    void unusedKeepTheirOrder()
    {
        QJsonArray stored;
        QStringList keys;
        // Forty keys K00 to K39, all with time 10, so every comparison among them is a tie.
        for (int i = 0; i < 40; ++i) {
            keys << QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'));
            stored << configJson(keys.last(), 10);
        }
        m_user.store->write(ChatWindowHistoryService::kStoreKey, stored);
        ChatWindowHistoryService s(m_user.store.get());
        s.init();
        // K25, a key deep inside the run of ties, is the one used.
        const auto used = s.configList()->at(25);
        clock()->advance(5);
        used->updateLastMessageTime();
        // 5 + 500 ms reaches past the resort delay started by the update.
        clock()->advance(500);
        QStringList expected = keys;
        // Only K25 moves to the front; the other 39 keep their stored order.
        expected.move(25, 0);
        QCOMPARE(listKeys(s), expected);
    }

    void twoMessagesSortTwice()
    {
        // A has time 2 and B time 1, so B is second.
        m_user.store->write(ChatWindowHistoryService::kStoreKey,
                            QJsonArray{configJson("A", 2), configJson("B", 1)});
        ChatWindowHistoryService s(m_user.store.get());
        s.init();
        QSignalSpy saved(&s, &ChatWindowHistoryService::saved);
        s.configList()->at(1)->updateLastMessageTime();
        clock()->advance(200);
        // A second message 200 ms later starts its own delay instead of restarting the first one:
        // two 500 ms delays are pending.
        s.configList()->at(1)->updateLastMessageTime();
        QCOMPARE(clock()->pendingDelays().count(500), 2);
        // 500 ms after the first message, its resort has already put B first.
        clock()->advance(300);
        QCOMPARE(listKeys(s), (QStringList{"B", "A"}));
        // 500 ms after the second message, both delays have ended.
        clock()->advance(200);
        QCOMPARE(clock()->pendingDelays().count(500), 0);
        // Each resort saves, so at least two saves are seen.
        QVERIFY(saved.count() >= 2);
    }

    void editsAreSavedCoalesced()
    {
        m_user.store->write(ChatWindowHistoryService::kStoreKey,
                            QJsonArray{configJson("A"), configJson("B")});
        ChatWindowHistoryService s(m_user.store.get());
        s.init();
        QSignalSpy saved(&s, &ChatWindowHistoryService::saved);
        const auto b = s.configList()->at(1);
        // Three edits in a row, with no event processing between them.
        b->setDefaultTitle(QStringLiteral("Renamed"));
        b->setDescribe(QStringLiteral("Now described"));
        b->setDefaultSendMessageCount(4);
        // Edits do not save right away; the save is posted.
        QCOMPARE(saved.count(), 0);
        QCoreApplication::processEvents();
        // One save covers all three edits.
        QCOMPARE(saved.count(), 1);
        // Index 1 is still B, since edits do not move a configuration in the list.
        const QJsonObject stored = storedList(m_user.store.get()).at(1).toObject();
        QCOMPARE(stored.value("defaultTitle").toString(), QStringLiteral("Renamed"));
        QCOMPARE(stored.value("describe").toString(), QStringLiteral("Now described"));
        QCOMPARE(stored.value("defaultSendMessageCount").toInt(), 4);
    }

    void removalClosesTheWindowAndKeepsTheHistory()
    {
        m_user.store->write(ChatWindowHistoryService::kStoreKey,
                            QJsonArray{configJson("A"), configJson("B")});
        // Both objects are registered with putService because this test needs the list and the
        // window controller to act on each other; the stack instances in other tests do not.
        auto *s = putService(new ChatWindowHistoryService(m_user.store.get()));
        s->init();
        auto *windows = putService(new WindowFreamworkController(m_user.store.get()));
        windows->onInit();
        windows->switchChat(s->configList()->at(1));
        // Switching to B gives two windows, and B's is current.
        QCOMPARE(windows->chatWindowList()->count(), 2);
        QCOMPARE(windows->currentIndex(), 1);
        // A draft text and one sent message give B a state that its removal must not destroy in
        // the store.
        windows->currentWindow()->controller()->setSendMessages(QStringLiteral("kept"));
        auto *gpt = qobject_cast<GPTSingleChatController *>(windows->currentWindow()->controller());
        gpt->message()->append(msg(QStringLiteral("user"), QStringLiteral("kept")));

        // Removing B from the list also closes B's window, and the current index moves to 0.
        s->removeHistoryConfig(s->configList()->at(1));
        QCOMPARE(windows->chatWindowList()->count(), 1);
        QCOMPARE(windows->currentIndex(), 0);
        QCOMPARE(listKeys(*s), QStringList{"A"});
        QCOMPARE(keysOf(storedList(m_user.store.get())), QStringList{"A"});
        // B's configuration is gone from the stored list, but its history record still holds the
        // one message.
        QCOMPARE(historyRecord(m_user.store.get(), "B").value("message").toArray().size(), 1);

        // Every configuration removed: the pins come back at the next sign-in.
        s->removeHistoryConfig(s->configList()->at(0));
        // With every configuration removed, no window is current.
        QCOMPARE(windows->currentIndex(), -1);
        ChatWindowHistoryService next(m_user.store.get());
        // The next sign-in finds an empty stored list and seeds the pins again.
        next.setPinListProvider([] { return pinRows({"PinA"}); });
        next.init();
        QCOMPARE(listKeys(next), QStringList{"PinA"});
    }

    // A chat deleted and opened again while its reply still streams: one controller writes
    // its record, so the reply's end and a newer message both survive a restart. It works
    // on the configuration the list holds now: an edit in its window is saved, and its next
    // message moves it to the top of the list.
    void reopenedChatKeepsOneWriter()
    {
        m_user.store->write(ChatWindowHistoryService::kStoreKey,
                            QJsonArray{configJson("A"), configJson("B")});
        auto *s = putService(new ChatWindowHistoryService(m_user.store.get()));
        s->init();
        auto *windows = putService(new WindowFreamworkController(m_user.store.get()));
        windows->onInit();
        windows->switchChat(s->configList()->at(1));
        // The controller of B's window, which keeps working after B is removed.
        SingleChatControllerInterface *running = windows->currentWindow()->controller();
        running->message()->append(msg(QStringLiteral("user"), QStringLiteral("question")));
        const QString answerId = newMessageId();
        // An empty assistant message with a fixed id stands for a reply that is still streaming.
        running->message()->append(msg(QStringLiteral("assistant"), QString(), answerId));

        s->removeHistoryConfig(s->configList()->at(1));
        // B is reopened from its stored form after removal; the same controller comes back instead
        // of a second one.
        windows->createWindowFromConfigJson(std::optional<QJsonObject>(configJson("B")));
        SingleChatControllerInterface *reopened = windows->currentWindow()->controller();
        QCOMPARE(reopened, running);
        QCOMPARE(windows->chatWindowList()->count(), 2);
        // That controller now works on the configuration the list holds, not the removed object.
        QCOMPARE(reopened->config(), s->findByKey(QStringLiteral("B")));
        s->addConfig(makeConfig(QStringLiteral("C")));
        // The reopened B went to the front, and C, added next, went in front of it.
        QCOMPARE(listKeys(*s), (QStringList{"C", "B", "A"}));

        // The streaming reply is finished through the old handle, which is the same controller.
        running->message()->replace(1,
                                    msg(QStringLiteral("assistant"), QStringLiteral("the answer"), answerId));
        reopened->message()->append(msg(QStringLiteral("user"), QStringLiteral("newer")));
        reopened->configObject()->setDefaultTitle(QStringLiteral("Renamed")); // as its editor saves
        clock()->advance(1);
        reopened->config()->updateLastMessageTime(); // as a send does
        // After the resort delay B's newer message puts it back above C.
        clock()->advance(ChatWindowHistoryService::kResortDelayMs);
        QCOMPARE(listKeys(*s), (QStringList{"B", "C", "A"}));

        // Waiting for the flush and then opening the store again from its folder reads what a
        // restart would find on disk.
        QCoro::waitFor(m_user.store->flushed());
        m_user.store.reset();
        m_user.store = openStore(m_user.dir->path());
        QStringList contents;
        for (const auto &v : historyRecord(m_user.store.get(), "B").value("message").toArray())
            contents << v.toObject().value("content").toString();
        // The finished answer and the newer message are both on disk, so one writer held B's
        // record.
        QCOMPARE(contents, (QStringList{"question", "the answer", "newer"}));
        const QJsonArray stored = storedList(m_user.store.get());
        QCOMPARE(keysOf(stored), (QStringList{"B", "C", "A"}));
        // The title edit made in the reopened window was saved with B.
        QCOMPARE(stored.at(0).toObject().value("defaultTitle").toString(), QStringLiteral("Renamed"));
    }

    // ---------------------------------------------------------------- history recorder

    void firstOpeningMakesAnEmptyRecord()
    {
        // Constructing the controller is enough to write a record, with both lists empty.
        GPTSingleChatController c(makeConfig("K"), m_user.store.get());
        const QJsonArray records = m_user.store->read(HistoryRecorder::kStoreKey).toArray();
        QCOMPARE(records.size(), 1);
        const QJsonObject r = records.at(0).toObject();
        QCOMPARE(r.value("configUniqueKey").toString(), QStringLiteral("K"));
        QCOMPARE(r.value("historyMessage").toArray(), QJsonArray());
        QCOMPARE(r.value("message").toArray(), QJsonArray());
        QVERIFY(c.historyRecoder()->isListening());
    }

    void restoreFillsIdsAndKeepsTheArchive_data()
    {
        QTest::addColumn<QJsonArray>("message");
        QTest::addColumn<QJsonArray>("history");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("sessions");

        // Three message forms: no id, an empty id, and an id that must be kept as it is.
        const QJsonObject noId{{"role", "user"}, {"content", "a"}};
        const QJsonObject emptyId{{"id", ""}, {"role", "assistant"}, {"content", "b"}};
        const QJsonObject withId{{"id", "keep-me"}, {"role", "user"}, {"content", "c"}};
        QTest::newRow("current without ids") << QJsonArray{noId, emptyId, withId} << QJsonArray() << 3 << 0;
        // The current list is empty and two archived sessions hold messages without ids.
        QTest::newRow("archive without ids, current empty (New Chat, then restart)")
            << QJsonArray() << QJsonArray{QJsonArray{noId, withId}, QJsonArray{emptyId}} << 0 << 2;
    }

    void restoreFillsIdsAndKeepsTheArchive()
    {
        QFETCH(QJsonArray, message);
        QFETCH(QJsonArray, history);
        QFETCH(int, current);
        QFETCH(int, sessions);
        QJsonObject record{{"configUniqueKey", "K"}, {"historyMessage", history}, {"message", message}};
        m_user.store->write(HistoryRecorder::kStoreKey, QJsonArray{record});

        GPTSingleChatController c(makeConfig("K"), m_user.store.get());
        QCOMPARE(c.message()->count(), current);
        QCOMPARE(c.histroyMessage()->count(), sessions);
        QStringList ids;
        for (const auto &m : c.message()->messages())
            ids << m.id();
        for (const auto &s : c.histroyMessage()->sessions())
            for (const auto &m : s)
                ids << m.id();
        // Every filled id is 36 characters long; the one given id is unchanged.
        for (const QString &id : ids)
            QVERIFY2(id.size() == 36 || id == QLatin1String("keep-me"), qPrintable(id));
        QVERIFY(ids.contains("keep-me"));

        // The store holds the same ids now.
        const QJsonObject stored = historyRecord(m_user.store.get(), "K");
        // The filled ids are written back, so the store and the models now agree.
        QCOMPARE(stored.value("message").toArray(), messagesToJson(c.message()->messages()));
        QCOMPARE(stored.value("historyMessage").toArray(), sessionsToJson(c.histroyMessage()->sessions()));
    }

    void damagedStoredMessagesAreKeptAside()
    {
        // The archive holds one good session and the number 5; the current list holds a string and
        // an object whose content is the number 12.
        QJsonObject record{
            {"configUniqueKey", "K"},
            {"historyMessage", QJsonArray{QJsonArray{QJsonObject{{"id", "h"}, {"content", "x"}}}, 5}},
            {"message", QJsonArray{"not a map", QJsonObject{{"id", "m"}, {"content", 12}}}}};
        m_user.store->write(HistoryRecorder::kStoreKey, QJsonArray{record, QStringLiteral("not a record")});
        GPTSingleChatController c(makeConfig("K"), m_user.store.get());
        // Only the object loads, and its numeric content becomes the text "12".
        QCOMPARE(c.message()->count(), 1);
        QCOMPARE(c.message()->at(0).content(), QStringLiteral("12"));
        // The number 5 is not a session, so one session loads.
        QCOMPARE(c.histroyMessage()->count(), 1);
        const QJsonArray all = m_user.store->read(HistoryRecorder::kStoreKey).toArray();
        // The top-level string in the record array belongs to no configuration and stays where it
        // was.
        QCOMPARE(all.at(1), QJsonValue(QStringLiteral("not a record"))); // others' elements untouched
        // The skipped elements go into the record's "unreadable" array instead of being dropped.
        const QJsonArray aside = historyRecord(m_user.store.get(), "K").value("unreadable").toArray();
        QVERIFY(aside.contains(QJsonValue(QStringLiteral("not a map"))));
        QVERIFY(aside.contains(QJsonValue(5)));
    }

    // A stored session comes back from the store as it was, byte for byte: every known key in
    // the program's forms and other keys of any JSON type; elements that are not messages are
    // skipped with a log line (and kept aside).
    void storedSessionsAreWrittenBackAsRead()
    {
        // Each text is written with keys in sorted order and compact spacing, as QJsonDocument
        // writes objects, so the written file can be compared byte for byte.
        const QList<QByteArray> messages{
            R"({"content":"hi","hide":"false","id":"a","role":"user"})",
            R"({"content":"p","hide":"true","id":"b","role":"system"})",
            R"({"content":"x","errMsg":"Network Error.","id":"c","imgUrls":"","msgState":"error","role":"user",)"
            R"("translateContent":"null"})",
            R"({"content":"一只猫","id":"d","imgUrls":"","msgState":"translating","role":"user",)"
            R"("translateContent":"A cat","translating":"translated"})",
            R"({"content":"done","id":"e","imgUrls":"http://u/1.png ","msgObjectId":"o1","role":"assistant"})",
            R"({"a":null,"b":true,"content":"x","id":"f","l":[1,"x",null],"n":3,"o":{"k":[1,{"z":false}]},)"
            R"("r":1.5,"role":"user","s":"t"})",
            R"({"content":"x","hide":"yes","id":"g","msgState":"lost","translating":1})",
        };
        // The expected text: the seven messages without the damaged elements.
        const QByteArray list = '[' + messages.join(',') + ']';
        // Four elements that are not maps.
        const QByteArray damaged = R"("not a map",7,null,[1])";
        const QByteArray withDamage = '[' + messages.join(',') + ',' + damaged + ']';
        const QJsonArray stored = QJsonDocument::fromJson(withDamage).array();
        // 7 messages + 4 damaged elements = 11.
        QCOMPARE(stored.size(), messages.size() + 4);
        QJsonObject record{
            {"configUniqueKey", "K"}, {"historyMessage", QJsonArray{stored, stored}}, {"message", stored}};
        m_user.store->write(HistoryRecorder::kStoreKey, QJsonArray{record});
        QCoro::waitFor(m_user.store->flushed());

        // One warning is expected for each skipped element; QTest fails if an expected message
        // does not appear.
        for (int i = 0; i < 3 * 4; ++i)
            QTest::ignoreMessage(QtWarningMsg, "history: a stored message is not a map; kept aside");
        GPTSingleChatController c(makeConfig("K"), m_user.store.get());
        // All seven messages load, including g with its unusual values.
        QCOMPARE(c.message()->count(), messages.size());
        QCOMPARE(c.histroyMessage()->count(), 2);
        QCoro::waitFor(m_user.store->flushed());

        // The file is read directly instead of through the store, so the test sees what was
        // written to disk.
        QFile file(m_user.store->filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject written;
        for (const auto &v :
             QJsonDocument::fromJson(file.readAll()).object().value(HistoryRecorder::kStoreKey).toArray())
            if (v.toObject().value("configUniqueKey").toString() == "K")
                written = v.toObject();
        const auto text = [](const QJsonValue &v) {
            return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
        };
        // The written current list matches the expected text byte for byte, with the damaged
        // elements removed.
        QCOMPARE(text(written.value("message")), list);
        QCOMPARE(text(written.value("historyMessage")), '[' + list + ',' + list + ']');
        // All twelve skipped elements are kept in the record's "unreadable" array.
        QCOMPARE(written.value("unreadable").toArray().size(), 3 * 4);
    }

    void hiddenConfigurationTouchesNothing()
    {
        SingleChatConfigArgs a;
        // With hideController set, the controller writes no record and does not listen, even after
        // a message is added.
        a.hideController = true;
        a.prompt = QStringLiteral("instruction");
        GPTSingleChatController c(SingleChatConfig::create(1, QStringLiteral("x"), false, QJsonObject(), a),
                                                           m_user.store.get());
        c.message()->append(msg(QStringLiteral("user"), QStringLiteral("hi")));
        QVERIFY(!m_user.store->contains(HistoryRecorder::kStoreKey));
        QVERIFY(!c.historyRecoder()->isListening());
        c.onClose(); // cancels nothing, fails nothing
    }

    void everyChangeIsRecordedIncrementally()
    {
        GPTSingleChatController c(makeConfig("K"), m_user.store.get());
        // Checks after each step that the stored record equals the models, current and archived.
        auto same = [&] {
            const QJsonObject r = historyRecord(m_user.store.get(), "K");
            return r.value("message").toArray() == messagesToJson(c.message()->messages()) &&
                   r.value("historyMessage").toArray() == sessionsToJson(c.histroyMessage()->sessions());
        };
        c.message()->append(msg("user", "q1"));
        QVERIFY(same());
        // createAnswer returns the row of the new assistant message.
        const int a = c.createAnswer();
        QVERIFY(same());
        const QString answerId = c.message()->at(a).id();
        for (const char *piece : {"He", "llo", " there"}) {
            // Each streamed piece is appended to the answer, and the record follows each piece.
            c.lastTextListenCallback(answerId, QString::fromLatin1(piece));
            QVERIFY(same());
        }
        QCOMPARE(c.message()->at(a).content(), QStringLiteral("Hello there"));
        // newChat moves the current messages into the archive as one session.
        c.newChat();
        QVERIFY(same());
        QCOMPARE(historyRecord(m_user.store.get(), "K").value("historyMessage").toArray().size(), 1);
        c.lastTextListenCallback(answerId, QStringLiteral("!")); // late piece goes to the archived copy
        QVERIFY(same());
        // The answer is the second message of archived session 0, after q1.
        QCOMPARE(c.histroyMessage()->at(0).at(1).content(), QStringLiteral("Hello there!"));
        c.message()->append(msg("user", "q2"));
        // A state change on a message is recorded too.
        c.updateMessageState(c.message()->at(0).id(), QStringLiteral("none"), QStringLiteral("failed"));
        QVERIFY(same());
        // Emptying the list is recorded as an empty message array.
        c.message()->setMessages({});
        QVERIFY(same());

        // After onClose changes are no longer recorded: the record keeps the empty list from
        // setMessages.
        c.onClose();
        c.message()->append(msg("user", "after close"));
        QCOMPARE(historyRecord(m_user.store.get(), "K").value("message").toArray().size(), 0);
    }

    // The file on disk after each flush holds the lists as they are, whatever changed between
    // flushes and while a flush was still being written ("kick" starts one without waiting).
    // Steps: add, piece ROW, del ROW, set, archive; on archived sessions: apiece
    // SESSION ROW, ains SESSION ROW, adel SESSION ROW; kick, flush.
    void storedFileFollowsEveryChange_data()
    {
        QTest::addColumn<QString>("steps");
        // The record must follow pieces added between flushes, including a piece added after a
        // kick.
        QTest::newRow("pieces between flushes") << "add add piece 1 flush piece 1 piece 1 kick piece 1 flush";
        // Here flushes are kicked and changes keep arriving before any flush is awaited.
        QTest::newRow("pieces while a flush is written") << "add add kick piece 1 kick piece 1 piece 0 flush";
        QTest::newRow("appends after a flush") << "add flush add add piece 2 flush add kick add flush";
        QTest::newRow("removals in the middle") << "add add add add flush del 1 piece 2 flush piece 0 kick "
                                                   "del 0 piece 1 flush add del 1 add flush";
        QTest::newRow("list replaced") << "add add flush set piece 1 flush add set flush";
        // Mixes changes to the current list with inserts, removals and pieces inside archived
        // sessions, across two archive steps.
        QTest::newRow("archived sessions") << "add add archive add piece 0 flush apiece 0 1 kick ains 0 0 "
                                              "apiece 0 2 flush adel 0 1 archive flush "
                                              "apiece 1 0 add apiece 0 0 kick adel 1 0 flush";
    }
    void storedFileFollowsEveryChange()
    {
        QFETCH(QString, steps);
        GPTSingleChatController c(makeConfig("K"), m_user.store.get());
        MessageListModel *current = c.message();
        SessionListModel *archived = c.histroyMessage();
        // Tasks from kick steps are kept until the next flush step.
        std::vector<QCoro::Task<>> kicked;
        // Each piece appends "+", so every update changes the content that is written.
        const auto grow = [](Message &m) { m.setContent(m.content() + QStringLiteral("+")); };
        int made = 0;
        // New messages get contents "0", "1", … numbered across all steps.
        const auto next = [&] { return msg("user", QString::number(made++)); };
        const QStringList words = steps.split(u' ');
        for (qsizetype w = 0; w < words.size(); ++w) {
            const QString &step = words.at(w);
            // Consumes the next word as a number and moves w past it; in "piece 1", step is
            // "piece" and arg() reads 1.
            const auto arg = [&] { return words.at(++w).toInt(); };
            if (step == "add") {
                current->append(next());
            } else if (step == "piece") {
                current->update(arg(), grow, {MessageListModel::ContentRole});
            } else if (step == "del") {
                current->removeAt(arg());
            } else if (step == "set") {
                current->setMessages({next(), next(), next()});
            } else if (step == "archive") {
                c.newChat();
            } else if (step == "apiece" || step == "ains" || step == "adel") {
                const int session = arg();
                // The session is read in the statement before, and a braced list evaluates its
                // elements left to right, so the two numbers are taken in the order written.
                const SessionListModel::Position pos{session, arg()};
                if (step == "apiece")
                    archived->updateMessage(pos, grow, {MessageListModel::ContentRole});
                else if (step == "ains")
                    archived->insertMessage(pos, next());
                else
                    archived->removeMessage(pos);
            } else if (step == "kick") {
                kicked.push_back(m_user.store->flushed());
            } else if (step == "flush") {
                // Waits for the flush, then compares the file on disk with both models.
                QCoro::waitFor(m_user.store->flushed());
                kicked.clear();
                QFile file(m_user.store->filePath());
                QVERIFY(file.open(QIODevice::ReadOnly));
                QJsonObject record;
                for (const auto &v : QJsonDocument::fromJson(file.readAll())
                                         .object()
                                         .value(HistoryRecorder::kStoreKey)
                                         .toArray())
                    if (v.toObject().value("configUniqueKey").toString() == "K")
                        record = v.toObject();
                // w is the index of the flush word, reported when a comparison fails.
                const QString where = QStringLiteral("after step %1").arg(w);
                QVERIFY2(record.value("message").toArray() == messagesToJson(current->messages()),
                         qPrintable(where));
                QVERIFY2(record.value("historyMessage").toArray() == sessionsToJson(archived->sessions()),
                         qPrintable(where));
            } else {
                // A misspelled step fails the row instead of being ignored.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

    void twoConfigurationsKeepSeparateRecords()
    {
        // A is created on the heap so it can be destroyed in the middle of the test.
        auto a = std::make_unique<GPTSingleChatController>(makeConfig("A"), m_user.store.get());
        GPTSingleChatController b(makeConfig("B"), m_user.store.get());
        a->message()->append(msg("user", "for A"));
        b.message()->append(msg("user", "for B"));
        b.message()->append(msg("user", "for B again"));
        // B's record is taken before A is destroyed and reopened.
        const QJsonObject recordB = historyRecord(m_user.store.get(), "B");
        a.reset();
        // Opening A again restores A only and leaves B's record as it was.
        GPTSingleChatController a2(makeConfig("A"), m_user.store.get());
        QCOMPARE(contents(a2.message()->messages()), QStringList{"for A"});
        QCOMPARE(historyRecord(m_user.store.get(), "B"), recordB);
        // Exactly two records: reopening A did not add a record.
        QCOMPARE(m_user.store->read(HistoryRecorder::kStoreKey).toArray().size(), 2);
    }

    void recorderWritesOnlyIntoItsOwnStore()
    {
        QTemporaryDir otherDir;
        // A second user, "u2", with its own store in another temporary folder.
        auto other = openStore(otherDir.path(), QStringLiteral("u2"));
        GPTSingleChatController c(makeConfig("K"), m_user.store.get());
        QCOMPARE(c.historyRecoder()->store(), m_user.store.get());
        // The same key K in the other store.
        GPTSingleChatController d(makeConfig("K"), other.get());
        c.message()->append(msg("user", "only in u1"));
        QCOMPARE(historyRecord(m_user.store.get(), "K").value("message").toArray().size(), 1);
        // The message went only into u1's store; u2's record for K stays empty.
        QCOMPARE(historyRecord(other.get(), "K").value("message").toArray().size(), 0);
    }

    void firstPromptIsAddedOnReadAndStoredWithTheNextChange()
    {
        // P has time 1 and X time 50, so X comes first.
        QJsonObject withPrompt = configJson("P", 1);
        withPrompt.insert(QStringLiteral("prompt"), QStringLiteral("You are a poet."));
        m_user.store->write(ChatWindowHistoryService::kStoreKey, QJsonArray{configJson("X", 50), withPrompt});
        auto *list = putService(new ChatWindowHistoryService(m_user.store.get()));
        list->init();
        const auto config = list->findByKey(QStringLiteral("P"));
        QVERIFY(config);

        // Moves the clock so that the opening time below is later than both stored times.
        clock()->advance(10);
        GPTSingleChatController c(config, m_user.store.get());
        // The prompt becomes the first message, visible (hide "false") and sent as the user.
        QCOMPARE(contents(c.message()->messages()), QStringList{"You are a poet."});
        QCOMPARE(c.message()->at(0).role(), QStringLiteral("user"));
        QCOMPARE(c.message()->at(0).toJson().value("hide").toString(), QStringLiteral("false"));
        // The added prompt is not stored yet.
        QCOMPARE(historyRecord(m_user.store.get(), "P").value("message").toArray().size(), 0);
        // Opening sets the last-message time to now, in milliseconds × 1000.
        QCOMPARE(config->lastMessageTime(), clock()->nowMs() * 1000);
        // The list does not move until the resort delay has passed.
        QCOMPARE(listKeys(*list), (QStringList{"X", "P"}));
        clock()->advance(500);
        QCOMPARE(listKeys(*list), (QStringList{"P", "X"}));
        c.message()->append(msg("user", "next"));
        // The next change stores both the prompt and the new message.
        QCOMPARE(historyRecord(m_user.store.get(), "P").value("message").toArray().size(), 2);

        // Hidden first prompt: a hidden system message.
        config->setHideFirstPrompt(true);
        // After newChat, getMessage builds the first prompt again, this time as a hidden system
        // message.
        c.newChat();
        c.getMessage();
        QCOMPARE(c.message()->at(0).role(), QStringLiteral("system"));
        QCOMPARE(c.message()->at(0).toJson().value("hide").toString(), QStringLiteral("true"));
    }

    void windowTextsFollowTheTitle()
    {
        SingleChatConfigArgs a;
        a.defaultTitle = QStringLiteral("T");
        a.emojiIcon = QStringLiteral("🎯");
        a.describe = QStringLiteral("D");
        const auto config = SingleChatConfig::create(0, QString(), true, QJsonObject(), a);
        // The window texts come from the configuration's emoji, title and description.
        GPTSingleChatController withTitle(config, m_user.store.get());
        QCOMPARE(withTitle.windowEmoji(), QStringLiteral("🎯"));
        QCOMPARE(withTitle.windowTitle(), QStringLiteral("T"));
        QCOMPARE(withTitle.windowDescribe(), QStringLiteral("D"));
        // With an empty title the emoji and the description are empty too, even though both are
        // set.
        config->setDefaultTitle(QString()); // only an edit can empty it
        GPTSingleChatController untitled(config, m_user.store.get());
        QVERIFY(untitled.windowEmoji().isEmpty() && untitled.windowTitle().isEmpty() &&
                untitled.windowDescribe().isEmpty());
    }
};

// Creates a QCoreApplication-based main, so no GUI is needed to run the tests.
QTEST_GUILESS_MAIN(ChatHistoryTest)
#include "test_chat_history.moc"
