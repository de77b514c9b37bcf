// The backend client against a small local HTTP fake: error forms, the mapping of replies to
// codes, time-outs on the injectable clock, request headers and query encoding, and keeping
// the session across client instances.

#include "fake_http_server.h"
#include "test_support.h"

#include <tolven/core/clock.h>
#include <tolven/core/log.h>
#include <tolven/parse/parse_client.h>
#include <tolven/parse/parse_query.h>
#include <tolven/parse/parse_value.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace tolven;
using namespace tolven::parse;
using namespace tolven::test;

namespace {

// Each value is distinct enough to search for: later tests look for them in request targets,
// stored preferences and log lines, and expect the token and password to turn up only where the
// session allows.
const QString kToken = QStringLiteral("r:tok3nSECRETvalue42");
const QString kPassword = QStringLiteral("pa55-word+secret");
const QString kAppId = QStringLiteral("appIdValue9");
const QString kClientKey = QStringLiteral("clientKeyValue7");

// A compact user record that includes the session token. It serves both log-in and /users/me, and
// the non-identity fields (balance, isDebug) let the restore tests check that more than the id
// survives.
QByteArray loginReply()
{
    return QJsonDocument(QJsonObject{{"objectId", "u1"},
                                     {"username", "ann@example.com"},
                                     {"email", "ann@example.com"},
                                     {"balance", 20},
                                     {"isDebug", true},
                                     {"sessionToken", kToken}})
        .toJson(QJsonDocument::Compact);
}

// Serves log-in, log-out, /users/me and one cloud function.
FakeReply backend(const FakeRequest &req)
{
    // The query string is cut off so that routing matches on the path alone; a target with no '?'
    // yields the whole target as element 0.
    const QByteArray path = req.target.split('?').value(0);
    if (path == "/parse/login")
        return {200, loginReply()};
    if (path == "/parse/logout")
        return {200, "{}"};
    if (path == "/parse/users/me")
        return {200, loginReply()};
    if (path == "/parse/functions/echo")
        return {200, R"({"result":{"ok":true}})"};
    // Every other path gets 404 with code 101, which debugLogCarriesNoSecrets relies on for its
    // call to an unknown function.
    return {404, R"({"code":101,"error":"not here"})"};
}

} // namespace

// A Qt Test object: each private slot runs as one test, and a slot named with _data supplies the
// rows for the test of the same name. The network manager is shared by every client the tests
// create.
class TestParseClient : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_nam;
    // The fallback data directory for tests that pass none of their own; it lives as long as the
    // test object, so it is shared across those tests.
    QTemporaryDir m_dir;

    // The fake server's URL gets a trailing slash appended. File storage is forced here so that
    // the session token lands in a parse_session file the tests can inspect;
    // defaultSecretStorageRestores overrides this.
    ParseConfig config(const QString &serverUrl, const QString &dataDir = {}) const
    {
        ParseConfig c;
        c.serverUrl = serverUrl + QStringLiteral("/");
        c.liveQueryUrl = QStringLiteral("ws://127.0.0.1:9/parse");
        c.applicationId = kAppId;
        c.clientKey = kClientKey;
        c.appName = QStringLiteral("Tolven");
        c.debug = true;
        c.dataDir = dataDir.isEmpty() ? m_dir.path() : dataDir;
        c.secretStorage = ParseConfig::SecretStorage::File;
        return c;
    }

    void init(ParseClient &client, const ParseConfig &c, const ParsePreferences &prefs = {})
    {
        // QCoro::waitFor runs an event loop until the coroutine finishes, so the client is fully
        // set up, including any restored session, when this returns.
        QCoro::waitFor(client.initialize(c, &m_nam, prefs));
    }

