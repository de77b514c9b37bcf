// Values the pages show: the plan banner and page, the Discover sections and card widths,
// and the phrase panel's insertion into the chat input.

#include "test_env.h"

#include "app_core_service.h"
#include "discover_layout.h"
#include "phrase_insertion.h"
#include "pro_plan.h"
#include "service_registry.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tolven;
using namespace tolven::test;

namespace {

// Server data arrives as JSON. Addresses in these raw strings escape their slashes (\/):
// moc takes a "//" inside a raw string for a comment and then misses the test class.
QVariant fromJson(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).toVariant(); }

// Flattens each feature to "emoji|title|description" so that whole lists compare as strings.
QStringList featureTexts(const QList<ProFeature> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.emojiIcon + QLatin1Char('|') + r.title + QLatin1Char('|') + r.description;
    return out;
}

// Counts lines, not occurrences: a line that contains the text twice still adds one.
int warningsWith(const QString &part)
{
    int n = 0;
    for (const QString &l : logLines())
        n += l.contains(part);
    return n;
}

} // namespace

class PageValuesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        clearLogLines();
        collectLogLines(true);
    }
    void cleanup() { collectLogLines(false); }

    // For each server payload: the banner title, the page title, the tag, the feature rows,
    // whether a service is shown, and the number of "plan:" warnings.
    void plan_data()
    {
        QTest::addColumn<QVariant>("proInfo");
        QTest::addColumn<QString>("entryTitle");
        QTest::addColumn<QString>("pageTitle");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("features");
        QTest::addColumn<bool>("hasService");
        QTest::addColumn<int>("warnings");

        // Missing keys fall back to the built-in titles, an empty tag, no features and no service,
        // with no warning.
        QTest::newRow("empty: fetching failed") << fromJson("{}") << "Get Pro Plan"
                                                << "Pro Plan"
                                                << "" << QStringList() << false << 0;
        QTest::newRow("titles, one entry")
            << fromJson(
                   R"({"getProTitle":"Go Pro","proTitle":"Pro","title":"Limited offer",)"
                   R"("infoList":[{"emojiIcon":"🚀","title":"Fast","description":"Quick replies"}],)"
                   R"("service":{"serviceCode":"https:\/\/example.org/qr.png","title":"Support","description":"Scan"}})")
            << "Go Pro"
            << "Pro"
            << "Limited offer" << QStringList{"🚀|Fast|Quick replies"} << true << 0;
        QTest::newRow("three entries")
            << fromJson(R"({"infoList":[{"emojiIcon":"1","title":"a","description":"x"},)"
                        R"({"emojiIcon":"2","title":"b","description":"y"},)"
                        R"({"emojiIcon":"3","title":"c","description":"z"}]})")
            << "Get Pro Plan"
            << "Pro Plan"
            << "" << QStringList{"1|a|x", "2|b|y", "3|c|z"} << false << 0;
        // Scalars show as text (7 becomes "7", true becomes "true"), but a null proTitle falls
        // back to the default. The "text" and 3 list entries are skipped with a warning each, and
        // the empty map gives "||".
        QTest::newRow("wrong-typed values show by their text forms")
            << fromJson(
                   R"({"getProTitle":7,"proTitle":null,"title":true,)"
                   R"("infoList":["text",{"emojiIcon":5,"title":2.5,"description":{"a":[1,null]}},3,{}]})")
            << "7"
            << "Pro Plan"
            << "true" << QStringList{"5|2.5|{a: [1, null]}", "||"} << false << 2;
        // A non-list infoList and a non-map service each log one warning and yield nothing.
        QTest::newRow("infoList not a list, service not a map")
            << fromJson(R"({"infoList":{"emojiIcon":"🚀"},"service":"Support"})") << "Get Pro Plan"
            << "Pro Plan"
            << "" << QStringList() << false << 2;
    }

    void plan()
    {
        QFETCH(QVariant, proInfo);
        QFETCH(QString, entryTitle);
        QFETCH(QString, pageTitle);
        QFETCH(QString, tag);
        QFETCH(QStringList, features);
        QFETCH(bool, hasService);
        QFETCH(int, warnings);
        const QVariantMap info = proInfo.toMap();
        QCOMPARE(pro_plan::entryTitle(info), entryTitle);
        QCOMPARE(pro_plan::pageTitle(info), pageTitle);
        QCOMPARE(pro_plan::tag(info), tag);
        QCOMPARE(featureTexts(pro_plan::features(info)), features);
        QCOMPARE(pro_plan::service(info).has_value(), hasService);
        QCOMPARE(warningsWith(QStringLiteral("plan:")), warnings);
    }

    // Only http and https addresses with a host come through, and an upper-case scheme is lowered.
    // Any other scheme, a relative path, a missing host or a non-text value gives an empty QUrl.
    void servicePicture_data()
    {
        QTest::addColumn<QVariant>("serviceCode");
        QTest::addColumn<QUrl>("loaded");
        QTest::newRow("https") << QVariant("https://example.org/qr.png")
                               << QUrl("https://example.org/qr.png");
        QTest::newRow("http") << QVariant("HTTP://example.org/qr.png") << QUrl("http://example.org/qr.png");
        QTest::newRow("file") << QVariant("file:///etc/passwd") << QUrl();
        QTest::newRow("qrc") << QVariant("qrc:/Tolven/assets/images/award.png") << QUrl();
        QTest::newRow("data") << QVariant("data:image/png;base64,AAAA") << QUrl();
        QTest::newRow("relative") << QVariant("images/qr.png") << QUrl();
        QTest::newRow("no host") << QVariant("https://") << QUrl();
        QTest::newRow("not a text") << QVariant(12) << QUrl();
    }

    void servicePicture()
    {
        QFETCH(QVariant, serviceCode);
        QFETCH(QUrl, loaded);
        QVariantMap service;
        service.insert("serviceCode", serviceCode);
        service.insert("title", "Support");
        QVariantMap info;
        info.insert("service", service);
        // A service map always yields a row; an unusable code only empties its URL, and a missing
        // description stays empty.
        const auto row = pro_plan::service(info);
        QVERIFY(row);
        QCOMPARE(row->serviceCode, loaded);
        QCOMPARE(row->title, QStringLiteral("Support"));
        QCOMPARE(row->description, QString());
    }

    // The entry banner keeps the title it read when it was built, while the page model follows
    // each applied configuration.
    void bannerReadsOnceThePageFollows()
    {
        TestEnv env;
        auto *core = putService(new AppCoreService);
        QVariantMap result;
        result.insert("proInfo", fromJson(R"({"infoList":[{"title":"a"}]})"));
        core->applyAppConfig(result);

        ProInfoBarState entry;
        entry.setIsEntry(true);
        ProInfoBarState page;
        ProPageModel model; // takes the registered core service
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(entry.appService(), core);
        QCOMPARE(entry.title(), QStringLiteral("Get Pro Plan"));
        QCOMPARE(page.title(), QStringLiteral("Pro Plan"));
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(!model.hasService());

        // Going from one feature row to two fires countChanged once.
        QSignalSpy count(&model, &ProPageModel::countChanged);
        result.insert("proInfo",
                      fromJson(R"({"getProTitle":"New","infoList":[{"title":"a"},{"title":"b"}],)"
                               R"("service":{"title":"S","serviceCode":"https:\/\/example.org/s.png"}})"));
        core->applyAppConfig(result);
        // The new getProTitle "New" does not reach the banner that was already built.
        QCOMPARE(entry.title(), QStringLiteral("Get Pro Plan"));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(count.count(), 1);
        QCOMPARE(model.data(model.index(1), ProPageModel::TitleRole).toString(), QStringLiteral("b"));
        QVERIFY(model.hasService());
        QCOMPARE(model.service().serviceCode, QUrl("https://example.org/s.png"));
    }

    void discoverSections()
    {
        const QVariantList rows =
            fromJson(
                R"([)"
                R"({"group":"A","defaultTitle":"a1"}, {"group":"B","defaultTitle":"b1"}, "not a map",)"
                R"({"defaultTitle":"none1"}, {"group":"A","defaultTitle":"a2"}, {"group":7,"defaultTitle":"none2"},)"
                R"({"group":"","defaultTitle":"blank"}])")
                .toList();
        const auto sections = discover::sections(rows);
        QStringList shape;
        for (const auto &s : sections) {
            QStringList titles;
            for (const QVariant &r : s.rows)
                titles << r.toMap().value("defaultTitle").toString();
            shape << (s.captioned ? s.group : QStringLiteral("<none>")) + QLatin1Char(':') + titles.join(',');
        }
        // In order of first occurrence; rows without a text group share one uncaptioned
        // section where the first of them stands.
        QCOMPARE(shape, (QStringList{"A:a1,a2", "B:b1", "<none>:none1,none2", ":blank"}));
        // The string at index 2 is not a map: it is dropped with one warning. Group 7 is not text,
        // so that row joins the uncaptioned section, while an empty text group forms its own
        // captioned section with an empty caption.
        QCOMPARE(warningsWith(QStringLiteral("discover: row 2")), 1);

        // The model has one row per section, in the same order as sections().
        DiscoverSectionModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rows);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.data(model.index(0), DiscoverSectionModel::RowsRole).toList().size(), 2);
        QCOMPARE(model.data(model.index(2), DiscoverSectionModel::CaptionedRole).toBool(), false);
        model.setRows({});
        QCOMPARE(model.rowCount(), 0); // an empty list: the header alone
    }

    // Each expected width is (available − (n − 1) × 16) / n. For example, 900 with three cards
    // gives (900 − 32) / 3 = 868 / 3 = 280 + 28 / 3, and 1248 with four gives (1248 − 48) / 4 =
    // 300.
    void discoverCardWidth_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("perLine");
        QTest::newRow("900: three") << 900.0 << 280 + 28.0 / 3 << 3;
        QTest::newRow("600: two") << 600.0 << 292.0 << 2;
        QTest::newRow("296: one, full width") << 296.0 << 296.0 << 1;
        QTest::newRow("295: below one step") << 295.0 << 295.0 << 1;
        QTest::newRow("250: one") << 250.0 << 250.0 << 1;
        QTest::newRow("1248: four") << 1248.0 << 280 + 80.0 / 4 << 4;
    }

    void discoverCardWidth()
    {
        QFETCH(double, available);
        QFETCH(double, width);
        QFETCH(int, perLine);
        const double w = discover::cardWidth(available);
        QCOMPARE(w, width);
        // The cards of a line and their 16 px gaps fill the line.
        QCOMPARE(perLine * w + (perLine - 1) * discover::kGap, available);
    }

    // The keyword is inserted at base with a blank on each side, and the cursor goes after the
    // trailing blank. For example, "Hello" at 2 becomes "He" + " abc " + "llo", with the cursor at
    // 2 + 5 = 7.
    void phraseInsertion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("cursor");
        QTest::newRow("cursor inside a word") << "Hello" << 2 << "abc"
                                              << "He abc llo" << 7;
        QTest::newRow("no cursor: appended") << "Hi" << -1 << "abc"
                                             << "Hi abc " << 7;
        // Empty text with no cursor gives " abc ", cursor 5.
        QTest::newRow("empty, no cursor") << "" << -1 << "abc"
                                          << " abc " << 5;
        // An empty keyword still inserts both blanks, so the cursor moves by 2.
        QTest::newRow("no keyword: two blanks") << "Hi" << 2 << ""
                                                << "Hi  " << 4;
        // Only base counts: the selected text stays, and the keyword goes in at base, so 1 + 3
        // gives cursor 4.
        QTest::newRow("selection 1..4 made rightwards: kept") << "Hello" << 1 << "x"
                                                              << "H x ello" << 4;
        QTest::newRow("selection 4..1 made leftwards: kept") << "Hello" << 4 << "x"
                                                             << "Hell x o" << 7;
        QTest::newRow("emoji before the cursor") << "😀ok" << 2 << "abc"
                                                 << "😀 abc ok" << 7;
        // A base between the two halves of a surrogate pair moves to after the emoji, giving the
        // same result as base 2.
        QTest::newRow("inside a surrogate pair: after the emoji") << "😀ok" << 1 << "abc"
                                                                  << "😀 abc ok" << 7;
        // A base past the end is treated as the end, as with −1.
        QTest::newRow("base beyond the text: its end") << "Hi" << 40 << "abc"
                                                       << "Hi abc " << 7;
        QTest::newRow("cursor at the start") << "Hi" << 0 << "abc"
                                             << " abc Hi" << 5;
    }

    void phraseInsertion()
    {
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(QString, keyword);
        QFETCH(QString, result);
        QFETCH(int, cursor);
        // insertPhrase is a pure function of text, base and keyword, and returns the new text
        // together with its cursor.
        const PhraseInsertion out = insertPhrase(text, base, keyword);
        QCOMPARE(out.text, result);
        QCOMPARE(out.cursor, cursor);
    }
};

QTEST_MAIN(PageValuesTest)
#include "test_page_values.moc"
