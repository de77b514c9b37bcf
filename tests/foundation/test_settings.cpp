#include <tolven/core/settings.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace tolven;

namespace {
QJsonObject goodSettings()
{
    return QJsonObject{{"serverUrl", "https://api.example.com/parse"},
                       {"liveQueryUrl", "wss://api.example.com/parse"},
                       {"applicationId", "app"},
                       {"clientKey", "ck"},
                       {"restApiKey", "rk"},
                       {"chatProxyUrl", "https://proxy.example.com/"},
                       {"chatApiHost", "api.openai.com"},
                       {"uploadUrl", "https://upload.example.com/"},
                       {"termsUrl", "https://example.com/service"},
                       {"privacyUrl", "https://example.com/privacy"},
                       {"siteUrl", "https://example.com"}};
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void load_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("errorMentions"); // empty: accepted

        QTest::newRow("all good") << "" << QJsonValue() << "";
        QTest::newRow("missing app id") << "applicationId" << QJsonValue(QJsonValue::Undefined) << "\"applicationId\"";
        QTest::newRow("blank proxy") << "chatProxyUrl" << QJsonValue("  ") << "\"chatProxyUrl\"";
        QTest::newRow("http server off loopback") << "serverUrl" << QJsonValue("http://api.example.com/parse") << "\"serverUrl\"";
        QTest::newRow("ws live query off loopback") << "liveQueryUrl" << QJsonValue("ws://api.example.com/parse") << "\"liveQueryUrl\"";
        QTest::newRow("https live query") << "liveQueryUrl" << QJsonValue("https://api.example.com/parse") << "\"liveQueryUrl\"";
        QTest::newRow("file upload") << "uploadUrl" << QJsonValue("file:///tmp/x") << "\"uploadUrl\"";
        QTest::newRow("loopback http ok") << "serverUrl" << QJsonValue("http://127.0.0.1:1337/parse") << "";
        QTest::newRow("localhost ws ok") << "liveQueryUrl" << QJsonValue("ws://localhost:1337/parse") << "";
        QTest::newRow("ipv6 loopback ok") << "uploadUrl" << QJsonValue("http://[::1]:8080/") << "";
        QTest::newRow("number instead of text") << "clientKey" << QJsonValue(42) << "\"clientKey\"";
    }

    void load()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, errorMentions);
        QJsonObject o = goodSettings();
        if (!key.isEmpty()) {
            if (value.isUndefined())
                o.remove(key);
            else
                o.insert(key, value);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("config.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(o).toJson());
        f.close();
        QString error;
        const auto s = DeploymentSettings::load(path, &error);
        if (errorMentions.isEmpty()) {
            QVERIFY2(s.has_value(), qPrintable(error));
            QCOMPARE(s->applicationId, QStringLiteral("app"));
        } else {
            QVERIFY(!s.has_value());
            QVERIFY2(error.contains(errorMentions), qPrintable(error));
        }
    }

    void environmentOverridesFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("config.json");
        QJsonObject o = goodSettings();
        o.remove("restApiKey");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(o).toJson());
        f.close();
        qputenv("TOLVEN_REST_API_KEY", "from-env");
        qputenv("TOLVEN_SITE_URL", "https://other.example.com");
        QString error;
        const auto s = DeploymentSettings::load(path, &error);
        qunsetenv("TOLVEN_REST_API_KEY");
        qunsetenv("TOLVEN_SITE_URL");
        QVERIFY2(s.has_value(), qPrintable(error));
        QCOMPARE(s->restApiKey, QStringLiteral("from-env"));
        QCOMPARE(s->siteUrl, QStringLiteral("https://other.example.com"));
    }

    void unreadableFiles()
    {
        QString error;
        QVERIFY(!DeploymentSettings::load("/nonexistent/config.json", &error));
        QVERIFY(error.contains("/nonexistent/config.json"));
        QTemporaryDir dir;
        QFile f(dir.filePath("bad.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[1,2");
        f.close();
        QVERIFY(!DeploymentSettings::load(f.fileName(), &error));
        QVERIFY(error.contains("not a JSON object"));
    }

    void locatePrefersArgument()
    {
        QCOMPARE(DeploymentSettings::locate({"Tolven", "--config", "/x/c.json"}), QStringLiteral("/x/c.json"));
        qputenv("TOLVEN_CONFIG", "/y/c.json");
        QCOMPARE(DeploymentSettings::locate({"Tolven"}), QStringLiteral("/y/c.json"));
        qunsetenv("TOLVEN_CONFIG");
        QVERIFY(DeploymentSettings::locate({"Tolven"}).endsWith("/Tolven/config.json"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
