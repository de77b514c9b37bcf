// The server configuration as screens read it: typed values, damaged elements skipped.

#include <app_core_service.h>
#include <server_config.h>

#include <QJsonDocument>
#include <QTest>

using namespace tolven;

namespace {
// Parses JSON text into the QVariant tree the service takes: objects become QVariantMap and arrays
// become QVariantList.
QVariant json(const char *text) { return QJsonDocument::fromJson(text).toVariant(); }
} // namespace

class TestServerConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void templateRowsSkipDamagedElements()
    {
        AppCoreService core;
        const TemplateListModel *model = core.popularModel();
        // One expected warning for each of the three non-object elements (42, "row", null). Each
        // ignoreMessage covers one occurrence, and the test fails if any of them is not emitted.
        QTest::ignoreMessage(QtWarningMsg, "template row that is not an object; skipped");
        QTest::ignoreMessage(QtWarningMsg, "template row that is not an object; skipped");
        QTest::ignoreMessage(QtWarningMsg, "template row that is not an object; skipped");
        // Six elements go in: one complete row, three non-objects and two objects with oddly typed
        // fields, so three rows remain.
        core.setPopularList(json(R"([
            {"defaultTitle": "Poet", "emojiIcon": "P", "describe": "Writes", "group": "Popular"},
            42, "row", null,
            {"defaultTitle": 7, "emojiIcon": false, "describe": 0},
            {"defaultTitle": {"x": 1}}
        ])")
                                .toList());
        QCOMPARE(model->count(), 3);
        QCOMPARE(model->at(0).title, "Poet");
        QCOMPARE(model->at(0).emojiTitle, "P");
        QCOMPARE(model->at(0).describe, "Writes");
        QCOMPARE(model->at(0).row.value("group").toString(), "Popular");
        // A false or zero value shows as nothing, a number as its text.
        QCOMPARE(model->at(1).title, "7");
        QCOMPARE(model->at(1).emojiTitle, "");
        QCOMPARE(model->at(1).describe, "");
        // A nested object is shown as text, and a missing describe field becomes an empty string.
        QCOMPARE(model->at(2).title, "{x: 1}");
        QCOMPARE(model->at(2).describe, "");

        // An empty list clears the model.
        core.setPopularList({});
        QCOMPARE(model->count(), 0);
    }

    // Null and absent fields give an empty text and no feedback email. An empty address still
    // counts as present, and a number shows as its text.
    void copywriting_data()
    {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QString>("coin");
        QTest::addColumn<bool>("hasEmail");
        QTest::addColumn<QString>("email");
        QTest::newRow("empty") << QByteArray("{}") << "" << false << "";
        QTest::newRow("texts") << QByteArray(
                                      R"({"coinBalanceDescription":"Coins","feedbackEmail":"a@b.org"})")
                               << "Coins" << true << "a@b.org";
        QTest::newRow("nulls") << QByteArray(R"({"coinBalanceDescription":null,"feedbackEmail":null})") << ""
                               << false << "";
        QTest::newRow("number, empty address")
            << QByteArray(R"({"coinBalanceDescription":12,"feedbackEmail":""})") << "12" << true << "";
    }

    void copywriting()
    {
        QFETCH(QByteArray, map);
        QFETCH(QString, coin);
        QFETCH(bool, hasEmail);
        QFETCH(QString, email);
        AppCoreService core;
        // Only the "copywriting" key is given, so these rows test that part of the config alone.
        core.applyAppConfig({{QStringLiteral("copywriting"), json(map.constData())}});
        const Copywriting c = core.copywritingTexts();
        QCOMPARE(c.coinBalanceDescription, coin);
        QCOMPARE(c.hasFeedbackEmail, hasEmail);
        QCOMPARE(c.feedbackEmail, email);
    }
};

QTEST_GUILESS_MAIN(TestServerConfig)
#include "test_server_config.moc"
