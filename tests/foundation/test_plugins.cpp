/*
 * Tests the platform plugins through the same method channels the engine exposes: each test sends
 * a call through the helper call(), which waits on the event loop until the asynchronous answer
 * arrives, then checks the response kind and value. initTestCase points HOME and the XDG folders
 * at a temporary directory and fixes the application name. It then swaps the URL launcher's opener
 * for one that records into m_opened, and only after that registers every plugin on one shared
 * engine. All later tests share that engine and that temporary home, so the preferences, SQLite
 * and path tests all write under it.
 */
#include <tolven/engine/channels.h>
#include <tolven/engine/method_channel.h>
#include <tolven/plugins/plugins.h>

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tolven;
using engine::MethodResponse;

class TestPlugins : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Created once in initTestCase with the test object as parent, and shared by every test.
    engine::Engine *m_engine = nullptr;
    // URLs handed to the replacement opener; cleared before each URL row so its size counts only
    // that row's call.
    QList<QUrl> m_opened;

    // Sends one call and waits up to 5000 ms for the reply; if none arrives in time it returns a
    // default-constructed response.
    MethodResponse call(const char *channel, const QString &method, const QVariant &args = {})
    {
        // Filled by the reply callback; it stays empty until the messenger delivers the answer.
        std::optional<MethodResponse> out;
        engine::MethodChannel(m_engine->messenger(), QString::fromLatin1(channel))
            .invokeMethod(method, args, [&](const MethodResponse &r) { out = r; });
        // Answers are always asynchronous.
        if (out)
            qFatal("answered inside the call");
        // qWaitFor spins the event loop, which is what lets the queued reply be delivered to the
        // callback.
        if (!QTest::qWaitFor([&] { return out.has_value(); }, 5000))
            return {};
        return *out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Redirects home and the XDG folders into m_home so plugin files land there;
        // foldersAreMade checks that the documents folder starts with this path.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath(".config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", QDir(m_home.path()).filePath(".local/share").toLocal8Bit());
        // packageInfo expects appName to equal the application name set here.
        QCoreApplication::setOrganizationName("Tolven");
        QCoreApplication::setApplicationName("Tolven");
        m_engine = new engine::Engine(this);
        // Replaces the opener before registration: it records each URL the launcher lets through
        // and reports success.
        plugins::UrlLauncherPlugin::setOpener([this](const QUrl &u) {
            m_opened << u;
            return true;
        });
        plugins::registerAll(m_engine);
    }

    void registrationOrder()
    {
        // The list is compared exactly, order included, so adding a plugin or reordering
        // registerAll changes this expectation.
        QCOMPARE(m_engine->registeredPlugins(),
                 (QStringList{"connectivity", "package_info", "path_provider", "share", "preferences",
                              "sqlite", "url_launcher"}));
    }

    void unknownMethodIsAClearError_data()
    {
        QTest::addColumn<QString>("channel");
        // One row per plugin channel, named by the channel string itself.
        for (const char *c :
             {channels::kConnectivity, channels::kPackageInfo, channels::kPathProvider, channels::kShare,
              channels::kPreferences, channels::kSqlite, channels::kUrlLauncher})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void unknownMethodIsAClearError()
    {
        QFETCH(QString, channel);
        // Every registered plugin must answer an unknown method with the code unknown-method and a
        // message naming both the method and the channel.
        const auto r = call(channel.toLatin1().constData(), "noSuchMethod");
        QCOMPARE(r.kind, MethodResponse::Error);
        QCOMPARE(r.errorCode, QStringLiteral("unknown-method"));
        QVERIFY(r.errorMessage.contains("noSuchMethod") && r.errorMessage.contains(channel));
    }

    void channelWithoutHandler()
    {
        // No handler is registered on this channel, so the answer is NotImplemented rather than an
        // Error from a plugin.
        const auto r = call("tolven/nothing", "x");
        QCOMPARE(r.kind, MethodResponse::NotImplemented);
    }

    void packageInfo()
    {
        const auto r = call(channels::kPackageInfo, "getAll");
        QVERIFY(r.ok());
        const QVariantMap m = r.value.toMap();
        QCOMPARE(m.value("appName").toString(), QStringLiteral("Tolven"));
        QVERIFY(!m.value("packageName").toString().isEmpty());
        QVERIFY(!m.value("version").toString().isEmpty());
        QVERIFY(!m.value("buildNumber").toString().isEmpty());
    }

    void connectivityAnswers()
    {
        const auto r = call(channels::kConnectivity, "check");
        QVERIFY(r.ok());
        // Any of the three states passes, since the result depends on the machine's network.
        QVERIFY(QStringList({"online", "offline", "unknown"}).contains(r.value.toString()));
    }

    void foldersAreMade()
    {
        // Each folder must exist once its path is returned, not merely be named.
        for (const char *m : {"getApplicationDocumentsDirectory", "getTemporaryDirectory"}) {
            const auto r = call(channels::kPathProvider, m);
            QVERIFY(r.ok());
            QVERIFY2(QFileInfo(r.value.toString()).isDir(), m);
        }
        // The documents folder derives from the redirected HOME, so it lies under m_home.
        QVERIFY(call(channels::kPathProvider, "getApplicationDocumentsDirectory")
                    .value.toString()
                    .startsWith(m_home.path()));
    }

    void shareGoesToClipboard()
    {
        // The path need not exist; the test only checks that the text and the first path reach the
        // clipboard as text and as a file URL.
        const auto r = call(channels::kShare, "shareFiles",
                            QVariantMap{{"paths", QStringList{"/tmp/a.png"}}, {"text", "Share picture"}});
        QVERIFY(r.ok());
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QCOMPARE(mime->text(), QStringLiteral("Share picture"));
        QCOMPARE(mime->urls().value(0).toLocalFile(), QStringLiteral("/tmp/a.png"));
    }

    void preferencesRoundTrip()
    {
        // Set, read back, list, remove, then read again: each step depends on the store state the
        // previous one left.
        QVERIFY(call(channels::kPreferences, "set", QVariantMap{{"key", "k"}, {"value", "v"}}).ok());
        QCOMPARE(call(channels::kPreferences, "get", QVariantMap{{"key", "k"}}).value.toString(),
                 QStringLiteral("v"));
        QVERIFY(call(channels::kPreferences, "getAll").value.toMap().contains("k"));
        QVERIFY(call(channels::kPreferences, "remove", QVariantMap{{"key", "k"}}).ok());
        // A removed key reads back as an invalid QVariant, not as an empty string.
        QVERIFY(!call(channels::kPreferences, "get", QVariantMap{{"key", "k"}}).value.isValid());
        // A set without a key is refused with an Error.
        QCOMPARE(call(channels::kPreferences, "set", QVariantMap{{"value", "v"}}).kind,
                 MethodResponse::Error);
    }

    void sqliteBindsArguments()
    {
        const QString path = QDir(m_home.path()).filePath("cache.db");
        // openDatabase answers an integer handle that every later call passes as id.
        const auto open = call(channels::kSqlite, "openDatabase", QVariantMap{{"path", path}});
        QVERIFY(open.ok());
        const int id = open.value.toInt();
        QVERIFY(call(channels::kSqlite, "execute",
                     QVariantMap{{"id", id}, {"sql", "CREATE TABLE f (url TEXT, file TEXT)"}})
                    .ok());
        // A hostile value stays a value.
        const QString hostile = "x'); DROP TABLE f; --";
        // The hostile text goes in through the args list bound to the placeholders, so it is
        // stored as a value and the table survives.
        QVERIFY(call(channels::kSqlite, "execute",
                     QVariantMap{{"id", id},
                                 {"sql", "INSERT INTO f VALUES (?, ?)"},
                                 {"args", QVariantList{hostile, "a.png"}}})
                    .ok());
        // Rows come back as a list of maps keyed by column name; exactly one row must match the
        // hostile text.
        const auto rows = call(channels::kSqlite, "query",
                               QVariantMap{{"id", id},
                                           {"sql", "SELECT url, file FROM f WHERE url = ?"},
                                           {"args", QVariantList{hostile}}});
        QVERIFY(rows.ok());
        QCOMPARE(rows.value.toList().size(), 1);
        QCOMPARE(rows.value.toList().first().toMap().value("file").toString(), QStringLiteral("a.png"));
        const auto bad =
            call(channels::kSqlite, "query", QVariantMap{{"id", id}, {"sql", "SELECT nope FROM"}});
        QCOMPARE(bad.kind, MethodResponse::Error);
        QVERIFY(call(channels::kSqlite, "close", QVariantMap{{"id", id}}).ok());
        // After close the handle is no longer known, so any query on it fails.
        QCOMPARE(call(channels::kSqlite, "query", QVariantMap{{"id", id}, {"sql", "SELECT 1"}}).kind,
                 MethodResponse::Error);
    }

    void urlOpeningOnlyForPagesAndMail_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        // Only http, https and mailto pass, loopback http included; every other scheme and
        // unparseable input is refused.
        QTest::newRow("https") << "https://example.com/service" << true;
        QTest::newRow("http") << "http://127.0.0.1:8080/privacy" << true;
        QTest::newRow("mailto") << "mailto:support@example.com" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "steam://run/1" << false;
        QTest::newRow("garbage") << "::::" << false;
    }
    void urlOpeningOnlyForPagesAndMail()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        m_opened.clear();
        // A refused URL must both fail the call and never reach the opener.
        const auto r = call(channels::kUrlLauncher, "launch", QVariantMap{{"url", url}});
        QCOMPARE(r.ok(), opened);
        QCOMPARE(m_opened.size(), opened ? 1 : 0);
    }
};

// QTEST_MAIN rather than the GUI-less form, because the share test needs a clipboard.
QTEST_MAIN(TestPlugins)
#include "test_plugins.moc"
