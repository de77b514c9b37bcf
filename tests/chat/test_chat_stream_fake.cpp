// Text chats and prompt translations streamed from a loopback server that plays both the
// backend and the chat proxy: the test sends each piece of a reply when it chooses, so the
// time-outs are asserted to the millisecond on the virtual clock, and Cancel, "New Chat", a
// broken-off reply and an expired session happen at a known point of the stream.

#include "chat_test_util.h"
#include "fake_http_server.h"
#include "image_test_util.h"
#include "sse_event.h"
#include "test_env.h"

#include "app_core_service.h"
#include "auth_service.h"
#include "gpt_single_chat_controller.h"
#include "http.h"
#include "mid_journey_service.h"
#include "mj_single_chat_controller.h"
#include "open_ai_service.h"
#include "service_registry.h"
#include "toast.h"
#include "translate.h"
#include "window_freamwork_controller.h"

#include <tolven/core/log.h>
#include <tolven/parse/parse_client.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tolven;
using namespace tolven::test;
using tolven::testing::sseEvent;

namespace {

const QString kUserId = QStringLiteral("u1");
const QString kToken = QStringLiteral("r:fake-session-7f3a");
const QString kCancelled = QStringLiteral("Network Error. The request was cancelled. null");

FakeReply streamed()
{
    FakeReply r;
    r.contentType = "text/event-stream";
    r.stream = true;
    return r;
}

FakeReply silent()
{
    FakeReply r;
    r.hang = true;
    return r;
}

// A list of messages as "role:content", a failed one with its state and text after it.
QStringList shown(const MessageList &list)
{
    QStringList out;
    for (const Message &m : list) {
        QString line = m.role() + u':' + m.content();
        if (m.has(Message::Key::msgState))
            line += QStringLiteral(" [%1: %2]").arg(m.msgStateName(), m.errMsg());
        out << line;
    }
    return out;
}

QStringList sentMessages(const FakeRequest &request)
{
    QStringList out;
    const QJsonObject envelope = QJsonDocument::fromJson(request.body).object();
    for (const auto &v : envelope.value("body").toObject().value("messages").toArray())
        out << v.toObject().value("role").toString() + u':' + v.toObject().value("content").toString();
    return out;
}

} // namespace

class ChatStreamFakeTest : public QObject
{
    Q_OBJECT

    SignedInUser m_user;
    FakeHttpServer m_server;
    QList<FakeReply> m_proxyReplies; // what the chat proxy answers next, in order; then a stream
    OpenAiService *m_service = nullptr;
    std::vector<std::unique_ptr<SingleChatControllerInterface>> m_controllers;
    int m_windows = 0; // each window its own configuration, so no history carries over

    VirtualClock *clock() { return m_user.clock(); }

    FakeReply serve(const FakeRequest &req)
    {
        const QByteArray path = req.target.split('?').value(0);
        if (path == "/")
            return m_proxyReplies.isEmpty() ? streamed() : m_proxyReplies.takeFirst();
        if (path == "/parse/login") {
            const QJsonObject user{{"objectId", kUserId},
                                   {"username", "ann"},
                                   {"email", "ann@example.com"},
                                   {"sessionToken", kToken}};
            return {200, QJsonDocument(user).toJson(QJsonDocument::Compact)};
        }
        if (path == "/parse/logout")
            return {200, "{}"};
        // The job itself is not followed here: the backend refuses it.
        return {400, R"({"code":141,"error":"no jobs on this server"})"};
    }