private Q_SLOTS:
    // Debug logging must be on for the request lines that debugLogCarriesNoSecrets looks for.
    void initTestCase() { log::setDebugEnabled(true); }

    void fullText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        // The text starts with a space and a newline, and the closing dashes follow the message
        // directly. In the "unnamed code" row, 999 has no name, so the type falls back to
        // OtherCause, and the empty message leaves "Message: ----".
        QTest::newRow("script error")
            << 141 << "boom"
            << " \n----\nParseException (Type: ScriptError) :\nCode: 141\nMessage: boom----";
        QTest::newRow("other cause")
            << -1 << "bad reply"
            << " \n----\nParseException (Type: OtherCause) :\nCode: -1\nMessage: bad reply----";
        QTest::newRow("unnamed code")
            << 999 << ""
            << " \n----\nParseException (Type: OtherCause) :\nCode: 999\nMessage: ----";
    }
    void fullText()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(ParseError(code, message).fullText(), expected);
    }

    void typeNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        // The pairs of code and type name the client is expected to know; -1 is the client's own
        // code for a cause with no server code.
        const QList<std::pair<int, const char *>> rows = {
            {-1, "OtherCause"},      {1, "InternalServerError"},  {100, "ConnectionFailed"},
            {101, "ObjectNotFound"}, {119, "OperationForbidden"}, {124, "Timeout"},
            {141, "ScriptError"},    {142, "ValidationError"},    {202, "UsernameTaken"},
            {203, "EmailTaken"},     {205, "EmailNotFound"},      {209, "InvalidSessionToken"},
        };
        // The type name doubles as the row name, so a failure report names the type that went
        // wrong.
        for (const auto &[code, name] : rows)
            QTest::newRow(name) << code << QString::fromLatin1(name);
    }
    void typeNames()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(ParseError::typeName(code), name);
    }

    // What the server answers, and what the caller sees.
    // A Boolean column as it arrives in a reply: only a JSON true is true.
    void booleanColumn_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("expected");
        // Only the first row expects true: numbers, text, null, a missing key and nested values
        // all count as false, even when they look truthy.
        QTest::newRow("true") << QByteArray(R"({"f":true})") << true;
        QTest::newRow("false") << QByteArray(R"({"f":false})") << false;
        QTest::newRow("absent") << QByteArray(R"({})") << false;
        QTest::newRow("null") << QByteArray(R"({"f":null})") << false;
        QTest::newRow("number 1") << QByteArray(R"({"f":1})") << false;
        QTest::newRow("number 1.0") << QByteArray(R"({"f":1.0})") << false;
        QTest::newRow("text true") << QByteArray(R"({"f":"true"})") << false;
        QTest::newRow("text 1") << QByteArray(R"({"f":"1"})") << false;
        QTest::newRow("object") << QByteArray(R"({"f":{"v":true}})") << false;
        QTest::newRow("list") << QByteArray(R"({"f":[true]})") << false;
    }

    void booleanColumn()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, expected);
        // The record goes through toVariantMap so that isTrue receives the same QVariant forms the
        // client gets from a reply; a missing key arrives as an invalid QVariant.
        const QVariantMap map = QJsonDocument::fromJson(record).object().toVariantMap();
        QCOMPARE(parse::isTrue(map.value(QStringLiteral("f"))), expected);
    }

    void replyMapping_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");

        // Each row pairs an HTTP status and body with what the caller sees. A JSON code in the
        // body wins; without one, the status decides (403 gives 119, 500 gives 1). A body that is
        // not a JSON object gives -1, with a message naming the status, even under 200.
        QTest::newRow("result") << 200 << QByteArray(R"({"result":{"a":1}})") << true << 0 << ""
                                << "";
        QTest::newRow("cloud code error")
            << 400 << QByteArray(R"({"code":141,"error":"boom"})") << false << 141 << "ScriptError"
            << "boom";
        QTest::newRow("expired session")
            << 400 << QByteArray(R"({"code":209,"error":"Invalid session token"})") << false << 209
            << "InvalidSessionToken"
            << "Invalid session token";
        QTest::newRow("403 without code")
            << 403 << QByteArray(R"({"error":"unauthorized"})") << false << 119 << "OperationForbidden"
            << "unauthorized";
        QTest::newRow("500 without code")
            << 500 << QByteArray(R"({"error":"database down"})") << false << 1 << "InternalServerError"
            << "database down";
        QTest::newRow("html error page")
            << 502 << QByteArray("<html>Bad gateway</html>") << false << -1 << "OtherCause"
            << "The server's reply is not JSON (HTTP 502).";
        QTest::newRow("200 not JSON") << 200 << QByteArray("ok") << false << -1 << "OtherCause"
                                      << "The server's reply is not JSON (HTTP 200).";
        QTest::newRow("200 JSON array") << 200 << QByteArray("[1,2]") << false << -1 << "OtherCause"
                                        << "The server's reply is not JSON (HTTP 200).";
    }
    void replyMapping()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(int, code);
        QFETCH(QString, type);
        QFETCH(QString, message);

        // The canned reply answers any path, so the function name used below does not matter.
        FakeHttpServer server;
        server.reply(status, body);
        ParseClient client;
        init(client, config(server.url()));
        const ParseResponse r = QCoro::waitFor(client.callFunction(QStringLiteral("anything")));
        QCOMPARE(r.success, success);
        // statusCode keeps the HTTP status on failures too, so callers can tell a 403 from a 500
        // even after the code has been mapped.
        QCOMPARE(r.statusCode, status);
        if (success) {
            QCOMPARE(r.result.toMap().value("a").toInt(), 1);
        } else {
            QCOMPARE(r.error.code, code);
            QCOMPARE(r.error.type, type);
            QCOMPARE(r.error.message, message);
        }
    }

    void transportFailureIsConnectionFailed()
    {
        // Listening on an ephemeral port and then closing it yields a local port where nothing
        // accepts, so the connection is refused rather than left hanging.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        ParseClient client;
        init(client, config(QStringLiteral("http://127.0.0.1:%1/parse").arg(port)));
        const ParseResponse r = QCoro::waitFor(client.callFunction(QStringLiteral("getConfigs")));
        QVERIFY(!r.success);
        // A status of 0 marks that no HTTP reply arrived; the error is then the client's own code
        // 100, with a non-empty transport message.
        QCOMPARE(r.statusCode, 0);
        QCOMPARE(r.error.code, 100);
        QCOMPARE(r.error.type, QStringLiteral("ConnectionFailed"));
        QVERIFY(!r.error.message.isEmpty());
    }

    // A kept-alive connection the server gave up on (Node writes a bare 408 on a connection
    // that carried no request for a while, then closes it) must not fail the next request:
    // it goes out again on another connection and runs there once. A real answer, or a
    // failure on a connection opened for the request, is never sent again.
    void keptConnectionGivenUp_data()
    {
        QTest::addColumn<int>("warm");             // kept connections earlier requests left
        QTest::addColumn<QByteArray>("lastWords"); // written on the idle connection as it closes
        QTest::addColumn<QString>("answer");       // to the request on a kept connection
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("received"); // the call's requests that reached the server

        // A status line and Connection: close with no body: this is the "given up" form that the
        // client may retry when it arrives on a reused connection.
        const QByteArray bare408 = "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\n\r\n";
        // In the idle rows the 408 arrives before the call, so the client drops the dead
        // connection and the call reaches the server once. "bare 408 to the request" traces as:
        // the kept connection answers the request with the bare 408, the client resends, the
        // handler answers the new connection with ok, so two requests arrive and the call
        // succeeds.
        QTest::newRow("bare 408 while idle") << 1 << bare408 << "ok" << true << 1;
        QTest::newRow("bare 408 on two idle connections") << 2 << bare408 << "ok" << true << 1;
        QTest::newRow("bare 408 to the request") << 1 << QByteArray() << "bare408" << true << 2;
        QTest::newRow("closed at the request") << 1 << QByteArray() << "drop" << true << 2;
        // The last two rows are real answers and are not resent: a 408 with a JSON body maps to
        // its message, and a bare 408 on a freshly opened connection (warm 0) fails as a non-JSON
        // reply.
        QTest::newRow("408 with a body") << 1 << QByteArray() << "json408" << false << 1;
        QTest::newRow("bare 408 on a new connection") << 0 << QByteArray() << "bare408" << false << 1;
    }
    void keptConnectionGivenUp()
    {
        QFETCH(int, warm);
        QFETCH(QByteArray, lastWords);
        QFETCH(QString, answer);
        QFETCH(bool, success);
        QFETCH(int, received);

        const QByteArray bare408 = "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\n\r\n";
        FakeHttpServer server;
        server.setHandler([&](const FakeRequest &req) {
            FakeReply ok{200, R"({"result":{"ok":true}})"};
            // Warm-up calls always succeed, and so does any request on a fresh connection once
            // warm is set; only a request on a kept connection gets the row's answer. That is what
            // makes a resend succeed.
            if (req.target.endsWith("/warm") || (warm > 0 && !req.kept))
                return ok;
            if (answer == u"bare408")
                return FakeReply{0, {}, {}, false, {}, bare408};
            if (answer == u"drop")
                return FakeReply{0, {}, {}, false, {}, {}, true};
            if (answer == u"json408")
                return FakeReply{408, R"({"code":124,"error":"too slow"})"};
            return ok;
        });
        ParseClient client;
        init(client, config(server.url()));
        if (warm) {
            // All warm-up calls are started before any is awaited, so each needs its own
            // connection; the check on connections() confirms that warm 2 really opened two.
            std::vector<QCoro::Task<ParseResponse>> calls;
            for (int i = 0; i < warm; ++i)
                calls.push_back(client.callFunction(QStringLiteral("warm")));
            for (auto &call : calls)
                QVERIFY(QCoro::waitFor(std::move(call)).success);
            QCOMPARE(server.connections(), warm);
            if (!lastWords.isEmpty()) {
                // The server speaks its last words on every idle connection and closes it; the
                // short wait lets the client read the 408 and the close before the next call goes
                // out.
                server.closeConnections(lastWords);
                QTest::qWait(100);
            }
        }
        // Forgetting the warm-up requests makes requests() count only the deliveries of the call
        // under test.
        server.clear();

        QVariantMap params;
        params.insert(QStringLiteral("n"), 1);
        const ParseResponse r = QCoro::waitFor(client.callFunction(QStringLiteral("signUpLike"), params));
        QCOMPARE(r.success, success);
        QCOMPARE(server.requests().size(), received);
        // Every delivery, including a resend, must carry the same body.
        for (const FakeRequest &req : server.requests())
            QCOMPARE(req.body, QByteArray(R"({"n":1})"));
        if (answer == u"json408")
            QCOMPARE(r.error.message, QStringLiteral("too slow"));
        // Only the "bare 408 on a new connection" row has warm 0; its message comes from the
        // non-JSON mapping of a 408 status.
        if (warm == 0)
            QCOMPARE(r.error.message, QStringLiteral("The server's reply is not JSON (HTTP 408)."));
    }

    void silentServerTimesOutOnTheClock()
    {
        // Installing the virtual clock globally makes the client's time-out timers wait for
        // advance() rather than real time; it is uninstalled at the end so later tests run on the
        // real clock.
        VirtualClock clock;
        Clock::install(&clock);
        FakeHttpServer server;
        server.setHandler([](const FakeRequest &) { return FakeReply{0, {}, {}, true}; });
        ParseClient client;
        init(client, config(server.url()));

        auto task = client.callFunction(QStringLiteral("slow"));
        // QTRY_COMPARE waits in real time until the request has reached the silent server, and the
        // check that follows expects exactly one pending timer, of 30000 ms.
        QTRY_COMPARE(server.requests().size(), 1);
        QCOMPARE(clock.pendingDelays(), QList<qint64>{30000});
        // One millisecond short of the limit the task must still be pending, and the final
        // millisecond fires the time-out, which is reported as code 124.
        clock.advance(29999);
        QVERIFY(!task.isReady());
        clock.advance(1);
        const ParseResponse r = QCoro::waitFor(std::move(task));
        QCOMPARE(r.error.code, 124);
        QCOMPARE(r.error.type, QStringLiteral("Timeout"));

        // An answered request leaves no timer behind.
        server.reply(200, R"({"result":1})");
        QVERIFY(QCoro::waitFor(client.callFunction(QStringLiteral("fast"))).success);
        // After a reply arrives, no timer may be left on the clock; a leftover one would fire
        // later against a finished request.
        QCOMPARE(clock.pendingCount(), 0);
        Clock::install(nullptr);
    }

    void headersFollowTheSession()
    {
        FakeHttpServer server;
        server.setHandler(backend);
        MemoryPreferences prefs;
        ParseClient client;
        init(client, config(server.url()), prefs.functions());

        // Five calls in a fixed order: anonymous, log-in, signed in, log-out, signed out. The
        // checks below index requests by this order.
        QVERIFY(QCoro::waitFor(client.callFunction(QStringLiteral("echo"))).success);
        QVERIFY(QCoro::waitFor(client.logIn(QStringLiteral("ann@example.com"), kPassword)).success);
        QVERIFY(QCoro::waitFor(client.callFunction(QStringLiteral("echo"))).success);
        QVERIFY(QCoro::waitFor(client.logOut()).success);
        QVERIFY(QCoro::waitFor(client.callFunction(QStringLiteral("echo"))).success);

        const auto reqs = server.requests();
        QCOMPARE(reqs.size(), 5);
        for (const FakeRequest &r : reqs) {
            // The application id and client key go on every request, whether or not a session
            // exists.
            QCOMPARE(r.headers.value("x-parse-application-id"), kAppId.toUtf8());
            QCOMPARE(r.headers.value("x-parse-client-key"), kClientKey.toUtf8());
        }
        QVERIFY(!reqs[0].headers.contains("x-parse-session-token"));
        // The password travels in the body only.
        QCOMPARE(reqs[1].target, QByteArray("/parse/login"));
        QVERIFY(!reqs[1].target.contains("pa55"));
        QCOMPARE(QJsonDocument::fromJson(reqs[1].body).object().value("password").toString(), kPassword);
        QCOMPARE(reqs[2].headers.value("x-parse-session-token"), kToken.toUtf8());
        // The log-out names the session it ends, the next request none.
        QCOMPARE(reqs[3].target, QByteArray("/parse/logout"));
        // The log-out request still carries the token it ends, while the request after it carries
        // none, so the client drops the token only after building the log-out request.
        QCOMPARE(reqs[3].headers.value("x-parse-session-token"), kToken.toUtf8());
        QVERIFY(!reqs[4].headers.contains("x-parse-session-token"));
    }

    void queryEncodingAndRows()
    {
        FakeHttpServer server;
        server.reply(200,
                     R"({"results":[{"objectId":"a1","code":"X"},"damaged",{"objectId":"a2","code":"Y"}]})");
        ParseClient client;
        init(client, config(server.url()));

        ParseQuery q(QStringLiteral("InviteCode"), &client);
        // The e-mail holds '+', a space and '&', all of which change meaning in a query string if
        // left unencoded; decoding the "where" item must give the text back unchanged.
        q.whereEqualTo(QStringLiteral("email"),
                                      QStringLiteral("a+b c&d@example.com")).setLimit(20).setSkip(40);
        const ParseResponse r = QCoro::waitFor(q.find());
        QVERIFY(r.success);

        const QByteArray target = server.requests().value(0).target;
        QVERIFY(target.startsWith("/parse/classes/InviteCode?"));
        // The query part is read back with QUrlQuery, and "where" is fully decoded before its JSON
        // is parsed, so any encoding error in the client shows up as a mismatch.
        const QUrlQuery sent(QString::fromLatin1(target.mid(target.indexOf('?') + 1)));
        const QJsonObject where =
            QJsonDocument::fromJson(sent.queryItemValue("where", QUrl::FullyDecoded).toUtf8()).object();
        QCOMPARE(where.value("email").toString(), QStringLiteral("a+b c&d@example.com"));
        QCOMPARE(sent.queryItemValue("limit"), QStringLiteral("20"));
        QCOMPARE(sent.queryItemValue("skip"), QStringLiteral("40"));

        // The damaged row is skipped; the others carry their class.
        const QVariantList rows = r.result.toList();
        QCOMPARE(rows.size(), 2);
        // Each surviving row gains a className field naming the queried class.
        QCOMPARE(rows[0].toMap().value("className").toString(), QStringLiteral("InviteCode"));
        QCOMPARE(rows[1].toMap().value("code").toString(), QStringLiteral("Y"));

        // Names that would change the path are refused before anything is sent.
        server.clear();
        // A class name with '..' fails with 103, an object id with a slash fails with 102, and
        // such a function name fails with 141. The request count of zero that follows proves that
        // all three were refused locally.
        QCOMPARE(QCoro::waitFor(ParseQuery(QStringLiteral("../users"), &client).find()).error.code, 103);
        QCOMPARE(QCoro::waitFor(
            ParseQuery(QStringLiteral("InviteCode"), &client).get(QStringLiteral("a/../b"))).error.code, 102);
        QCOMPARE(QCoro::waitFor(client.callFunction(QStringLiteral("x/../../users"))).error.code, 141);
        QCOMPARE(server.requests().size(), 0);
    }

    // The session outlives the client: record in the preferences, token in a private file.
    void sessionSurvivesANewClient()
    {
        FakeHttpServer server;
        server.setHandler(backend);
        MemoryPreferences prefs;
        QTemporaryDir dir;
        {
            // The first client lives only inside this block, so the second client below can rely
            // only on what was stored.
            ParseClient client;
            init(client, config(server.url(), dir.path()), prefs.functions());
            QVERIFY(!client.currentUser());
            QVERIFY(QCoro::waitFor(client.logIn(QStringLiteral("ann@example.com"), kPassword)).success);
            QCOMPARE(client.currentUser()->objectId(), QStringLiteral("u1"));
        }

        const QString tokenFile = dir.filePath(QStringLiteral("parse_session"));
        QVERIFY(QFile::exists(tokenFile));
        // The token file must be readable and writable by its owner alone.
        QCOMPARE(QFile::permissions(tokenFile), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser);
        // The preferences hold one entry, the user record, which names the user but carries
        // neither token nor password.
        QCOMPARE(prefs.values->size(), 1);
        const QString stored = prefs.values->first().toString();
        QVERIFY(stored.contains("u1"));
        QVERIFY(!stored.contains(kToken));
        QVERIFY(!stored.contains(kPassword));

        server.clear();
        {
            ParseClient restored;
            init(restored, config(server.url(), dir.path()), prefs.functions());
            QVERIFY(restored.currentUser());
            QCOMPARE(restored.currentUser()->objectId(), QStringLiteral("u1"));
            QCOMPARE(restored.currentUser()->value("isDebug").toBool(), true);
            QCOMPARE(restored.sessionToken(), kToken);
            // The restored client gets its user and token from storage without sending any
            // request.
            QCOMPARE(server.requests().size(), 0);
        }
    }

    void logOutOfflineForgetsTheSession()
    {
        FakeHttpServer server;
        server.setHandler(backend);
        MemoryPreferences prefs;
        QTemporaryDir dir;
        {
            ParseClient client;
            init(client, config(server.url(), dir.path()), prefs.functions());
            QVERIFY(QCoro::waitFor(client.logIn(QStringLiteral("ann@example.com"), kPassword)).success);
        }
        {
            ParseClient offline;
            // The second client points at an address where no backend is expected, so its log-out
            // cannot reach the server.
            init(offline, config(QStringLiteral("http://127.0.0.1:9/parse"), dir.path()), prefs.functions());
            QVERIFY(offline.currentUser());
            QSignalSpy changed(&offline, &ParseClient::currentUserChanged);
            auto task = offline.logOut();
            // Forgotten at once, before the server has been asked.
            QVERIFY(!offline.currentUser());
            QCOMPARE(changed.size(), 1);
            QVERIFY(QCoro::waitFor(std::move(task)).success);
        }
        // Log-out removes both the token file and the preferences record, so a fresh client
        // afterwards starts signed out.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("parse_session"))));
        QVERIFY(prefs.values->isEmpty());
        ParseClient later;
        init(later, config(server.url(), dir.path()), prefs.functions());
        QVERIFY(!later.currentUser());
    }

    void damagedStoreStartsSignedOut_data()
    {
        QTest::addColumn<QVariant>("record");
        QTest::addColumn<bool>("withToken");
        // Each row leaves one part of the stored session unusable: a record that is not JSON, a
        // record with no objectId, or a token file that is missing.
        QTest::newRow("record not JSON") << QVariant("{not json") << true;
        QTest::newRow("record without id") << QVariant(R"({"username":"x"})") << true;
        QTest::newRow("record without token") << QVariant(R"({"objectId":"u1"})") << false;
    }
    void damagedStoreStartsSignedOut()
    {
        QFETCH(QVariant, record);
        QFETCH(bool, withToken);
        QTemporaryDir dir;
        MemoryPreferences prefs;
        prefs.values->insert(QStringLiteral("parseCurrentUser"), record);
        if (withToken) {
            // Writing a token file in the first two rows means only the record is at fault there.
            QFile f(dir.filePath(QStringLiteral("parse_session")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("r:abc");
        }
        ParseClient client;
        init(client, config(QStringLiteral("http://127.0.0.1:9/parse"), dir.path()), prefs.functions());
        // A damaged store starts the client signed out instead of failing initialization, and the
        // stored record is left as it was.
        QVERIFY(!client.currentUser());
        // Nothing is thrown away: a later sign-in overwrites it.
        QCOMPARE(prefs.values->value(QStringLiteral("parseCurrentUser")), record);
    }

    // Without a keychain daemon (as on CI) the default storage falls back to the file; with
    // one, the token goes there. Either way a new client finds it.
    void defaultSecretStorageRestores()
    {
        FakeHttpServer server;
        server.setHandler(backend);
        MemoryPreferences prefs;
        QTemporaryDir dir;
        ParseConfig c = config(server.url(), dir.path());
        c.secretStorage = ParseConfig::SecretStorage::Auto;
        // Adding the process id makes the package name unique to this run, so the stored secret of
        // one test process does not meet another's.
        c.packageName = QStringLiteral("tolven.test.%1").arg(QCoreApplication::applicationPid());
        QString backendUsed;
        {
            ParseClient client;
            init(client, c, prefs.functions());
            QVERIFY(QCoro::waitFor(client.logIn(QStringLiteral("ann@example.com"), kPassword)).success);
            backendUsed = client.secretBackend();
        }
        QVERIFY(backendUsed == "keychain" || backendUsed == "file");
        // The token file exists exactly when file storage was chosen; with the keychain, no file
        // is written.
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("parse_session"))), backendUsed == "file");
        ParseClient restored;
        init(restored, c, prefs.functions());
        QCOMPARE(restored.sessionToken(), kToken);
        // Log-out at the end clears the stored session, as the offline test shows it does.
        QVERIFY(QCoro::waitFor(restored.logOut()).success);
    }

    void fetchMeRefreshesAndKeepsTheSession()
    {
        FakeHttpServer server;
        int balance = 20;
        // The handler reads balance by reference, so changing it between calls changes what
        // /users/me returns.
        server.setHandler([&balance](const FakeRequest &req) {
            if (req.target == "/parse/users/me")
                return FakeReply{
                    200, QJsonDocument(
                             QJsonObject{{"objectId", "u1"}, {"balance", balance}, {"sessionToken", kToken}})
                             .toJson()};
            return backend(req);
        });
        MemoryPreferences prefs;
        QTemporaryDir dir;
        ParseClient client;
        init(client, config(server.url(), dir.path()), prefs.functions());
        // Before any log-in, fetchMe fails with 206.
        QCOMPARE(QCoro::waitFor(client.fetchMe()).error.code, 206);
        QVERIFY(QCoro::waitFor(client.logIn(QStringLiteral("ann@example.com"), kPassword)).success);
        balance = 30;
        const ParseResponse r = QCoro::waitFor(client.fetchMe());
        QVERIFY(r.success);
        QCOMPARE(r.result.toMap().value("balance").toInt(), 30);
        // The refreshed record reaches the caller without its sessionToken, yet the client keeps
        // its token, updates the current user, and rewrites the stored record with the new balance
        // of 30.
        QVERIFY(!r.result.toMap().contains("sessionToken"));
        QCOMPARE(client.currentUser()->value("balance").toInt(), 30);
        QCOMPARE(client.sessionToken(), kToken);
        QVERIFY(prefs.values->value(QStringLiteral("parseCurrentUser")).toString().contains("30"));
    }

    void debugLogCarriesNoSecrets()
    {
        // The capture collects log output for the whole test, covering log-in, the refresh, a
        // failing call and log-out.
        LogCapture capture;
        FakeHttpServer server;
        server.setHandler(backend);
        MemoryPreferences prefs;
        QTemporaryDir dir;
        ParseClient client;
        init(client, config(server.url(), dir.path()), prefs.functions());
        QVERIFY(QCoro::waitFor(client.logIn(QStringLiteral("ann@example.com"), kPassword)).success);
        QVERIFY(QCoro::waitFor(client.fetchMe()).success);
        QVERIFY(QCoro::waitFor(client.callFunction(QStringLiteral("nothere"))).error.code == 101);
        QVERIFY(QCoro::waitFor(client.logOut()).success);

        const QStringList lines = LogCapture::lines();
        // Log lines show the method, the path relative to the server root and the status, plus the
        // server code on failures; on failure the message dumps everything captured.
        QVERIFY2(lines.contains(QStringLiteral("tolven.parse: POST /login -> 200")),
                                qPrintable(lines.join('\n')));
        QVERIFY(lines.contains(QStringLiteral("tolven.parse: POST /functions/nothere -> 404 (code 101)")));
        // No captured line may contain the token, the password, the application id or the client
        // key.
        const QStringList leaks = LogCapture::linesWithAny({kToken, kPassword, kAppId, kClientKey});
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join('\n')));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, which provides the event loop the
// network calls and waitFor need, with no GUI.
QTEST_GUILESS_MAIN(TestParseClient)
#include "test_parse_client.moc"
