// Favourites kept per user under "favorite_key_": creation rules, restoring stored entries
// (damaged ones skipped and kept), order, and removal by id.

#include "chat_test_util.h"
#include "image_test_util.h"

#include "favorite_controller.h"
#include "favorite_makers.h"
#include "mj_reply.h"

#include <tolven/core/log.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QUuid>

using namespace tolven;
using namespace tolven::test;

namespace {

// Every line the log sink receives is collected here; init clears it before each test, so
// storedEntries sees only the "skipped" lines of its own row.
QStringList g_log;
void collect(const QString &line) { g_log << line; }

// Wraps the text in brackets and returns the array's only element, so any JSON value, a bare
// string like "oops" or a list like [1,2] included, is parsed the same way as an object.
QJsonValue json(const char *text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    return doc.array().first();
}

// Favourite ids in model order, row 0 first, which is also the newest-first order the controller
// keeps.
QStringList ids(const FavoriteController &c)
{
    QStringList out;
    for (const Favorite &f : c.favoriteList()->items())
        out << f.id();
    return out;
}

// Reads the raw stored array rather than the model. A stored value that is not an object
// contributes an empty string, because toObject() yields an empty object whose "id" is undefined.
QStringList storedIds(store::JsonStore *s)
{
    QStringList out;
    for (const QJsonValue &v : s->read(FavoriteController::kStoreKey).toArray())
        out << v.toObject().value("id").toString();
    return out;
}

// True only for a random (version 4) UUID written without braces. QUuid also parses the braced
// form, so the leading-brace check is what rejects "{...}"; unparseable text gives a null UUID and
// fails.
bool isUuid4(const QString &text)
{
    const QUuid u(text);
    return !u.isNull() && u.version() == QUuid::Random && !text.startsWith(u'{');
}

} // namespace

// Each test starts with a freshly opened store for "userA" on a virtual clock, so favourite times
// can be compared exactly against nowMs().
class FavoritesTest : public QObject
{
    Q_OBJECT

    SignedInUser m_user;

    VirtualClock *clock() { return m_user.clock(); }

private Q_SLOTS:
    // If the store cannot be opened, QVERIFY aborts init and the test fails. The log is cleared
    // before the sink is installed, so no earlier lines leak into this test.
    void init()
    {
        QVERIFY(m_user.open(QStringLiteral("userA")));
        g_log.clear();
        log::setSink(&collect);
    }

    void cleanup()
    {
        log::setSink(nullptr);
        m_user.close();
    }

    // The first controller lives in an inner scope and is destroyed before the second is built on
    // the same store. The second one therefore knows only what the first wrote.
    void addedFavouriteSurvivesRestart()
    {
        // Nothing moves the clock between here and addFav, so this is exactly the time addFav
        // records.
        const qint64 created = clock()->nowMs();
        {
            FavoriteController c(m_user.store.get());
            QJsonObject element;
            element.insert("id", "msg-1");
            element.insert("prompt", "A cute cat");
            element.insert("url", "http://h/cat.png");
            c.addFav(element, "Drawing", "#AI Reply");
        }
        clock()->advance(3'600'000); // an hour later the program starts again

        FavoriteController c(m_user.store.get());
        QCOMPARE(c.getFavCnt(), 1);
        const Favorite &f = c.favoriteList()->at(0);
        QCOMPARE(f.id(), QStringLiteral("msg-1"));
        // The clock moved 3,600,000 ms before this load, yet the time is still the creation time:
        // a restored entry keeps its stored time.
        QCOMPARE(f.time(), created);
        QCOMPARE(f.from(), QStringLiteral("Drawing"));
        QCOMPARE(f.tag(), QStringLiteral("#AI Reply"));
        // Content comes from the element's "prompt". hasImg holds because the element's "url" is
        // not empty.
        QCOMPARE(f.getContent(), QStringLiteral("A cute cat"));
        QVERIFY(f.hasImg());
        QVERIFY(c.checkFav("msg-1"));
        // QJsonObject keeps its keys sorted, so this checks the exact set of five fields, with the
        // message's own data nested under "element".
        QCOMPARE(m_user.store->read(FavoriteController::kStoreKey).toArray().first().toObject().keys(),
                 (QStringList{"element", "from", "id", "tag", "time"}));
    }

    // One raw stored entry per row. An absent or null field falls back to a default: the element's
    // id, then a new UUID, for "id", and the load time for "time". A present field of the wrong
    // type, or an entry that is not an object, makes the entry damaged.
    void storedEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("id");  // "uuid": a new UUID version 4
        QTest::addColumn<qint64>("time"); // -1: the time of loading
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("hasImg");