    GPTSingleChatController *chat()
    {
        m_controllers.push_back(std::make_unique<GPTSingleChatController>(
            makeConfig(QStringLiteral("text%1").arg(++m_windows)), m_user.store.get()));
        return static_cast<GPTSingleChatController *>(m_controllers.back().get());
    }
    static void send(SingleChatControllerInterface *c, const QString &text)
    {
        c->setSendMessages(text);
        c->addMessage();
    }
    static bool finished(GPTSingleChatController *c)
    {
        return QTest::qWaitFor([c] { return c->runningReplies() == 0; }, 10000);
    }
    // The latest reply of the chat proxy client; nullptr once it has ended.
    openai::ChatReplyStream *latestStream() const
    {
        const auto streams = m_service->chatApi()->findChildren<openai::ChatReplyStream *>();
        return streams.isEmpty() ? nullptr : streams.last();
    }
    // The request is on the wire: it waits for its reply (silent) or has its headers (streamed).
    bool onTheWire(bool headers)
    {
        return QTest::qWaitFor(
            [&] {
                if (headers)
                    return latestStream() && latestStream()->hasBegun();
                return clock()->pendingDelays().contains(openai::ChatGPTSEEAPI::kReceiveTimeoutMs);
            },
            10000);
    }
    // Sends the pieces as events of streamed reply index; waits until content() shows them.
    bool stream(const QStringList &pieces, const std::function<QString()> &content, int index = -1)
    {
        const QString before = content();
        for (const QString &p : pieces)
            m_server.writeStream(sseEvent(p), index);
        const QString expected = before + pieces.join(QString());
        return QTest::qWaitFor([&] { return content() == expected; }, 10000);
    }
    static std::function<QString()> answerOf(GPTSingleChatController *c)
    {
        return [c] { return c->message()->count() > 1 ? c->message()->at(1).content() : QString(); };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_user.open(kUserId));
        m_server.setHandler([this](const FakeRequest &req) { return serve(req); });
        DeploymentSettings s = TestEnv::offlineSettings();
        s.applicationId = QStringLiteral("app-id-51c7");
        s.clientKey = QStringLiteral("client-key-9e02");
        s.restApiKey = QStringLiteral("rest-key-4d18");
        s.serverUrl = m_server.url();
        s.chatProxyUrl = QStringLiteral("http://127.0.0.1:%1/").arg(m_server.port());
        DeploymentSettings::setCurrent(s);
        parse::ParseConfig config = parse::ParseConfig::fromSettings(s);
        config.dataDir = m_user.env->home() + QStringLiteral("/parse");
        config.secretStorage = parse::ParseConfig::SecretStorage::File;
        QVERIFY(runToEnd(parse::ParseClient::instance().initialize(config, MyHttpOverrides::client())));
        i18n::setCurrentLocale(QLocale(QStringLiteral("en_US")));
        log::setDebugEnabled(true);
        collectLogLines(true);
        putService(new AuthService);
    }

    void init()
    {
        auto &client = parse::ParseClient::instance();
        if (!client.currentUser())
            QVERIFY(runToEnd(client.logIn(QStringLiteral("ann"), QStringLiteral("pass-1"))));
        QCOMPARE(client.sessionToken(), kToken);
        m_service = putService(new OpenAiService); // made after the account service, as at sign-in
        m_server.clear();
        m_proxyReplies.clear();
        clock()->clearRequested();
        Toast::instance().clearHistory();
    }

    void cleanup() { m_controllers.clear(); }

    void cleanupTestCase()
    {
        // No line of the run carries the session token or a key.
        const DeploymentSettings &s = DeploymentSettings::current();
        for (const QString &secret : {kToken, s.restApiKey, s.applicationId, s.clientKey})
            QVERIFY2(logLines().filter(secret).isEmpty(), qPrintable(logLines().filter(secret).value(0)));
        collectLogLines(false);
        m_controllers.clear();
        m_user.close();
    }

    // From the POST to the first piece of the reply; after it, no limit.
    void timeOuts_data()
    {
        QTest::addColumn<QString>("reached"); // how far the reply has come when time moves on
        QTest::addColumn<qint64>("limitMs");  // 0: the reply never times out from here
        QTest::addColumn<QString>("failure");
        QTest::newRow("not yet connected")
            << "nothing sent" << qint64(10000) << "Network Error. The connection timed out after 10 s. null";
        QTest::newRow("sent, no answer")
            << "sent" << qint64(180000) << "Network Error. No reply within 180 s. null";
        QTest::newRow("headers alone are no reply")
            << "headers" << qint64(180000) << "Network Error. No reply within 180 s. null";
        QTest::newRow("a piece came: no limit") << "piece" << qint64(0) << "";
    }

    void timeOuts()
    {
        QFETCH(QString, reached);
        QFETCH(qint64, limitMs);
        QFETCH(QString, failure);
        auto *c = chat();
        m_proxyReplies << (reached == "sent" ? silent() : streamed());
        send(c, QStringLiteral("hi"));
        if (reached == "sent")
            QVERIFY(onTheWire(false));
        else if (reached != "nothing sent")
            QVERIFY(onTheWire(true));
        if (reached == "piece")
            QVERIFY(stream({QStringLiteral("Hel")}, answerOf(c)));

        if (limitMs == 0) {
            QVERIFY(!clock()->pendingDelays().contains(openai::ChatGPTSEEAPI::kConnectTimeoutMs));
            QVERIFY(!clock()->pendingDelays().contains(openai::ChatGPTSEEAPI::kReceiveTimeoutMs));
            clock()->advance(60 * 60 * 1000);
            QVERIFY(stream({QStringLiteral("lo")}, answerOf(c)));
            clock()->advance(60 * 60 * 1000);
            m_server.endStream();
            QVERIFY(finished(c));
            QCOMPARE(shown(c->message()->messages()), (QStringList{"user:hi", "assistant:Hello"}));
            return;
        }
        clock()->advance(limitMs - 1);
        QCOMPARE(c->runningReplies(), 1);
        QCOMPARE(c->message()->count(), 2);
        clock()->advance(1);
        QVERIFY(finished(c));
        QCOMPARE(shown(c->message()->messages()),
                 QStringList{QStringLiteral("user:hi [error: %1]").arg(failure)});
    }

    // What the window keeps when its reply ends early, or after "New Chat" while it streams.
    void replyEnds_data()
    {
        QTest::addColumn<bool>("headers");        // false: the proxy never answers
        QTest::addColumn<QStringList>("before");  // pieces sent before the step
        QTest::addColumn<QString>("step");        // "cancel", "cut", "newChat" or none
        QTest::addColumn<QStringList>("after");   // pieces the server still sends after it
        QTest::addColumn<QStringList>("current"); // the window's messages at the end
        QTest::addColumn<QStringList>("archived");

        const QStringList failed{QStringLiteral("user:hi [error: %1]").arg(kCancelled)};
        QTest::newRow("whole reply") << true << QStringList{"Hel", "lo"} << "" << QStringList{" there"}
                                     << QStringList{"user:hi", "assistant:Hello there"} << QStringList{};
        QTest::newRow("cancel before the reply")
            << false << QStringList{} << "cancel" << QStringList{} << failed << QStringList{};
        QTest::newRow("cancel after the headers, before a piece")
            << true << QStringList{} << "cancel" << QStringList{"late"} << failed << QStringList{};
        QTest::newRow("cancel while streaming")
            << true << QStringList{"Hel", "lo"} << "cancel" << QStringList{" there"}
            << QStringList{"user:hi", "assistant:Hello"} << QStringList{};
        QTest::newRow("broken off while streaming")
            << true << QStringList{"Hello"} << "cut" << QStringList{}
            << QStringList{"user:hi", "assistant:Hello"} << QStringList{};
        QTest::newRow("New Chat while streaming")
            << true << QStringList{"Hel"} << "newChat" << QStringList{"lo"} << QStringList{}
            << QStringList{"user:hi", "assistant:Hello"};
        QTest::newRow("New Chat, then cancel before the reply")
            << false << QStringList{} << "newChat cancel" << QStringList{} << QStringList{} << failed;
    }

    void replyEnds()
    {
        QFETCH(bool, headers);
        QFETCH(QStringList, before);
        QFETCH(QString, step);
        QFETCH(QStringList, after);
        QFETCH(QStringList, current);
        QFETCH(QStringList, archived);
        auto *c = chat();
        m_proxyReplies << (headers ? streamed() : silent());
        send(c, QStringLiteral("hi"));
        QVERIFY(onTheWire(headers));
        const auto answer = [c] {
            if (c->message()->count() > 1)
                return c->message()->at(1).content();
            const MessageList old = c->histroyMessage()->count() ? c->histroyMessage()->at(0) : MessageList();
            return old.size() > 1 ? old.at(1).content() : QString();
        };
        QVERIFY(stream(before, answer));

        if (step.contains("newChat")) {
            c->newChat();
            QCOMPARE(c->message()->count(), 0);
        }
        if (step.contains("cancel"))
            c->cancel();
        if (step == "cut")
            m_server.cutStream();
        for (const QString &p : std::as_const(after))
            m_server.writeStream(sseEvent(p));
        m_server.endStream();
        QVERIFY(finished(c));

        QCOMPARE(shown(c->message()->messages()), current);
        QCOMPARE(c->histroyMessage()->count(), archived.isEmpty() ? 0 : 1);
        if (!archived.isEmpty())
            QCOMPARE(shown(c->histroyMessage()->at(0)), archived);
        // Stored as shown.
        const QJsonObject record = historyRecord(m_user.store.get(), c->config()->uniqueKey());
        QCOMPARE(record.value("message").toArray(), messagesToJson(c->message()->messages()));
    }

    // A window's Cancel stops its own reply; the input area's Cancel (the service's) stops the
    // latest request of all, here that of the other window.
    void cancelStopsOneReply_data()
    {
        QTest::addColumn<QString>("by");
        QTest::addColumn<int>("stopped"); // 0: window A, started first; 1: window B
        QTest::newRow("window A") << "A" << 0;
        QTest::newRow("window B") << "B" << 1;
        QTest::newRow("the latest request") << "service" << 1;
    }

    void cancelStopsOneReply()
    {
        QFETCH(QString, by);
        QFETCH(int, stopped);
        QList<GPTSingleChatController *> windows{chat(), chat()};
        for (int i = 0; i < 2; ++i) {
            send(windows[i], QStringLiteral("hi"));
            QVERIFY(onTheWire(true));
            QVERIFY(stream({QStringLiteral("Hel")}, answerOf(windows[i]), i));
        }
        if (by == "service")
            m_service->cancelGenerate();
        else
            windows[by == "A" ? 0 : 1]->cancel();
        for (int i = 0; i < 2; ++i) {
            m_server.writeStream(sseEvent(QStringLiteral("lo")), i);
            m_server.endStream(i);
        }
        for (int i = 0; i < 2; ++i) {
            QVERIFY(finished(windows[i]));
            QCOMPARE(shown(windows[i]->message()->messages()),
                     (QStringList{"user:hi", i == stopped ? "assistant:Hel" : "assistant:Hello"}));
        }
    }

    // A Chinese prompt of an image chat is translated first; the job starts with the
    // translation once it has ended, and a cut or failed translation starts none.
    void translationBeforeTheJob_data()
    {
        QTest::addColumn<QString>("step"); // after the piece "A cute": "end" or "cancel"; or "refused"
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("translating");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("jobPrompt"); // empty: no job requested
        QTest::newRow("translated") << "end"
                                    << "A cute cat"
                                    << "translated"
                                    << ""
                                    << "A cute cat";
        QTest::newRow("cancelled while translating") << "cancel"
                                                     << "A cute"
                                                     << "" << kCancelled << "";
        QTest::newRow("refused by the proxy") << "refused"
                                              << ""
                                              << ""
                                              << "The local model is overloaded."
                                              << "";
    }

    void translationBeforeTheJob()
    {
        QFETCH(QString, step);
        QFETCH(QString, translation);
        QFETCH(QString, translating);
        QFETCH(QString, failure);
        QFETCH(QString, jobPrompt);
        auto *jobs = putService(new MidJourneyService(m_user.store.get()));
        m_controllers.push_back(std::make_unique<MJSingleChatController>(
            imageConfig(QStringLiteral("image%1").arg(++m_windows)), m_user.store.get()));
        auto *c = m_controllers.back().get();
        const auto user = [c] { return c->message()->at(0); };
        if (step == "refused") {
            const QByteArray body = R"({"code":141,"error":"The local model is overloaded."})";
            m_proxyReplies << FakeReply{200, body};
        }
        send(c, QStringLiteral("一只可爱的猫"));
        if (step != "refused") {
            QVERIFY(onTheWire(true));
            QVERIFY(stream({QStringLiteral("A cute")}, [&] { return user().translateContent(); }));
            QVERIFY(user().translating());
            if (step == "cancel")
                m_service->cancelGenerate();
            m_server.writeStream(sseEvent(QStringLiteral(" cat")));
            m_server.endStream();
        }
        QVERIFY(QTest::qWaitFor([&] { return m_service->chatApi()->runningCount() == 0; }, 10000));
        // Time for a job request that should not come.
        QTest::qWait(100);

        const QList<FakeRequest> translations = m_server.requestsTo("/");
        QCOMPARE(translations.size(), 1);
        QCOMPARE(sentMessages(translations.at(0)),
                 (QStringList{"system:" + AppCoreService::kDefaultTranslateMj, "user:一只可爱的猫"}));
        const QJsonObject body =
            QJsonDocument::fromJson(translations.at(0).body).object().value("body").toObject();
        QCOMPARE(body.value("max_tokens").toInt(), 2000);
        QCOMPARE(body.value("temperature").toDouble(), 0.3);

        QCOMPARE(user().translateContent(), translation);
        QCOMPARE(user().toJson().value("translating").toString(), translating);
        QCOMPARE(user().errMsg(), failure);
        const QList<FakeRequest> jobRequests = m_server.requestsTo("/parse/functions/sendDcMsg");
        if (jobPrompt.isEmpty()) {
            QCOMPARE(jobRequests.size(), 0);
            QCOMPARE(c->message()->count(), 1);
        } else {
            QVERIFY(!jobRequests.isEmpty());
            QCOMPARE(QJsonDocument::fromJson(jobRequests.at(0).body).object().value("prompt").toString(),
                     jobPrompt);
        }
        jobs->stopFollowers();
    }

    // Last: it signs the user out. A code 209 reply in one window signs out; the other
    // window's reply, still waiting, is cancelled, and both windows close.
    void expiredSessionSignsOut()
    {
        auto *auth = findService<AuthService>();
        QSignalSpy loggingOut(auth, &AuthService::loggingOut);
        auto *windows = putService(new WindowFreamworkController(m_user.store.get()));
        windows->createWindowFromConfig(makeConfig(QStringLiteral("waits")));
        windows->createWindowFromConfig(makeConfig(QStringLiteral("expires")));
        auto *waiting =
            qobject_cast<GPTSingleChatController *>(windows->chatWindowList()->at(0)->controller());
        auto *expiring =
            qobject_cast<GPTSingleChatController *>(windows->chatWindowList()->at(1)->controller());
        QVERIFY(waiting && expiring);

        m_proxyReplies << silent() << FakeReply{200, R"({"code":209,"error":"Invalid session token"})"};
        send(waiting, QStringLiteral("hi"));
        QVERIFY(onTheWire(false));
        send(expiring, QStringLiteral("hi"));
        QVERIFY(QTest::qWaitFor([] { return !parse::ParseClient::instance().currentUser(); }, 10000));

        QCOMPARE(Toast::instance().texts("error"), QStringList{"Invalid Session Token, Please login again."});
        QCOMPARE(loggingOut.count(), 1);
        QCOMPARE(loggingOut.at(0).at(0).toString(), kUserId);
        QVERIFY(finished(waiting) && finished(expiring));
        QVERIFY(waiting->isClosed() && expiring->isClosed());
        QCOMPARE(shown(waiting->message()->messages()),
                 QStringList{QStringLiteral("user:hi [error: %1]").arg(kCancelled)});
        QCOMPARE(shown(expiring->message()->messages()), (QStringList{"user:hi", "assistant:"}));
        // Both requests carried the session; the server was told of the sign-out.
        for (const FakeRequest &r : m_server.requestsTo("/"))
            QCOMPARE(r.headers.value("x-parse-session-token"), kToken.toUtf8());
        QVERIFY(QTest::qWaitFor([&] { return m_server.requestsTo("/parse/logout").size() == 1; }, 10000));
    }
};

QTEST_GUILESS_MAIN(ChatStreamFakeTest)
#include "test_chat_stream_fake.moc"
