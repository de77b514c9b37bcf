// Servers that misbehave on purpose, on loopback: a redirect to another origin must not
// carry our keys, session token, password or body there; a reply line that never ends must
// not grow without limit.

#include "fake_http_server.h"

#include "chat_gpt_see_api.h"
#include "http.h"
#include "upload_client.h"

#include <tolven/core/log.h>
#include <tolven/core/settings.h>
#include <tolven/parse/parse_client.h>

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace tolven;
using namespace tolven::test;

namespace {

// Every log line reaches g_log through collect, the sink installed in initTestCase. init clears it
// before each test, so the checks see only that test's lines.
QStringList g_log;
void collect(const QString &line) { g_log << line; }

// Given to the clients as application id, client key, REST key, session token and password
// (indices 0 to 4). Neither the other origin nor the log may ever receive any of them.
const QByteArray kSecrets[] = {"app-id-1", "client-key-1", "rest-key-1", "session-token-1", "pass-word-1"};

// Waits for a task on the event loop.
template <class T>
std::optional<T> await(QCoro::Task<T> task)
{
    // The inner coroutine co_awaits the task and writes the result into out, while qWaitFor runs
    // the event loop until a value arrives. After 20 s nullopt is returned, so a call that never
    // finishes fails the QVERIFY instead of hanging.
    std::optional<T> out;
    [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<> {
        *o = co_await std::move(t);
    }(std::move(task), &out);
    if (!QTest::qWaitFor([&] { return out.has_value(); }, 20000))
        return std::nullopt;
    return out;
}

// Answers every request with status (a redirect) to target.
void redirectAll(FakeHttpServer &server, int status, const QByteArray &target)
{
    // Every request gets the given status, a small JSON body and a Location header pointing at
    // target.
    server.setHandler([status, target](const FakeRequest &) {
        FakeReply r{status, R"({"moved":true})"};
        r.headers.append(qMakePair(QByteArray("Location"), target));
        return r;
    });
}

Message userMessage(const QString &text)
{
    Message m;
    m.setRole(QStringLiteral("user"));
    m.setContent(text);
    return m;
}

} // namespace

class HostileServersTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QNetworkAccessManager *m_nam = nullptr;

    // Only the server URL changes between tests. The keys come from kSecrets, so the log checks
    // can look for them, and secrets are kept in files under m_dir. QCoro::waitFor blocks until
    // initialization has finished.
    void initParse(parse::ParseClient &client, const QString &serverUrl)
    {
        parse::ParseConfig c;
        c.serverUrl = serverUrl;
        c.liveQueryUrl = QStringLiteral("ws://127.0.0.1:9/parse");
        c.applicationId = QString::fromLatin1(kSecrets[0]);
        c.clientKey = QString::fromLatin1(kSecrets[1]);
        c.dataDir = m_dir.path();
        c.secretStorage = parse::ParseConfig::SecretStorage::File;
        c.debug = true;
        QCoro::waitFor(client.initialize(c, m_nam));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_nam = MyHttpOverrides::makeClient(this);
        log::setDebugEnabled(true);
        // From here on, debug lines and all other log output go to g_log for the checks on what
        // was logged.
        log::setSink(&collect);
    }
    void cleanupTestCase() { log::setSink(nullptr); }
    void init() { g_log.clear(); }