        QTest::newRow("complete")
            << R"({"id":"f1","from":"Showcase","element":{"id":"x","prompt":"p","url":"http://u"},"tag":"#Prompt","time":1690000000123})"
            << true << "f1" << qint64(1690000000123) << "p" << true;
        // There is no top-level "id", so the element's "id" ("m9") becomes the favourite's id.
        QTest::newRow("no id: the element's")
            << R"({"from":"a","element":{"id":"m9","prompt":"q"},"tag":"t","time":5})" << true << "m9"
            << qint64(5) << "q" << false;
        QTest::newRow("no id anywhere") << R"({"from":"a","element":{"prompt":"q"},"tag":"t","time":5})"
                                        << true << "uuid" << qint64(5) << "q" << false;
        // Without "time" the load time is used (written -1 here). The empty element gives empty
        // content and no image.
        QTest::newRow("no time") << R"({"id":"f2","element":{}})" << true << "f2" << qint64(-1) << ""
                                 << false;
        QTest::newRow("no element") << R"({"id":"f3","from":"a","tag":"t","time":7})" << true << "f3"
                                    << qint64(7) << "" << false;
        // An empty "url" counts as no picture, so hasImg is false.
        QTest::newRow("empty url") << R"({"id":"f4","element":{"prompt":"r","url":""},"time":7})" << true
                                   << "f4" << qint64(7) << "r" << false;
        // Every null is read like a missing key. Here that means the id comes from the entry and
        // the time from the load.
        QTest::newRow("nulls count as absent")
            << R"({"id":"f5","from":null,"element":null,"tag":null,"time":null})" << true << "f5"
            << qint64(-1) << "" << false;
        // From here on, each row is damaged. The entry is not an object, or "id", "time",
        // "element" or "from" is present with the wrong JSON type.
        QTest::newRow("damaged: a text") << R"("oops")" << false << "" << qint64(0) << "" << false;
        QTest::newRow("damaged: a list") << R"([1,2])" << false << "" << qint64(0) << "" << false;
        QTest::newRow("damaged: id a number")
            << R"({"id":12,"element":{}})" << false << "" << qint64(0) << "" << false;
        QTest::newRow("damaged: time a text")
            << R"({"id":"f6","time":"yesterday"})" << false << "" << qint64(0) << "" << false;
        QTest::newRow("damaged: element a list")
            << R"({"id":"f7","element":[1]})" << false << "" << qint64(0) << "" << false;
        QTest::newRow("damaged: from a flag")
            << R"({"id":"f8","from":true})" << false << "" << qint64(0) << "" << false;
    }

    // The tested entry sits at index 1 of the stored array. Its neighbours have times 3 and 1.
    void storedEntries()
    {
        QFETCH(QString, entry);
        QFETCH(bool, loads);
        QFETCH(QString, id);
        QFETCH(qint64, time);
        QFETCH(QString, content);
        QFETCH(bool, hasImg);

        // The entry sits between two good ones: whatever it holds, they load.
        const QJsonValue tested = json(entry.toUtf8().constData());
        // Loading keeps the stored order rather than sorting by time. In the "complete" row the
        // tested entry has time 1690000000123, far above 3, yet it is still expected at row 1.
        QJsonArray stored;
        stored << json(R"({"id":"first","element":{},"time":3})") << tested
               << json(R"({"id":"last","element":{},"time":1})");
        // This is written before the controller exists, because the controller reads the store
        // while it is constructed; the test checks the ids right after construction.
        m_user.store->write(FavoriteController::kStoreKey, stored);

        FavoriteController c(m_user.store.get());
        const QStringList loaded = ids(c);
        QCOMPARE(loaded.first(), QStringLiteral("first"));
        QCOMPARE(loaded.last(), QStringLiteral("last"));
        // favoriteIds() must mirror the model exactly, in the same order.
        QCOMPARE(c.favoriteIds(), loaded);
        if (!loads) {
            QCOMPARE(loaded.size(), 2);
            // The log names the entry by its position in the stored array (1), so positions count
            // damaged entries too. Exactly one such line is expected.
            QVERIFY(g_log.filter("favourites: skipped stored entry 1").size() == 1);
            // Kept in the store through the next save.
            c.addFav(QJsonObject(), "a", "t");
            // addFav saves the list, and the damaged raw value must still be in the stored array
            // afterwards. contains() compares by JSON value.
            QVERIFY(m_user.store->read(FavoriteController::kStoreKey).toArray().contains(tested));
            return;
        }
        QCOMPARE(loaded.size(), 3);
        const Favorite &f = c.favoriteList()->at(1);
        if (id == QLatin1String("uuid"))
            QVERIFY2(isUuid4(f.id()), qPrintable(f.id()));
        else
            QCOMPARE(f.id(), id);
        // A time of -1 means the load time. The clock does not move in this test, so nowMs()
        // equals the moment of loading.
        QCOMPARE(f.time(), time < 0 ? clock()->nowMs() : time);
        QCOMPARE(f.getContent(), content);
        QCOMPARE(f.hasImg(), hasImg);
        // An entry that loads must not produce any "skipped" line.
        QVERIFY(g_log.filter("skipped").isEmpty());
    }

    // The clock moves 10 ms between the adds, so the two favourites get different times.
    // Newest-first order is then checked in the model, in favoriteIds() and in the store.
    void twoAddedInARowNewestFirst()
    {
        FavoriteController c(m_user.store.get());
        QSignalSpy inserted(c.favoriteList(), &QAbstractItemModel::rowsInserted);
        QSignalSpy idsChanged(&c, &FavoriteController::favoriteIdsChanged);
        QJsonObject first, second;
        first.insert("id", "one");
        second.insert("id", "two");
        c.addFav(first, "Chat", "#Prompt");
        clock()->advance(10);
        c.addFav(second, "Chat", "#Prompt");

        QCOMPARE(ids(c), (QStringList{"two", "one"}));
        QCOMPARE(c.favoriteIds(), (QStringList{"two", "one"}));
        QCOMPARE(storedIds(m_user.store.get()), (QStringList{"two", "one"}));
        QCOMPARE(inserted.count(), 2);
        // at(1) is the second rowsInserted emission. Its argument 1 is the first inserted row, and
        // 0 means the top.
        QCOMPARE(inserted.at(1).at(1).toInt(), 0); // the new one goes in at the top
        // favoriteIdsChanged fires once per add.
        QCOMPARE(idsChanged.count(), 2);
        QVERIFY(c.favoriteList()->at(0).time() > c.favoriteList()->at(1).time());
    }

    // Deletion matches on the element's id alone. The record rebuilt below has a different "from"
    // and tag, yet it removes the stored favourite.
    void deleteByRebuiltRecord()
    {
        FavoriteController c(m_user.store.get());
        QVariantMap item;
        item.insert("id", "showcase-7");
        item.insert("prompt", "castle");
        item.insert("url", "http://h/castle.png");
        item.insert("isFav", false);
        // addFav also takes a QVariantMap element, as the QML side would pass one.
        c.addFav(item, "Showcase", "#Prompt");
        // A second favourite with an empty element must survive the deletion, so the count goes
        // from 2 to 1.
        c.addFav(QJsonObject(), "Chat", "#Prompt");
        QVERIFY(c.checkFav("showcase-7"));

        // The detail page builds a favourite anew from the same element.
        c.deleteFav(Favorite(QJsonObject::fromVariantMap(item), "elsewhere", "#AI Reply"));
        QVERIFY(!c.checkFav("showcase-7"));
        QCOMPARE(c.getFavCnt(), 1);
        QVERIFY(!storedIds(m_user.store.get()).contains("showcase-7"));
        // The store equals the model after the delete, which shows deleteFav also saves.
        QCOMPARE(storedIds(m_user.store.get()), c.favoriteIds());
    }

    // addFav does not look for an existing id. deleteFavById removes just one of two matching
    // entries (count 2 → 1), so checkFav still finds "same".
    void duplicatesAndAbsentIds()
    {
        FavoriteController c(m_user.store.get());
        QJsonObject element;
        element.insert("id", "same");
        c.addFav(element, "Chat", "#Prompt");
        c.addFav(element, "Chat", "#Prompt"); // no duplicate test: two entries
        QCOMPARE(c.getFavCnt(), 2);
        c.deleteFavById("same");
        QCOMPARE(c.getFavCnt(), 1);
        QVERIFY(c.checkFav("same"));

        // An id that is not there removes nothing; the list is written all the same.
        m_user.store->remove(FavoriteController::kStoreKey);
        // The stored key was removed just before this call. Finding the list in the store again
        // afterwards proves this call wrote it, even though nothing was removed.
        c.deleteFavById("missing");
        QCOMPARE(c.getFavCnt(), 1);
        QCOMPARE(storedIds(m_user.store.get()), (QStringList{"same"}));
    }

    // A stored value that is not an array loads no favourites, but it is not dropped.
    void storedValueNotAList()
    {
        m_user.store->write(FavoriteController::kStoreKey, QJsonValue(QStringLiteral("garbage")));
        FavoriteController c(m_user.store.get());
        QCOMPARE(c.getFavCnt(), 0);
        c.addFav(QJsonObject(), "Chat", "#Prompt");
        const QJsonArray stored = m_user.store->read(FavoriteController::kStoreKey).toArray();
        // On the next save the new favourite goes first, and the old non-array value is kept after
        // it as element 1.
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(1), QJsonValue(QStringLiteral("garbage")));
    }

    // What each place that makes a favourite puts into it, and that the controller keeps the
    // made record as it is and finds it again by a record made anew.
    void makers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QVariantMap>("element");
        // The expected element of a gallery favourite is this whole map, "type", "params" and
        // "isFav" included, so showcaseFavorite keeps every field of the item's JSON form.
        QVariantMap item{
            {"id", "s9"},    {"prompt", "a red castle"}, {"url", "http://h/c.png"}, {"isFav", false},
            {"type", "Hot"}, {"params", "--ar 1:1"}};
        QTest::newRow("gallery tile") << "showcase"
                                      << "s9"
                                      << "Showcase"
                                      << "#Prompt" << item;
        // The expected prompt and url equal the job's "prompt" and "image" below. replyFavorite
        // therefore gets them back out of the built reply text.
        QTest::newRow("image reply") << "image reply"
                                     << "m1"
                                     << "Drawing"
                                     << "#AI Reply"
                                     << QVariantMap{{"id", "m1"},
                                                    {"prompt", "A cute cat"},
                                                    {"url", "http://h/p.png"}};
        // The text reply has no picture: its url is empty, so the model's HasImgRole must be
        // false.
        QTest::newRow("reply without picture")
            << "text reply"
            << "m2"
            << "Chat"
            << "#AI Reply" << QVariantMap{{"id", "m2"}, {"prompt", "Just words."}, {"url", ""}};
        // A user message's element has no "url" key at all.
        QTest::newRow("user message") << "prompt"
                                      << "m3"
                                      << "Chat"
                                      << "#Prompt" << QVariantMap{{"id", "m3"}, {"prompt", "Hello"}};
    }

    void makers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(QString, from);
        QFETCH(QString, tag);
        QFETCH(QVariantMap, element);
        FavoriteMakers makers;
        // make() is called twice, here and after the clock moves 5000 ms. The second record has a
        // later time, but the same id and element.
        const auto make = [&] {
            if (kind == "showcase")
                return makers.showcaseFavorite(Showcase::fromJson(element), from, tag);
            if (kind == "image reply") {
                // The job fields are read with the key "K1" and turned into a finished reply text
                // by mj::buildReply. Its prompt and image are what the "image reply" row expects
                // in the element.
                QVariantMap job{{"objectId", "J1"}, {"prompt", "A cute cat"},
                                {"process", 100},   {"image", "http://h/p.png"},
                                {"imgCount", 4},    {"width", 512},
                                {"height", 512}};
                return makers.replyFavorite(id, mj::buildReply(mj::JobFields::fromObject(job, "K1")), from);
            }
            if (kind == "text reply")
                return makers.replyFavorite(id, "Just words.", from);
            return makers.promptFavorite(id, "Hello", from);
        };
        const QVariantMap made = make();
        QCOMPARE(made.value("id").toString(), id);
        QCOMPARE(made.value("from").toString(), from);
        QCOMPARE(made.value("tag").toString(), tag);
        QCOMPARE(made.value("element").toMap(), element);
        // The record is stamped with the current virtual time.
        QCOMPARE(made.value("time").toLongLong(), clock()->nowMs());

        FavoriteController c(m_user.store.get());
        // addFav2 stores the made map whole, and get(0) must return it unchanged.
        c.addFav2(made);
        QCOMPARE(c.favoriteList()->get(0), made);
        const QModelIndex row = c.favoriteList()->index(0);
        // HasImgRole is true exactly when the element's url is not empty. For the "user message"
        // row there is no url, so it is false.
        QCOMPARE(row.data(FavoriteListModel::HasImgRole).toBool(),
                 !element.value("url").toString().isEmpty());
        QCOMPARE(row.data(FavoriteListModel::ContentRole), element.value("prompt"));
        clock()->advance(5000);
        c.deleteFav(make()); // made anew, later: the same favourite by its id
        QVERIFY(!c.checkFav(id));
        QCOMPARE(c.getFavCnt(), 0);
    }
};

QTEST_GUILESS_MAIN(FavoritesTest)
#include "test_favorites.moc"
