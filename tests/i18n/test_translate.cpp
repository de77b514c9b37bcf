/*
 * Checks the shipped translation table and how locale-based lookup picks a text. The first tests
 * read the raw "en" and "zh" maps from Translate::keys(): their key counts, the key order, keys
 * whose spacing matters and single Chinese texts. The lookup tests run i18n::lookup and
 * tolven::trText under different locales. A test with a small hand-built table shows the order of
 * the steps: country map, then language map, then en_US, then en, then the key itself. The last
 * test shows that QML bindings through I18n.t change when the locale changes. The current locale
 * and the table are process-wide, so init and cleanup reset them around each test.
 */
#include "main.h"
#include <translate.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSet>
#include <QTest>

using tolven::Translate;
namespace i18n = tolven::i18n;

class TestTranslate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, so a locale set by an earlier test (zh_CN, fr_FR or none)
    // never carries over.
    void init() { i18n::setCurrentLocale(QLocale(QStringLiteral("en_US"))); }
    // Runs after every test function and reinstalls the shipped table, which lookupOrder replaces
    // with its own; without this, later tests would look up in the small table.
    void cleanup() { i18n::setTable(Translate::keys()); }

    void tableHoldsEveryKey()
    {
        const QVariantMap keys = Translate::keys();
        QCOMPARE(keys.keys(), (QStringList{"en", "zh"}));
        const QVariantMap en = keys.value("en").toMap();
        const QVariantMap zh = keys.value("zh").toMap();
        // The counts fit together: 87 "en" keys plus 28 keys that only "zh" has give 115 ordered
        // keys, and "zh" holds all of them except "Tolven", so 115 - 1 = 114.
        QCOMPARE(en.size(), 87);
        QCOMPARE(zh.size(), 114);

        const QStringList ordered = Translate::orderedKeys();
        QCOMPARE(ordered.size(), 115);
        // Putting the list into a set and getting the same size, 115, proves that no key repeats.
        QCOMPARE(QSet<QString>(ordered.begin(), ordered.end()).size(), 115);
        // "en" keys come first, then those only "zh" has; "Tolven" alone lacks a "zh" text.
        QCOMPARE(QSet<QString>(ordered.begin(), ordered.begin() + 87),
                 QSet<QString>(en.keyBegin(), en.keyEnd()));
        for (const QString &key : ordered) {
            // The != works as an exclusive or: the "zh" map must contain every key except
            // "Tolven", and must not contain "Tolven".
            QVERIFY2(zh.contains(key) != (key == "Tolven"), qPrintable(key));
            QVERIFY2(!zh.value(key).toString().isEmpty() || key == "Tolven", qPrintable(key));
            // Each "en" text equals its own key, except "Optimization", which reads "UpSample".
            if (en.contains(key))
                QCOMPARE(en.value(key).toString(), key == "Optimization" ? QStringLiteral("UpSample") : key);
        }
        QCOMPARE(ordered.first(), QStringLiteral("V4 Style"));
        // Index 85 is the last of the 87 "en" keys and index 86 is the first key that only "zh"
        // has.
        QCOMPARE(ordered.at(85), QStringLiteral("Favorites"));
        QCOMPARE(ordered.at(86), QStringLiteral("Image upload failed, nothing was sent."));
        QCOMPARE(ordered.last(), QStringLiteral("Invalid Session Token, Please login again."));

        // Keys whose blanks matter.
        for (const char *key : {"Open  the  Pandora's  magic  box.", "Already a member? ",
                                "Already a member?", "Not a member? "})
            QVERIFY2(en.contains(key), key);
        // Only the double-spaced form is a key, so a lookup with the spaces collapsed finds no
        // entry.
        QVERIFY(!en.contains("Open the Pandora's magic box."));
    }

    void chineseTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("zh");
        QTest::newRow("upsample") << "Optimization" << QStringLiteral("放大");
        QTest::newRow("New") << "New" << QStringLiteral("新对话");
        QTest::newRow("New Chat") << "New Chat" << QStringLiteral("新对话");
        QTest::newRow("Panel") << "Panel" << QStringLiteral("辅助面板");
        QTest::newRow("Editor") << "Editor" << QStringLiteral("辅助面版");
        QTest::newRow("spaced") << "Open  the  Pandora's  magic  box."
                                << QStringLiteral("打 开 潘 多 拉 的 魔 盒 。");
        QTest::newRow("emoji key") << QStringLiteral("Got message. Please wait... 😄")
                                                     << QStringLiteral("收到消息。正在生成图片，请稍后...");
        QTest::newRow("Coin Balance") << "Coin Balance" << QStringLiteral("TN 币");
        QTest::newRow("field label") << "defaultSendMessageCount" << QStringLiteral("上下文消息个数");
        QTest::newRow("Alert") << "Alert" << QStringLiteral("警告!");
        QTest::newRow("passwords differ") << "Inconsistent password" << QStringLiteral("密码不一致");
        QTest::newRow("session") << "Invalid Session Token, Please login again."
                                 << QStringLiteral("会话已过期,请重新登陆");
    }

    void chineseTexts()
    {
        QFETCH(QString, key);
        QFETCH(QString, zh);
        // Reads the "zh" map directly, so no locale or fallback step is involved.
        QCOMPARE(Translate::keys().value("zh").toMap().value(key).toString(), zh);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("locale"); // empty: no current locale
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString upsample = QStringLiteral("UpSample");
        QTest::newRow("zh_CN Optimization") << "zh_CN"
                                            << "Optimization" << QStringLiteral("放大");
        QTest::newRow("en_US Optimization") << "en_US"
                                            << "Optimization" << upsample;
        QTest::newRow("fr_FR Optimization") << "fr_FR"
                                            << "Optimization" << upsample;
        QTest::newRow("en_GB Optimization") << "en_GB"
                                            << "Optimization" << upsample;
        // The shipped table has no "zh_TW" map, so the "zh" language map answers.
        QTest::newRow("zh_TW uses zh") << "zh_TW"
                                       << "New Chat" << QStringLiteral("新对话");
        QTest::newRow("fr_FR Saved") << "fr_FR"
                                     << "Saved"
                                     << "Saved";
        QTest::newRow("zh_CN Saved") << "zh_CN"
                                     << "Saved" << QStringLiteral("已保存");
        QTest::newRow("zh_CN no entry") << "zh_CN"
                                        << "Select Images"
                                        << "Select Images";
        QTest::newRow("en_US no entry") << "en_US"
                                        << "Select Images"
                                        << "Select Images";
        QTest::newRow("fr_FR no entry") << "fr_FR"
                                        << "Select Images"
                                        << "Select Images";
        // An English locale finds no "en" text for a key that only "zh" has, so the key itself
        // comes back.
        QTest::newRow("en_US zh-only key") << "en_US"
                                           << "Alert Again!"
                                           << "Alert Again!";
        QTest::newRow("fr_FR zh-only key") << "fr_FR"
                                           << "Alert Again!"
                                           << "Alert Again!";
        QTest::newRow("zh_CN zh-only key") << "zh_CN"
                                           << "Alert Again!" << QStringLiteral("再次警告!");
        // "Tolven" has no "zh" text, so zh_CN falls back to "en", whose text is the key itself.
        QTest::newRow("zh_CN en-only key") << "zh_CN"
                                           << "Tolven"
                                           << "Tolven";
        // With no current locale the key comes back as it is, even though "en" has the text
        // "UpSample" for it.
        QTest::newRow("no locale") << ""
                                   << "Optimization"
                                   << "Optimization";
        QTest::newRow("empty key") << "zh_CN"
                                   << ""
                                   << "";
    }

    void lookup()
    {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // An empty locale column stands for no current locale and becomes std::nullopt.
        i18n::setCurrentLocale(locale.isEmpty() ? std::nullopt : std::optional<QLocale>(QLocale(locale)));
        QCOMPARE(i18n::lookup(key), expected);
        // trText must give the same result as lookup for every row.
        QCOMPARE(tolven::trText(key), expected);
    }

    // The steps in order, with a table that has the country maps the shipped one lacks.
    void lookupOrder_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // "a" is in both "zh_CN" and "zh"; the country map wins.
        QTest::newRow("country map first") << "zh_CN"
                                           << "a"
                                           << "zh_CN a";
        QTest::newRow("then language map") << "zh_CN"
                                           << "b"
                                           << "zh b";
        // The table has no "zh_TW" map, so the step goes straight to the "zh" map.
        QTest::newRow("other country skips zh_CN") << "zh_TW"
                                                   << "a"
                                                   << "zh a";
        // fr_FR matches no map, and "a" is in both "en_US" and "en"; "en_US" is consulted first.
        QTest::newRow("fallback en_US before en") << "fr_FR"
                                                  << "a"
                                                  << "en_US a";
        QTest::newRow("fallback en") << "fr_FR"
                                     << "c"
                                     << "en c";
        // "d" is in neither "zh_CN" nor "zh", so even a Chinese locale reaches the English
        // fallbacks, and "en_US" comes before "en".
        QTest::newRow("zh falls back to en_US") << "zh_CN"
                                                << "d"
                                                << "en_US d";
        // No map holds "e", so the key itself comes back.
        QTest::newRow("nowhere") << "fr_FR"
                                 << "e"
                                 << "e";
    }

    void lookupOrder()
    {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        auto map = [](std::initializer_list<std::pair<QString, QString>> entries) {
            QVariantMap m;
            for (const auto &[k, v] : entries)
                m.insert(k, v);
            return m;
        };
        QVariantMap table;
        table.insert("zh_CN", map({{"a", "zh_CN a"}}));
        table.insert("zh", map({{"a", "zh a"}, {"b", "zh b"}}));
        table.insert("en_US", map({{"a", "en_US a"}, {"d", "en_US d"}}));
        table.insert("en", map({{"a", "en a"}, {"c", "en c"}, {"d", "en d"}}));
        // Replaces the process-wide table; cleanup puts the shipped one back after each row.
        i18n::setTable(table);
        i18n::setCurrentLocale(QLocale(locale));
        QCOMPARE(i18n::lookup(key), expected);
    }

    // A shown text follows the locale without anything but the binding.
    void qmlBindingsFollowTheLocale()
    {
        // Registers the QML modules, which provide the "services" import with I18n used in the
        // component below.
        tolven::registerQmlModules();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // An empty QUrl is enough because the component comes from inline data and imports nothing
        // relative to its own location.
        component.setData(R"(
            import QtQml
            import services
            QtObject {
                property string title: I18n.t("New Chat")
                property string upsample: I18n.t("Optimization")
                function useFrench() { I18n.locale = "fr_FR" }
            })",
                          QUrl());
        // Declared after the engine, so the created object is destroyed before the engine it
        // belongs to.
        std::unique_ptr<QObject> object(component.create());
        // create() returns null when the component fails to load, and errorString() then says why.
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("title").toString(), QStringLiteral("New Chat"));
        QCOMPARE(object->property("upsample").toString(), QStringLiteral("UpSample"));

        // The locale is changed only on the C++ side and the properties are simply read again; the
        // new Chinese texts show that the bindings were re-evaluated.
        i18n::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
        QCOMPARE(object->property("title").toString(), QStringLiteral("新对话"));
        QCOMPARE(object->property("upsample").toString(), QStringLiteral("放大"));

        // useFrench sets the locale from QML, and the next line checks that this reaches the C++
        // current locale.
        QMetaObject::invokeMethod(object.get(), "useFrench");
        QCOMPARE(i18n::currentLocale()->name(), QStringLiteral("fr_FR"));
        // fr_FR has no map of its own, so the text falls back to English, which for "New Chat" is
        // the key itself.
        QCOMPARE(object->property("title").toString(), QStringLiteral("New Chat"));
    }
};

// QTEST_MAIN supplies main() and runs every private slot as a test; the moc include is needed
// because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestTranslate)
#include "test_translate.moc"
