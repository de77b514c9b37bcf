// Gallery items as they come from backend rows and go into favourites.

#include "main.h"
#include "showcase.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

using namespace tolven;

// Checks how a Showcase is built from a backend row, its JSON form, and how QML hands one to
// FavoriteMakers.
class GalleryRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every row is a variant of one good row. Missing or null "params" is accepted as empty. A
    // prompt of the wrong type, a map for "params", or no "objectId" makes fromRow reject the row.
    void fromRow_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("params");
        // "className" is part of the row but is not checked in the item.
        const QVariantMap good{{"objectId", "s1"},        {"type", "Top"},        {"prompt", "castle"},
                               {"url", "http://h/c.png"}, {"params", "--ar 1:1"}, {"className", "ShowCase"}};
        QVariantMap noParams = good;
        noParams.remove("params");
        QVariantMap nullParams = good;
        nullParams.insert("params", QVariant::fromValue(nullptr));
        QVariantMap numberPrompt = good;
        numberPrompt.insert("prompt", 12);
        QVariantMap mapParams = good;
        mapParams.insert("params", QVariantMap{{"ar", "1:1"}});
        QVariantMap noId = good;
        noId.remove("objectId");
        QTest::newRow("complete") << good << true << "--ar 1:1";
        QTest::newRow("no params") << noParams << true << "";
        QTest::newRow("null params") << nullParams << true << "";
        QTest::newRow("prompt a number") << numberPrompt << false << "";
        QTest::newRow("params a map") << mapParams << false << "";
        QTest::newRow("no object id") << noId << false << "";
    }

    // fromRow returns an empty optional for a rejected row and fills why with a non-empty reason.
    // A kept row takes its id from "objectId" and starts with isFav false.
    void fromRow()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, kept);
        QFETCH(QString, params);
        QString why;
        const auto item = Showcase::fromRow(row, &why);
        QCOMPARE(item.has_value(), kept);
        if (!kept) {
            QVERIFY(!why.isEmpty());
            return;
        }
        QCOMPARE(item->id, QStringLiteral("s1"));
        QCOMPARE(item->params, params);
        QCOMPARE(item->isFav, false);
    }

    // The JSON form round-trips, and it is what a favourite of the item keeps.
    void jsonForm()
    {
        Showcase s;
        s.id = "s2";
        s.prompt = "a red castle";
        s.params = "--ar 3:2";
        s.url = "http://h/r.png";
        s.isFav = true;
        s.type = "Hot";
        const QVariantMap json = s.toJson();
        // QVariantMap keeps keys sorted, so this is the exact set of six fields in the JSON form.
        QCOMPARE(json.keys(), (QStringList{"id", "isFav", "params", "prompt", "type", "url"}));
        const Showcase back = Showcase::fromJson(json);
        QCOMPARE(back.toJson(), json);
        // An empty map gives isFav false, not an undefined value.
        QCOMPARE(Showcase::fromJson({}).toJson().value("isFav").toBool(), false);
    }

    // QML rebuilds an item from a favourite's element, reads it as a typed value and hands it
    // back for the favourite of the detail page.
    void itemsInQml()
    {
        // The QML modules must be registered before the component loads, so that "import
        // ai_service" resolves.
        tolven::registerQmlModules();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The literal carries an unknown "extra" key and no "params". The item reads params as an
        // empty string, and the stored element has only the six known keys, so "extra" is dropped.
        component.setData(
            "import QtQml\n"
            "import ai_service\n"
            "QtObject {\n"
            "  property var item: FavoriteMakers.showcaseFromJson({id: 's1', prompt: 'castle',\n"
            "      url: 'http://h/c.png', isFav: true, type: 'Top', extra: 1})\n"
            "  property string prompt: item.prompt\n"
            "  property string params: item.params\n"
            "  property bool isFav: item.isFav\n"
            "  property var stored: FavoriteMakers.showcaseFavorite(item, 'Drawing', '#AI Reply')\n"
            "}\n",
            QUrl());
        // create() returns null on failure. The error string then becomes the failure message, and
        // unique_ptr deletes the object when the test ends.
        std::unique_ptr<QObject> o(component.create());
        QVERIFY2(o, qPrintable(component.errorString()));
        QCOMPARE(o->property("prompt").toString(), QStringLiteral("castle"));
        QCOMPARE(o->property("params").toString(), QString());
        QCOMPARE(o->property("isFav").toBool(), true);
        const QVariantMap stored = o->property("stored").toMap();
        QCOMPARE(stored.value("id").toString(), QStringLiteral("s1"));
        QCOMPARE(stored.value("from").toString(), QStringLiteral("Drawing"));
        QCOMPARE(stored.value("element").toMap().keys(),
                 (QStringList{"id", "isFav", "params", "prompt", "type", "url"}));
    }
};

QTEST_GUILESS_MAIN(GalleryRecordsTest)
#include "test_gallery_records.moc"
