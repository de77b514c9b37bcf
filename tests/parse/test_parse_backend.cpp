// The backend client against the local stack: accounts and the stored session, an expired
// session, cloud functions, class queries, a live-query job followed to 100, and a scan of
// every log line for secrets.

#include "test_env.h"
#include "test_support.h"

#include <platform.h>
#include <tolven/core/log.h>
#include <tolven/core/settings.h>
#include <tolven/parse/live_query.h>
#include <tolven/parse/parse_client.h>
#include <tolven/parse/parse_query.h>

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace tolven;
using namespace tolven::parse;
using namespace tolven::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// url and body are taken by value so they stay alive across the co_await. A body that is not a
// JSON object comes back as an empty object.
QCoro::Task<QJsonObject> postControl(QNetworkAccessManager *nam, QUrl url, QByteArray body)
{
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = nam->post(req, body);
    co_await reply;
    const QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    co_return out;
}

// Hands the platform's preference store to the client, so tests can read what the client stored
// through platform::preference.
ParsePreferences platformPreferences()
{
    ParsePreferences p;
    p.get = platform::preference;
    p.set = platform::setPreference;
    p.remove = platform::removePreference;
    return p;
}

} // namespace

class TestParseBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // Captures log output from initTestCase on, so the last test can scan every line the other
    // tests produced.
    std::unique_ptr<LogCapture> m_log;
    QNetworkAccessManager m_nam;
    // Shared by several tests, each using its own subdirectory so stored sessions do not mix.
    QTemporaryDir m_dir;
    // Empty strings are removed before the scan, because an empty value would match every line.
    QStringList m_secrets; // every value that must never reach a log line

    // Blocks until the control request finishes and returns its JSON answer.
    QJsonObject control(const QString &route, const QJsonObject &body = {})
    {
        const QUrl url(TestEnv::devstack().value("controlUrl").toString() + route);
        return QCoro::waitFor(postControl(&m_nam, url, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }

    // Clients given the same dataDir share the stored session. The pid in the package name keeps
    // each test process distinct.
    ParseConfig stackConfig(const QString &dataDir) const
    {
        ParseConfig c = ParseConfig::fromSettings(DeploymentSettings::current());
        c.appName = u"Tolven"_s;
        c.packageName = u"tolven.integration.%1"_s.arg(QCoreApplication::applicationPid());
        c.debug = true;
        c.dataDir = dataDir;
        return c;
    }

    void init(ParseClient &client, const ParseConfig &c)
    {
        QCoro::waitFor(client.initialize(c, &m_nam, platformPreferences()));
    }

    struct Account
    {
        QString email;
        QString password;
    };

    // A new account, signed in on client.
    Account signUp(ParseClient &client)
    {
        // Asks the stack for one new invite code, since sign-up needs one.
        const QString code = control(u"/parse/invite-codes"_s, QJsonObject{{"count", 1}})
                                 .value("codes")
                                 .toArray()
                                 .first()
                                 .toString();
        // Random address and password, so each call creates a new account. The password is
        // recorded as a secret before any request is made.
        Account a{u"it-%1@example.com"_s.arg(QUuid::createUuid().toString(QUuid::Id128).left(12)),
                  u"Pw-%1+x"_s.arg(QUuid::createUuid().toString(QUuid::Id128).left(10))};
        m_secrets << a.password;
        const ParseResponse r =
            QCoro::waitFor(client.signUp(a.email, a.email, a.password, QVariantMap{{"inviteCode", code}}));
        // A failed sign-up only logs a warning. Callers notice through currentUser() or later
        // checks.
        if (!r.success)
            qWarning() << "sign-up failed:" << r.error.fullText();
        // The new session token must never show up in the log either.
        m_secrets << client.sessionToken();
        return a;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestEnv::requireDevstack();
        m_env = std::make_unique<TestEnv>(false);
        // Debug logging is turned on before capture starts, so the secret scan covers debug lines
        // too.
        log::setDebugEnabled(true);
        m_log = std::make_unique<LogCapture>();
        const DeploymentSettings &s = DeploymentSettings::current();
        // The deployment keys and the master key are secrets as well.
        m_secrets << s.applicationId << s.clientKey << s.restApiKey
                  << TestEnv::devstack().value("masterKey").toString();
        control(u"/reset"_s);
    }

    void cleanupTestCase()
    {
        // m_env is set only if initTestCase got past requireDevstack, so the reset runs only
        // against a stack that was reached.
        if (m_env)
            control(u"/reset"_s);
    }

    void signUpLogInAndRestore()
    {
        // The three scoped clients share this directory in turn. Each is destroyed before the next
        // one reads the stored session.
        QTemporaryDir dir;
        Account account;
        QString objectId;
        {
            ParseClient client;
            init(client, stackConfig(dir.path()));
            QVERIFY(!client.currentUser());
            account = signUp(client);
            QVERIFY(client.currentUser());
            objectId = client.currentUser()->objectId();
            QVERIFY(!objectId.isEmpty());
            QCOMPARE(client.currentUser()->username(), account.email);

            // The same name again is refused by the server.
            ParseClient other;
            // A separate data directory, so this client starts signed out.
            init(other, stackConfig(m_dir.filePath(u"other"_s)));
            const ParseResponse taken = QCoro::waitFor(other.signUp(
                account.email, account.email, account.password, QVariantMap{{"inviteCode", "DEV00001"}}));
            // Signing up with the same name is refused with 202.
            QCOMPARE(taken.error.code, 202);
            QCOMPARE(taken.error.type, u"UsernameTaken"_s);
        }

        // Restored with no server at all: the stored session alone.
        ParseConfig offline = stackConfig(dir.path());
        // Same data directory with the offline server URL: the user can only come from the stored
        // session.
        offline.serverUrl = TestEnv::offlineSettings().serverUrl;
        QString restoredToken;
        {
            ParseClient client;
            init(client, offline);
            QVERIFY(client.currentUser());
            QCOMPARE(client.currentUser()->objectId(), objectId);
            QCOMPARE(client.currentUser()->username(), account.email);
            restoredToken = client.sessionToken();
        }
        // ...and the token it restored is the real one.
        {
            ParseClient client;
            init(client, stackConfig(dir.path()));
            // Back online with the restored session. fetchMe succeeds only if the stored token is
            // still valid on the server.
            const ParseResponse me = QCoro::waitFor(client.fetchMe());
            QVERIFY2(me.success, qPrintable(me.error.fullText()));
            QCOMPARE(me.result.toMap().value("objectId").toString(), objectId);
            // A new account starts with a balance of 20.
            QCOMPARE(me.result.toMap().value("balance").toInt(), 20);
            QCOMPARE(client.sessionToken(), restoredToken);
        }

        // The plain preferences hold the record but never the token.
        const QVariant record = QCoro::waitFor(platform::preference(u"parseCurrentUser"_s));
        QVERIFY(record.toString().contains(objectId));
        QVERIFY(!record.toString().contains(restoredToken));
        // Walks every file under the test home, hidden ones and subdirectories included. Each
        // .conf or .ini file is checked for the token.
        QDirIterator files(m_env->home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(u".conf"_s) || path.contains(u".ini"_s)) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                QVERIFY2(!f.readAll().contains(restoredToken.toUtf8()), qPrintable(path));
            }
        }

        // Wrong password, then the right one: a new session.
        ParseClient client;
        // A fresh data directory, so no stored session helps this login.
        init(client, stackConfig(m_dir.filePath(u"login"_s)));
        const ParseResponse wrong = QCoro::waitFor(client.logIn(account.email, account.password + u"x"_s));
        QCOMPARE(wrong.error.code, 101);
        QCOMPARE(wrong.error.message, u"Invalid username/password."_s);
        QVERIFY(!client.currentUser());
        const ParseResponse right = QCoro::waitFor(client.logIn(account.email, account.password));
        QVERIFY2(right.success, qPrintable(right.error.fullText()));
        QCOMPARE(right.result.toMap().value("objectId").toString(), objectId);
        // The login result map carries no sessionToken, though the client holds one afterwards.
        QVERIFY(!right.result.toMap().contains("sessionToken"));
        m_secrets << client.sessionToken();
        // A new login gives a different session from the restored one.
        QVERIFY(client.sessionToken() != restoredToken);
    }

    // A connection Qt opened and never used gets a bare 408 from Node once the header time
    // limit passes, and Qt reads it as the reply to the next request sent there. The
    // sign-up that goes out next still succeeds, and runs once (twice would be refused as a
    // taken name).
    void signUpAfterTheServerGaveUpAnIdleConnection()
    {
        // Shortens the server's header time limit to 1000 ms.
        control(u"/parse"_s, QJsonObject{{"headersTimeoutMs", 1000}});
        QNetworkAccessManager nam;
        ParseClient client;
        QTemporaryDir dir;
        // A manager of its own, so the idle connection sits in the same pool the sign-up will use.
        QCoro::waitFor(client.initialize(stackConfig(dir.path()), &nam, platformPreferences()));
        const QUrl server(client.config().serverUrl);
        // Opens a connection ahead of time and sends no request on it.
        nam.connectToHost(server.host(), quint16(server.port()));
        QTest::qWait(3000); // the time limit, Node's next check, and a margin

        const Account account = signUp(client);
        QVERIFY(client.currentUser());
        QCOMPARE(client.currentUser()->username(), account.email);
        // Puts the server's settings back for the tests that follow.
        control(u"/parse/reset"_s);
    }

    void logOutOfflineForgetsTheSession()
    {
        QTemporaryDir dir;
        {
            ParseClient client;
            init(client, stackConfig(dir.path()));
            signUp(client);
            QVERIFY(client.currentUser());
        }
        ParseConfig offline = stackConfig(dir.path());
        // The stored session is used with no server reachable.
        offline.serverUrl = TestEnv::offlineSettings().serverUrl;
        {
            ParseClient client;
            init(client, offline);
            QVERIFY(client.currentUser());
            // Logging out offline still succeeds and clears the user at once.
            const ParseResponse r = QCoro::waitFor(client.logOut());
            QVERIFY(r.success);
            QVERIFY(!client.currentUser());
        }
        ParseClient later;
        init(later, stackConfig(dir.path()));
        // Back online, nothing is restored, and the preference record has been removed.
        QVERIFY(!later.currentUser());
        QVERIFY(!QCoro::waitFor(platform::preference(u"parseCurrentUser"_s)).isValid());
    }

    // A session ended elsewhere (here: the same user's log-out on another client) is 209.
    void endedSessionIs209()
    {
        QTemporaryDir dir;
        ParseClient first;
        init(first, stackConfig(dir.path()));
        signUp(first);
        ParseClient second;
        // Same data directory, so the second client restores the first one's session; the next
        // line checks the tokens match.
        init(second, stackConfig(dir.path()));
        QCOMPARE(second.sessionToken(), first.sessionToken());

        // The log-out ends the shared session on the server.
        QVERIFY(QCoro::waitFor(first.logOut()).success);
        const ParseResponse me = QCoro::waitFor(second.fetchMe());
        QCOMPARE(me.error.code, 209);
        QCOMPARE(me.error.type, u"InvalidSessionToken"_s);
        // The 209 comes with HTTP status 400.
        QCOMPARE(me.statusCode, 400);
        // Cloud functions report the ended session the same way.
        const ParseResponse fn = QCoro::waitFor(second.callFunction(u"getConfigs"_s));
        QCOMPARE(fn.error.code, 209);
        // The client leaves the reaction to its caller.
        QVERIFY(second.currentUser());
    }

    void cloudFunctions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // code 0 marks the one row expected to succeed; the others expect a script error with that
        // message.
        QTest::newRow("getConfigs") << "getConfigs" << QVariantMap{{"version", "1.0.0"}} << false << 0 << "";
        QTest::newRow("empty prompt")
            << "sendDcMsg" << QVariantMap{{"prompt", " "}} << true << 141 << "The prompt must not be empty.";
        QTest::newRow("needs a user")
            << "checkToGetCoin" << QVariantMap() << false << 141 << "Please sign in first.";
        QTest::newRow("unknown function")
            << "noSuchFunction" << QVariantMap() << false << 141 << "Invalid function: \"noSuchFunction\"";
    }
    void cloudFunctions()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, params);
        QFETCH(bool, signedIn);
        QFETCH(int, code);
        QFETCH(QString, message);
        ParseClient client;
        // A data directory per row, named from the data tag, so a row that signs in leaves no
        // session for another row.
        init(client, stackConfig(m_dir.filePath(u"fn-"_s + QString::fromLatin1(QTest::currentDataTag()))));
        if (signedIn)
            signUp(client);
        const ParseResponse r = QCoro::waitFor(client.callFunction(name, params));
        if (code == 0) {
            QVERIFY2(r.success, qPrintable(r.error.fullText()));
            QCOMPARE(r.result.toMap().value("requireInvite").toBool(), true);
            QVERIFY(r.result.toMap().value("tips").canConvert<QVariantMap>());
        } else {
            QCOMPARE(r.error.code, code);
            QCOMPARE(r.error.type, u"ScriptError"_s);
            QCOMPARE(r.error.message, message);
            // The full error text starts with a fixed header that includes code 141, which every
            // failing row uses.
            QVERIFY(r.error.fullText().startsWith(
                u" \n----\nParseException (Type: ScriptError) :\nCode: 141\nMessage: "_s));
        }
    }

    void queries_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("skip");
        QTest::addColumn<int>("count");
        // A first page of 20 and 5 rows at skip 40 put 45 "Hot" rows in the stack's data.
        QTest::newRow("first page") << "Hot" << 20 << 0 << 20;
        QTest::newRow("last page") << "Hot" << 20 << 40 << 5;
        QTest::newRow("past the end") << "Rising" << 20 << 20 << 0;
        // The row passes -1 as the limit and expects all 5 "Top" rows.
        QTest::newRow("no limit") << "Top" << -1 << 0 << 5;
    }
    void queries()
    {
        QFETCH(QString, type);
        QFETCH(int, limit);
        QFETCH(int, skip);
        QFETCH(int, count);
        ParseClient client;
        // No one signs in; the ShowCase rows are read without a session.
        init(client, stackConfig(m_dir.filePath(u"query"_s)));
        ParseQuery q(u"ShowCase"_s, &client);
        q.whereEqualTo(u"type"_s, type).setLimit(limit).setSkip(skip);
        const ParseResponse r = QCoro::waitFor(q.find());
        QVERIFY2(r.success, qPrintable(r.error.fullText()));
        const QVariantList rows = r.result.toList();
        QCOMPARE(rows.size(), count);
        for (const QVariant &v : rows) {
            const QVariantMap row = v.toMap();
            QCOMPARE(row.value("className").toString(), u"ShowCase"_s);
            QCOMPARE(row.value("type").toString(), type);
            QVERIFY(!row.value("objectId").toString().isEmpty());
            QVERIFY(row.contains("createdAt") && row.contains("updatedAt"));
        }
    }

    void ownRowsAndGet()
    {
        ParseClient client;
        init(client, stackConfig(m_dir.filePath(u"own"_s)));
        signUp(client);
        const QString me = client.currentUser()->objectId();
        ParseQuery q(u"InviteCode"_s, &client);
        q.whereEqualTo(u"userId"_s, me);
        const ParseResponse rows = QCoro::waitFor(q.find());
        QVERIFY2(rows.success, qPrintable(rows.error.fullText()));
        // A new account owns three invite codes, and the first one is unused.
        QCOMPARE(rows.result.toList().size(), 3);
        const QVariantMap first = rows.result.toList().first().toMap();
        QCOMPARE(first.value("used").toBool(), false);

        // get() fetches one row by objectId through the same query object.
        const ParseResponse one = QCoro::waitFor(q.get(first.value("objectId").toString()));
        QVERIFY(one.success);
        QCOMPARE(one.result.toMap().value("code"), first.value("code"));
        QCOMPARE(one.result.toMap().value("className").toString(), u"InviteCode"_s);
        // An objectId that matches no row gives code 101.
        QCOMPARE(QCoro::waitFor(q.get(u"doesNotExist1"_s)).error.code, 101);
    }

    // A job followed over live query until it reports 100. The job's object is readable by
    // its owner only, so updates arrive only when the subscription carries the session.
    void liveQueryFollowsAJobTo100()
    {
        control(u"/parse"_s, QJsonObject{{"stickAt", 0}});
        ParseClient client;
        init(client, stackConfig(m_dir.filePath(u"live"_s)));
        signUp(client);
        // Starting a job returns the objectId of its MidJourneyMsg row, which the subscription
        // filters on.
        const ParseResponse started = QCoro::waitFor(
            client.callFunction(u"sendDcMsg"_s, QVariantMap{{"prompt", "a lighthouse at dusk"}}));
        QVERIFY2(started.success, qPrintable(started.error.fullText()));
        const QString jobId = started.result.toMap().value("msgObjectId").toString();
        QVERIFY(!jobId.isEmpty());

        LiveQueryClient &lq = client.liveQuery();
        QPointer<LiveQuerySubscription> sub =
            lq.subscribe(u"MidJourneyMsg"_s, QVariantMap{{"objectId", jobId}});
        // The spy is attached before the subscription is confirmed, so no update can be missed.
        QSignalSpy updates(sub.data(), &LiveQuerySubscription::updated);
        // Longer timeouts, because this round trip goes through the full local stack.
        QTRY_VERIFY_WITH_TIMEOUT(sub->isSubscribed(), 10000);

        // Each control call sets the job's progress on the server and should produce one update
        // event.
        control(u"/parse/jobs/"_s + jobId, QJsonObject{{"process", 55}});
        QTRY_COMPARE_WITH_TIMEOUT(updates.size(), 1, 10000);
        control(u"/parse/jobs/"_s + jobId, QJsonObject{{"process", 100}});
        QTRY_COMPARE_WITH_TIMEOUT(updates.size(), 2, 10000);

        // The first argument of each emission is the updated object.
        const QVariantMap early = updates.at(0).first().toMap();
        const QVariantMap done = updates.at(1).first().toMap();
        QCOMPARE(early.value("process").toInt(), 55);
        QCOMPARE(done.value("process").toInt(), 100);
        QCOMPARE(done.value("objectId").toString(), jobId);
        QCOMPARE(done.value("prompt").toString(), u"a lighthouse at dusk"_s);
        QCOMPARE(done.value("imgCount").toInt(), 4);
        QVERIFY(done.value("image").toString().startsWith(u"http"_s));

        // Unsubscribes before the reset, so no event from the reset reaches the subscription.
        lq.unsubscribe(sub);
        control(u"/parse/reset"_s);
    }

    // Runs last: every line logged above, with debug logging on.
    void logCarriesNoSecrets()
    {
        // Qt Test runs slots in declaration order, so this one runs last and sees every line
        // logged before it.
        const QStringList lines = LogCapture::lines();
        QVERIFY(lines.size() > 10);
        // These two lines show that debug-level request and live-query lines were actually
        // captured.
        QVERIFY(lines.contains(u"tolven.parse: POST /login -> 200"_s));
        QVERIFY(lines.contains(u"tolven.parse: live query: connected"_s));
        m_secrets.removeAll(QString());
        // Requires at least 8 recorded secrets, so the scan is not run against an almost empty
        // list.
        QVERIFY(m_secrets.size() >= 8);
        const QStringList leaks = LogCapture::linesWithAny(m_secrets);
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join('\n')));
    }
};

// The GUI-less main provides the event loop that QCoro's waitFor and the QTRY macros need.
QTEST_GUILESS_MAIN(TestParseBackend)
#include "test_parse_backend.moc"
