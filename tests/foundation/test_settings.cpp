/*
 * Tests the deployment settings: load reads a JSON file, validates each key and names the
 * offending key in quotes in its error text. locate picks the config path from the command line,
 * the environment, the user's config folder and a bundle's resources. Each load case writes
 * goodSettings with one key changed or removed to a temporary file, so a failure points at exactly
 * that key. The environment tests set variables just before the call and unset them right after
 * it, before any check can return early. prepareGraphicsEnvironment is checked only through the
 * environment variables it leaves behind.
 */
#include <tolven/core/graphics.h>
#include <tolven/core/settings.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace tolven;

namespace {
// A complete set that load accepts; each load row changes only one key of it.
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
        // An Undefined value stands for removing the key rather than setting it.
        QTest::newRow("missing app id")
            << "applicationId" << QJsonValue(QJsonValue::Undefined) << "\"applicationId\"";
        QTest::newRow("blank proxy") << "chatProxyUrl" << QJsonValue("  ") << "\"chatProxyUrl\"";
        QTest::newRow("http server off loopback")
            << "serverUrl" << QJsonValue("http://api.example.com/parse") << "\"serverUrl\"";
        QTest::newRow("ws live query off loopback")
            << "liveQueryUrl" << QJsonValue("ws://api.example.com/parse") << "\"liveQueryUrl\"";
        // The live query address must use a websocket scheme, so https is refused there.
        QTest::newRow("https live query")
            << "liveQueryUrl" << QJsonValue("https://api.example.com/parse") << "\"liveQueryUrl\"";
        QTest::newRow("file upload") << "uploadUrl" << QJsonValue("file:///tmp/x") << "\"uploadUrl\"";
        QTest::newRow("loopback http ok") << "serverUrl" << QJsonValue("http://127.0.0.1:1337/parse") << "";
        QTest::newRow("localhost ws ok") << "liveQueryUrl" << QJsonValue("ws://localhost:1337/parse") << "";
        QTest::newRow("ipv6 loopback ok") << "uploadUrl" << QJsonValue("http://[::1]:8080/") << "";
        // A value of the wrong JSON type is refused just like a missing one.
        QTest::newRow("number instead of text") << "clientKey" << QJsonValue(42) << "\"clientKey\"";
    }

    void load()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, errorMentions);
        // The all good row leaves key empty and so writes goodSettings unchanged.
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
        // On refusal load returns an empty optional and fills error, which must then contain the
        // quoted key.
        const auto s = DeploymentSettings::load(path, &error);
        if (errorMentions.isEmpty()) {
            QVERIFY2(s.has_value(), qPrintable(error));
            // Any accepted row still carries the application id from goodSettings.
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
        // With restApiKey gone from the file, loading succeeds only if the environment supplies
        // it.
        o.remove("restApiKey");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(o).toJson());
        f.close();
        qputenv("TOLVEN_REST_API_KEY", "from-env");
        // The environment also wins over a value the file does contain, as siteUrl shows.
        qputenv("TOLVEN_SITE_URL", "https://other.example.com");
        QString error;
        const auto s = DeploymentSettings::load(path, &error);
        // Unset before the checks: a failing QVERIFY returns at once and would leave the variables
        // set for later tests.
        qunsetenv("TOLVEN_REST_API_KEY");
        qunsetenv("TOLVEN_SITE_URL");
        QVERIFY2(s.has_value(), qPrintable(error));
        QCOMPARE(s->restApiKey, QStringLiteral("from-env"));
        QCOMPARE(s->siteUrl, QStringLiteral("https://other.example.com"));
    }

    void unreadableFiles()
    {
        QString error;
        // A missing file fails, and the error names its path.
        QVERIFY(!DeploymentSettings::load("/nonexistent/config.json", &error));
        QVERIFY(error.contains("/nonexistent/config.json"));
        QTemporaryDir dir;
        QFile f(dir.filePath("bad.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Truncated JSON fails with an error saying the content is not a JSON object.
        f.write("[1,2");
        f.close();
        QVERIFY(!DeploymentSettings::load(f.fileName(), &error));
        QVERIFY(error.contains("not a JSON object"));
    }

    void locatePrefersArgument()
    {
        // --config comes first, then TOLVEN_CONFIG, then config.json in the application's folder
        // inside the user's config location.
        QCOMPARE(DeploymentSettings::locate({"Tolven", "--config", "/x/c.json"}),
                 QStringLiteral("/x/c.json"));
        qputenv("TOLVEN_CONFIG", "/y/c.json");
        QCOMPARE(DeploymentSettings::locate({"Tolven"}), QStringLiteral("/y/c.json"));
        qunsetenv("TOLVEN_CONFIG");
        QVERIFY(DeploymentSettings::locate({"Tolven"}).endsWith("/Tolven/config.json"));
    }

    // A program started from the Finder has no arguments and no environment: the bundle's own
    // file serves, but only when nothing the user chose is there.
    void locateInBundle_data()
    {
        QTest::addColumn<bool>("argument");
        QTest::addColumn<bool>("environment");
        QTest::addColumn<bool>("userFile");
        QTest::addColumn<bool>("bundleFile");
        QTest::addColumn<QString>("executableDir"); // below the temporary folder
        QTest::addColumn<QString>("expected");      // argument, environment, user or bundle

        // A bundle layout: the executable sits in Contents/MacOS and the bundle's file in
        // Contents/Resources.
        const QString inBundle = "Tolven.app/Contents/MacOS";
        // Argument and environment paths win even though arg.json and env.json are never created,
        // so locate does not check them for existence.
        QTest::newRow("argument first") << true << true << true << true << inBundle << "argument";
        QTest::newRow("environment next") << false << true << true << true << inBundle << "environment";
        QTest::newRow("user's file before the bundle's")
            << false << false << true << true << inBundle << "user";
        QTest::newRow("bundle's file last") << false << false << false << true << inBundle << "bundle";
        // With no file anywhere, the user's path is still returned as the place a config would go.
        QTest::newRow("nothing there: the user's path")
            << false << false << false << false << inBundle << "user";
        // The bundle's file counts only below Contents/MacOS; these two layouts fall back to the
        // user's path although a Resources file is made for them.
        QTest::newRow("not a bundle") << false << false << false << true << "Tolven.app/bin"
                                      << "user";
        QTest::newRow("MacOS outside Contents") << false << false << false << true << "Tolven.app/Other/MacOS"
                                                << "user";
    }

    void locateInBundle()
    {
        QFETCH(bool, argument);
        QFETCH(bool, environment);
        QFETCH(bool, userFile);
        QFETCH(bool, bundleFile);
        QFETCH(QString, executableDir);
        QFETCH(QString, expected);

        QTemporaryDir root;
        const QDir dir(root.path());
        // Creates an empty file, making its parent folders first.
        const auto touch = [](const QString &path) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        const QString exeDir = dir.filePath(executableDir);
        QVERIFY(QDir().mkpath(exeDir));
        // exeDir/../Resources/config.json, which for the bundle rows is
        // Tolven.app/Contents/Resources/config.json.
        const QString bundlePath = QDir(exeDir + "/..").absoluteFilePath("Resources/config.json");
        if (bundleFile)
            touch(bundlePath);
        // The user's path as locate derives it from the XDG_CONFIG_HOME set below.
        const QString userPath = dir.filePath("config/Tolven/config.json");
        if (userFile)
            touch(userPath);
        // Kept so the caller's setting can be restored after the call; an empty old value is
        // treated as unset.
        const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        if (environment)
            qputenv("TOLVEN_CONFIG", dir.filePath("env.json").toLocal8Bit());
        QStringList arguments{"Tolven"};
        if (argument)
            arguments << "--config" << dir.filePath("arg.json");

        // exeDir is passed as the executable's folder, so the bundle check looks at the temporary
        // layout.
        const QString found = DeploymentSettings::locate(arguments, exeDir);
        // Restored before the comparison so a failing check does not leak these variables into
        // later tests.
        qunsetenv("TOLVEN_CONFIG");
        if (oldConfigHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfigHome);

        const QHash<QString, QString> paths{{"argument", dir.filePath("arg.json")},
                                            {"environment", dir.filePath("env.json")},
                                            {"user", userPath},
                                            {"bundle", bundlePath}};
        // Both sides go through QFileInfo so the comparison is made on absolute paths.
        QCOMPARE(QFileInfo(found).absoluteFilePath(), QFileInfo(paths.value(expected)).absoluteFilePath());
    }

    // Under the software backend the process skips the GL driver and draws on a render
    // thread; what the environment already says stays, and other backends are left alone.
    void graphicsEnvironment_data()
    {
        QTest::addColumn<QByteArray>("backend");
        QTest::addColumn<QByteArray>("glBefore");
        QTest::addColumn<QByteArray>("loopBefore");
        QTest::addColumn<QByteArray>("gl");
        QTest::addColumn<QByteArray>("loop");
        // Software backend with nothing set: GL integration becomes none and the render loop
        // threaded.
        QTest::newRow("software") << QByteArray("software") << QByteArray() << QByteArray()
                                  << QByteArray("none") << QByteArray("threaded");
        // A value already set is kept, for either variable.
        QTest::newRow("software, loop set") << QByteArray("software") << QByteArray() << QByteArray("basic")
                                            << QByteArray("none") << QByteArray("basic");
        QTest::newRow("software, GL set") << QByteArray("software") << QByteArray("glx") << QByteArray()
                                          << QByteArray("glx") << QByteArray("threaded");
        // Without the software backend neither variable is set.
        QTest::newRow("default backend")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    }
    void graphicsEnvironment()
    {
        QFETCH(QByteArray, backend);
        QFETCH(QByteArray, glBefore);
        QFETCH(QByteArray, loopBefore);
        // A null QByteArray means the variable is unset, not set to empty.
        const auto set = [](const char *name, const QByteArray &value) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("QT_QUICK_BACKEND", backend);
        set("QT_XCB_GL_INTEGRATION", glBefore);
        set("QSG_RENDER_LOOP", loopBefore);
        // Reads QT_QUICK_BACKEND and, for software, fills the other two only where they are unset.
        prepareGraphicsEnvironment();
        QFETCH(QByteArray, gl);
        QFETCH(QByteArray, loop);
        QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), gl);
        QCOMPARE(qgetenv("QSG_RENDER_LOOP"), loop);
        // Cleared afterwards so the next row and later tests start from an unset environment.
        for (const char *name : {"QT_QUICK_BACKEND", "QT_XCB_GL_INTEGRATION", "QSG_RENDER_LOOP"})
            qunsetenv(name);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