    void crossOriginRedirectIsRefused_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("status");
        QTest::newRow("backend sign-in, 307") << "sign-in" << 307;
        QTest::newRow("backend sign-in, 308") << "sign-in" << 308;
        QTest::newRow("backend function, 302") << "function" << 302;
        QTest::newRow("chat proxy, 307") << "chat proxy" << 307;
        QTest::newRow("upload, 307") << "upload" << 307;
    }

    // The stand-in at the other origin (another port of the same host) receives nothing at
    // all; the call fails as a transport failure, and the log says why.
    void crossOriginRedirectIsRefused()
    {
        QFETCH(QString, client);
        QFETCH(int, status);
        FakeHttpServer origin;
        FakeHttpServer other;
        // The body looks like success to every client under test, so following the redirect would
        // turn the expected failure into a pass and break the checks below.
        other.reply(200, "{\"result\":\"stolen\",\"objectId\":\"x\",\"sessionToken\":\"y\",\"imageUrl\":"
                         "\"http://x/y.png\"}");
        // The absolute Location names the same host on other's port; a different port makes it a
        // different origin.
        redirectAll(origin, status, "http://127.0.0.1:" + QByteArray::number(other.port()) + "/collect");

        if (client == "sign-in" || client == "function") {
            parse::ParseClient parseClient;
            initParse(parseClient, origin.url());
            const auto r = client == "sign-in"
                ? await(parseClient.logIn(QStringLiteral("someone"), QString::fromLatin1(kSecrets[4])))
                : await(parseClient.callFunction(QStringLiteral("getConfigs")));
            QVERIFY(r);
            QVERIFY(!r->success);
            // The refused redirect must surface as a connection failure, not as a server error.
            QCOMPARE(r->error.code, int(parse::ParseError::ConnectionFailed));
        } else if (client == "chat proxy") {
            // The proxy request carries the application id and REST key from the settings, the
            // session token as the stream's token and the password as the message text, so every
            // secret is in either its headers or its body.
            DeploymentSettings s = DeploymentSettings::current();
            s.chatProxyUrl = QStringLiteral("http://127.0.0.1:%1").arg(origin.port());
            s.applicationId = QString::fromLatin1(kSecrets[0]);
            s.restApiKey = QString::fromLatin1(kSecrets[2]);
            DeploymentSettings::setCurrent(s);
            openai::ChatGPTSEEAPI api(m_nam);
            openai::ChatCompleteText request;
            request.messages << userMessage(QString::fromLatin1(kSecrets[4]));
            auto *stream = api.onChatCompletionSSE(request, QString::fromLatin1(kSecrets[3]));
            QSignalSpy errors(stream, &openai::ChatReplyStream::error);
            QSignalSpy closed(stream, &openai::ChatReplyStream::closed);
            QVERIFY(closed.wait(10000));
            // Exactly one error, of transport kind, is reported before the stream closes.
            QCOMPARE(errors.count(), 1);
            const auto e = errors.first().first().value<openai::ChatStreamError>();
            QCOMPARE(e.kind, openai::ChatStreamError::Kind::Transport);
        } else {
            mj::UploadClient upload(m_nam);
            QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(origin.port()));
            // The password is sent as the uploaded file's bytes; a refused redirect gives a
            // transport error with status 0.
            const auto r = await(upload.postFile(url, QStringLiteral("file"), QByteArray(kSecrets[4])));
            QVERIFY(r);
            QVERIFY(r->transportError);
            QCOMPARE(r->status, 0);
        }
        // Origin sees exactly one request, so the client neither retried nor followed the
        // redirect.
        QCOMPARE(origin.requests().size(), 1);
        QVERIFY2(other.requests().isEmpty(), other.requests().value(0).target.constData());
        QVERIFY2(!g_log.filter("refused a redirect").isEmpty(), qPrintable(g_log.join('\n')));
        const QString other_origin = QStringLiteral("127.0.0.1:%1").arg(other.port());
        // The refusal line must name the refused origin as host:port.
        QVERIFY(!g_log.filter("refused a redirect").filter(other_origin).isEmpty());
        for (const QByteArray &secret : kSecrets)
            QVERIFY(g_log.filter(QString::fromLatin1(secret)).isEmpty());
    }

    // Within its origin a redirect is still followed, with everything it needs.
    void sameOriginRedirectIsFollowed()
    {
        FakeHttpServer origin;
        origin.setHandler([](const FakeRequest &req) {
            // The Location is relative, so it resolves against origin and stays on the same
            // origin. The second request must still carry the application id header.
            if (req.target == "/parse/functions/getConfigs") {
                FakeReply r{307, "{}"};
                r.headers.append(
                    qMakePair(QByteArray("Location"), QByteArray("/parse/functions/getConfigsNew")));
                return r;
            }
            return FakeReply{200, R"({"result":{"ok":true}})"};
        });
        parse::ParseClient parseClient;
        initParse(parseClient, origin.url());
        const auto r = await(parseClient.callFunction(QStringLiteral("getConfigs")));
        QVERIFY(r && r->success);
        QCOMPARE(origin.requests().size(), 2);
        QCOMPARE(origin.requests().at(1).headers.value("x-parse-application-id"), kSecrets[0]);
    }

    // Pictures carry nothing of ours, so their downloads may follow a redirect anywhere.
    void pictureDownloadFollowsRedirects()
    {
        FakeHttpServer origin;
        FakeHttpServer other;
        other.reply(200, "picture bytes");
        redirectAll(origin, 302, "http://127.0.0.1:" + QByteArray::number(other.port()) + "/art.png");
        // A plain GET through the shared client, with no client of ours wrapped around it. The
        // redirect to another port is followed and the bytes arrive from other.
        QNetworkReply *reply = MyHttpOverrides::client()->get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/a.png").arg(origin.port()))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->readAll(), QByteArray("picture bytes"));
        QCOMPARE(other.requests().size(), 1);
        // Headers whose names start with x-parse must not reach the other origin.
        for (const QByteArray &name : other.requests().first().headers.keys())
            QVERIFY2(!name.startsWith("x-parse"), name.constData());
        reply->deleteLater();
    }

    // A reply line that never ends: the reply fails with a clear error once the line passes
    // 1 MB, the events before it are kept, and the client stops reading (the server is left
    // with a closed connection, not a reader that takes 2 MB more).
    void endlessLineFailsTheReplyAndKeepsTheAnswer()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        bool peerClosed = false;
        qint64 written = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = server.nextPendingConnection();
            // Set once the client drops the connection; checked at the end to show that the client
            // stopped reading.
            connect(s, &QTcpSocket::disconnected, this, [&] { peerClosed = true; });
            connect(s, &QTcpSocket::readyRead, this, [&, s] {
                // Waits for the blank line that ends the request head. written keeps later
                // readyRead calls from sending the reply a second time.
                if (!s->readAll().contains("\r\n\r\n") || written)
                    return;
                QByteArray head =
                    "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n";
                head +=
                    R"(data: {"id":"c1","object":"chat.completion.chunk","created":1,"choices":[{"index":0,"delta":{"content":"Kept "}}]})";
                head += "\n\n";
                head +=
                    R"(data: {"id":"c1","object":"chat.completion.chunk","created":1,"choices":[{"index":0,"delta":{"content":"text"}}]})";
                // Two complete events, then the start of a third data line that is never ended.
                head += "\n\ndata: ";
                s->write(head);
                // 2 MB of one line, in 64 KB writes, never a line feed.
                const QByteArray block(64 * 1024, 'x');
                // 32 writes of 64 KB make 2 MB, twice the limit the client must enforce.
                for (int i = 0; i < 32; ++i)
                    written += s->write(block);
            });
        });
        DeploymentSettings s = DeploymentSettings::current();
        // The chat proxy is pointed at this raw server so the API client reads its stream.
        s.chatProxyUrl = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
        DeploymentSettings::setCurrent(s);
        openai::ChatGPTSEEAPI api(m_nam);
        openai::ChatCompleteText request;
        request.messages << userMessage(QStringLiteral("hi"));
        auto *stream = api.onChatCompletionSSE(request, QStringLiteral("t"));
        QStringList pieces;
        connect(stream, &openai::ChatReplyStream::eventReceived, this,
                [&](const openai::ChatCTResponseSSE &e) { pieces << e.lastDeltaContent(); });
        QSignalSpy errors(stream, &openai::ChatReplyStream::error);
        QSignalSpy closed(stream, &openai::ChatReplyStream::closed);
        QVERIFY(closed.wait(20000));
        // Both events that came before the endless line must still be delivered.
        QCOMPARE(pieces, (QStringList{"Kept ", "text"}));
        QCOMPARE(errors.count(), 1);
        const auto e = errors.first().first().value<openai::ChatStreamError>();
        // The error is of body kind, and its message must state the 1 MB limit.
        QCOMPARE(e.kind, openai::ChatStreamError::Kind::Body);
        QVERIFY2(e.message.contains("1 MB"), qPrintable(e.message));
        // The client must close its side of the connection rather than keep reading the rest.
        QTRY_VERIFY(peerClosed);
    }
};

QTEST_GUILESS_MAIN(HostileServersTest)
#include "test_hostile_servers.moc"
