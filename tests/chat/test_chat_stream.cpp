// Text chats against the local stack's chat proxy: real HTTP streaming, failures,
// time-outs on the virtual clock, cancelling, "New Chat" while streaming and sign-out.

#include "chat_test_util.h"
#include "test_env.h"

#include "auth_service.h"
#include "gpt_single_chat_controller.h"
#include "history_recorder.h"
#include "http.h"
#include "open_ai_service.h"
#include "service_registry.h"
#include "toast.h"
#include "translate.h"
#include "window_freamwork_controller.h"

#include <tolven/core/log.h>
#include <tolven/parse/parse_client.h>

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace tolven;
using namespace tolven::test;

namespace {

// Drives GPTSingleChatController and OpenAiService against the local stack's chat proxy and reads
// back, through TestEnv::control, what the proxy recorded for each request. Bracketed markers in
// the sent text, such as [[pause:N]], [[hang]] or [[error141]], choose how the proxy answers, as
// each test's expectations show. initTestCase signs up one user and opens that user's store. init
// puts in a fresh OpenAiService and clears the virtual clock's requests and the toast history;
// cleanup drops the controllers and resets the proxy. Time-outs are driven by advancing the
// VirtualClock, not by waiting. The sign-out test is declared last because QTest runs slots in
// declaration order and that test ends the shared user's session.
QJsonObject lastProxyRequest() { return TestEnv::control("GET", "/proxy/last").value("last").toObject(); }

// The reply text the proxy streamed for the request whose last message was lastContent.
QString replyFor(const QString &lastContent)
{
    // Walks the recorded requests newest first, so the latest of two identical texts wins. It
    // returns an empty string when none matches, which streamShapes checks for.
    const QJsonArray requests = TestEnv::control("GET", "/proxy/requests").value("requests").toArray();
    for (qsizetype i = requests.size() - 1; i >= 0; --i) {
        const QJsonObject r = requests.at(i).toObject();
        const QJsonArray messages = r.value("body").toObject().value("messages").toArray();
        if (!messages.isEmpty() && messages.last().toObject().value("content").toString() == lastContent)
            return r.value("replyText").toString();
    }
    return {};
}

QStringList sentMessages(const QJsonObject &request)
{
    QStringList out;
    for (const auto &v : request.value("body").toObject().value("messages").toArray()) {
        const QJsonObject m = v.toObject();
        // Each message becomes "role:content", which keeps the expected lists short.
        out << m.value("role").toString() + u':' + m.value("content").toString();
        // QJsonObject::keys is sorted, so any key besides content and role adds an extra entry
        // that makes the comparison fail.
        if (m.keys() != QStringList{"content", "role"})
            out << QStringLiteral("unexpected keys: ") + m.keys().join(u',');
    }
    return out;
}

QStringList strings(const QJsonArray &a)
{
    QStringList out;
    for (const auto &v : a)
        out << v.toString();
    return out;
}

} // namespace

class ChatStreamTest : public QObject
{
    Q_OBJECT

    SignedInUser m_user;
    QString m_userId;
    QString m_token;
    OpenAiService *m_service = nullptr;
    // Owns every controller made by chat() until cleanup, so the raw pointers handed to a test
    // stay valid for its whole run.
    std::vector<std::unique_ptr<GPTSingleChatController>> m_controllers;

    VirtualClock *clock() { return m_user.clock(); }

    // The arguments go to SingleChatConfig::create. The trimming rows show how count, withFirst
    // and hidePrompt shape what is sent.
    GPTSingleChatController *chat(qint64 count = 0, bool withFirst = true, const QString &hidePrompt = {},
                                  const QString &key = {})
    {
        SingleChatConfigArgs a;
        a.key = key;
        auto config = SingleChatConfig::create(count, hidePrompt, withFirst, QJsonObject(), a);
        m_controllers.push_back(std::make_unique<GPTSingleChatController>(config, m_user.store.get()));
        return m_controllers.back().get();
    }
    static void send(GPTSingleChatController *c, const QString &text)
    {
        // The text is set first; addMessage then sends it.
        c->setSendMessages(text);
        c->addMessage();
    }
    static bool finished(GPTSingleChatController *c, int timeoutMs = 20000)
    {
        // Polls until no reply is running. It returns false on timeout, so QVERIFY fails instead
        // of the test hanging.
        return QTest::qWaitFor([c] { return c->runningReplies() == 0; }, timeoutMs);
    }
    // The request is on the wire and waits for its first data.
    bool waitingForFirstData(int timeoutMs = 10000)
    {
        // The pending 180000 ms delay is the one that ends in "No reply within 180 s", so its
        // presence marks the wait for first data.
        return QTest::qWaitFor([this] { return clock()->pendingDelays().contains(180000); }, timeoutMs);
    }
    static QString errMsgOf(GPTSingleChatController *c, int row) { return c->message()->at(row).errMsg(); }

    // What a translation handed to its three callbacks.
    struct Translation
    {
        // One entry per piece, holding the id that came with that piece.
        QStringList ids;
        QString text;
        // Set by the completion callback; stays false when the translation fails.
        bool done = false;
        QString failure;
    };
    std::shared_ptr<Translation> translate(const QString &text)
    {
        auto t = std::make_shared<Translation>();
        m_service->translateWithSSE(
            QStringLiteral("0"), text,
                           [t](const QString &id, const QString &piece) {
                               t->ids << id;
                               t->text += piece;
                           },
                           [t] { t->done = true; }, [t](MessageState, const QString &f) { t->failure = f; });
        return t;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestEnv::requireDevstack();
        m_user.env = std::make_unique<TestEnv>(true);
        // English locale, so error and toast texts can be compared literally.
        i18n::setCurrentLocale(QLocale(QStringLiteral("en_US")));
        log::setDebugEnabled(true);
        // Collects log lines so fullReply can scan them for secrets.
        test::collectLogLines(true);

        m_userId = m_user.env->signUpTestUser(QStringLiteral("chat"));
        QVERIFY(!m_userId.isEmpty());
        // Kept so the logs can be searched for the session token.
        m_token = parse::ParseClient::instance().sessionToken();
        QVERIFY(!m_token.isEmpty());

        QVERIFY(m_user.openStore(m_userId));
    }

    void init()
    {
        m_service = putService(new OpenAiService);
        // Clears earlier requests, so requestedDelays shows only this test's timers.
        clock()->clearRequested();
        Toast::instance().clearHistory();
    }

    void cleanup()
    {
        m_controllers.clear();
        // The reset leaves /proxy/last and /proxy/requests holding only the next test's requests.
        TestEnv::control("POST", "/proxy/reset");
    }

    void cleanupTestCase()
    {
        test::collectLogLines(false);
        m_controllers.clear();
        m_user.close();
    }

    void fullReply()
    {
        auto *c = chat();
        QSignalSpy inserted(c->message(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(c->message(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(c->message(), &QAbstractItemModel::modelReset);
        QSignalSpy layout(c->message(), &QAbstractItemModel::layoutChanged);
        test::clearLogLines();

        send(c, QStringLiteral("Hello there [[pause:1]]"));
        // Sending adds the user message and an empty answer row before any data arrives.
        QCOMPARE(c->message()->count(), 2); // the user message and the empty answer, at once
        QVERIFY(finished(c));

        const QJsonObject request = lastProxyRequest();
        const QString reply = request.value("replyText").toString();
        QVERIFY(reply.contains(QStringLiteral("你好, 🚀")));
        QCOMPARE(c->message()->count(), 2);
        QCOMPARE(c->message()->at(1).content(), reply);
        QCOMPARE(c->message()->at(1).role(), QStringLiteral("assistant"));
        // A successful reply leaves the user message without msgState.
        QVERIFY(!c->message()->at(0).has(Message::Key::msgState));

        // One row per piece, never a reset.
        QCOMPARE(inserted.count(), 2);
        // Rows are inserted once for the user message and once for the answer. Every later piece
        // changes only row 1, never resetting the model or its layout.
        QVERIFY(changed.count() > 20);
        for (const auto &args : changed) {
            QCOMPARE(args.at(0).toModelIndex().row(), 1);
            QCOMPARE(args.at(1).toModelIndex().row(), 1);
        }
        QCOMPARE(reset.count(), 0);
        QCOMPARE(layout.count(), 0);

        // The request as the proxy received it.
        QCOMPARE(strings(request.value("envelopeKeys").toArray()),
                 (QStringList{"hostname", "path", "method", "body"}));
        QCOMPARE(strings(request.value("bodyKeys").toArray()),
                 (QStringList{"model", "messages", "temperature", "top_p", "n", "stream", "stop",
                              "max_tokens", "presence_penalty", "frequency_penalty", "user"}));
        const QJsonObject envelope = request.value("envelope").toObject();
        QCOMPARE(envelope.value("hostname").toString(), DeploymentSettings::current().chatApiHost);
        QCOMPARE(envelope.value("path").toString(), QStringLiteral("/v1/chat/completions"));
        QCOMPARE(envelope.value("method").toString(), QStringLiteral("POST"));
        QCOMPARE(request.value("path").toString(), QStringLiteral("/"));
        const QJsonObject headers = request.value("headers").toObject();
        // The proxy reports each header as a boolean, so only presence is checked, never the
        // value.
        for (const char *h :
             {"X-Parse-Application-Id", "X-Parse-REST-API-Key", "X-Parse-Session-Token", "Content-Type"})
            QVERIFY2(headers.value(h).toBool(), h);
        QCOMPARE(request.value("userId").toString(), m_userId);
        const QJsonObject body = request.value("body").toObject();
        QCOMPARE(body.value("model").toString(), QStringLiteral("gpt-3.5-turbo"));
        QCOMPARE(body.value("stream"), QJsonValue(true));
        QCOMPARE(body.value("stop"), QJsonValue(QJsonValue::Null));
        QCOMPARE(body.value("temperature"), QJsonValue(QJsonValue::Null));
        QCOMPARE(body.value("max_tokens").toInt(), 500);
        QCOMPARE(body.value("n").toInt(), 1);
        QCOMPARE(body.value("user").toString(), QString());
        QCOMPARE(sentMessages(request), QStringList{"user:Hello there [[pause:1]]"});

        // Recorded as it streamed; no secret reached a log line.
        QCOMPARE(historyRecord(m_user.store.get(), c->config()->uniqueKey()).value("message").toArray(),
                 messagesToJson(c->message()->messages()));
        QVERIFY(!test::logLines().isEmpty());
        const auto &s = DeploymentSettings::current();
        // No log line may hold the session token, the REST key or the application id.
        for (const QString &line : std::as_const(test::logLines())) {
            QVERIFY2(!line.contains(m_token), "session token in a log line");
            QVERIFY2(!line.contains(s.restApiKey) && !line.contains(s.applicationId), "key in a log line");
        }
        QVERIFY(test::logLines().filter(QStringLiteral("onChatCompletionSSE Done!")).size() == 1);
    }

    void trimming_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("withFirst");
        QTest::addColumn<QString>("hidePrompt");
        QTest::addColumn<int>("existing");      // messages m1..mN before the send
        QTest::addColumn<QList<int>>("failed"); // which of them failed (1-based)
        QTest::addColumn<QStringList>("sent");

        const QString n = QStringLiteral("user:new [[pause:0]]");
        // Count 0 applies no limit; withFirst false still leaves out m1, the first message.
        QTest::newRow("count 0, first left out")
            << qint64(0) << false << "" << 2 << QList<int>{} << QStringList{"assistant:m2", n};
        QTest::newRow("count 0, first kept")
            << qint64(0) << true << "" << 2 << QList<int>{} << QStringList{"user:m1", "assistant:m2", n};
        // Nine old messages plus the new one make ten. The last three (m8, m9, new) go out, with
        // m1 kept in front.
        QTest::newRow("count 3 of ten, first kept") << qint64(3) << true << "" << 9 << QList<int>{}
                                                    << QStringList{"user:m1", "assistant:m8", "user:m9", n};
        QTest::newRow("count 3 of ten, first left out")
            << qint64(3) << false << "" << 9 << QList<int>{} << QStringList{"assistant:m8", "user:m9", n};
        // m1 already falls inside the last three, so it is not sent twice.
        QTest::newRow("count 3 of three, first kept")
            << qint64(3) << true << "" << 2 << QList<int>{} << QStringList{"user:m1", "assistant:m2", n};
        QTest::newRow("count 3 of three, first left out")
            << qint64(3) << false << "" << 2 << QList<int>{} << QStringList{"assistant:m2", n};
        // Count 2 over the successful m1, m3 and new keeps m3 and new. The failed m2 and m4 take
        // no place in the count.
        QTest::newRow("failed messages neither sent nor counted")
            << qint64(2) << false << "" << 4 << QList<int>{2, 4} << QStringList{"user:m3", n};
        QTest::newRow("a lone message is sent")
            << qint64(0) << false << "" << 0 << QList<int>{} << QStringList{n};
        // hidePrompt is put in front of the last message in the request only; the stored text
        // stays as typed.
        QTest::newRow("hidePrompt in front of the last")
            << qint64(0) << true << "Answer briefly: " << 1 << QList<int>{}
            << QStringList{"user:m1", "user:Answer briefly: new [[pause:0]]"};
    }

    void trimming()
    {
        QFETCH(qint64, count);
        QFETCH(bool, withFirst);
        QFETCH(QString, hidePrompt);
        QFETCH(int, existing);
        QFETCH(QList<int>, failed);
        QFETCH(QStringList, sent);

        auto *c = chat(count, withFirst, hidePrompt);
        MessageList before;
        for (int i = 1; i <= existing; ++i) {
            // Odd numbers are user messages and even numbers assistant messages, so the roles
            // alternate.
            Message m = msg(i % 2 ? QStringLiteral("user")
                                  : QStringLiteral("assistant"), QStringLiteral("m%1").arg(i));
            m.setHide(false);
            if (failed.contains(i)) {
                m.setMsgState(MessageState::error);
                m.setErrMsg(QStringLiteral("earlier failure"));
            }
            before << m;
        }
        c->message()->setMessages(before);
        send(c, QStringLiteral("new [[pause:0]]"));
        QVERIFY(finished(c));
        QCOMPARE(sentMessages(lastProxyRequest()), sent);
        // The stored message keeps its own text.
        QCOMPARE(c->message()->at(existing).content(), QStringLiteral("new [[pause:0]]"));
    }

    void failedReplies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("errMsg");
        QTest::newRow("code 141") << "[[error141]]"
                                  << "The local model is overloaded. Please try again later.";
        QTest::newRow("JSON without code") << "[[jsonNoCode]]"
                                           << "Something went wrong, but without a code.";
        QTest::newRow("error status with a JSON body")
            << "[[httpErrorJson]] [[status:502]]"
            << "Network Error. The server answered with status 502. The chat proxy failed (injected).";
    }

    void failedReplies()
    {
        QFETCH(QString, text);
        QFETCH(QString, errMsg);
        auto *c = chat();
        send(c, text);
        QVERIFY(finished(c));
        // On failure the empty answer row is removed. The user message keeps its text, carries the
        // error, and has no hide key.
        QCOMPARE(c->message()->count(), 1); // the answer is gone
        QCOMPARE(c->message()->at(0).msgState(), MessageState::error);
        QCOMPARE(errMsgOf(c, 0), errMsg);
        QCOMPARE(c->message()->at(0).content(), text);
        QVERIFY(!c->message()->at(0).has(Message::Key::hide));
        // A later request leaves the failed message out.
        send(c, QStringLiteral("again [[pause:0]]"));
        QVERIFY(finished(c));
        // The failed message is left out of the next request.
        QCOMPARE(sentMessages(lastProxyRequest()), QStringList{"user:again [[pause:0]]"});
    }

    void streamShapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::newRow("one character per piece") << "[[chunk:1]] [[pause:0]]" << true;
        QTest::newRow("split multi-byte characters") << "[[splitUtf8]]" << true;
        QTest::newRow("events split in halves") << "[[splitJson]] [[pause:0]]" << true;
        QTest::newRow("whole stream in one write") << "[[coalesce]]" << true;
        QTest::newRow("broken and foreign lines") << "[[malformed]] [[pause:0]]" << true;
        QTest::newRow("no [DONE]") << "[[noDone]] [[pause:0]]" << true;
        QTest::newRow("connection dropped mid-stream") << "[[disconnect]] [[pause:5]]" << false;
    }

    void streamShapes()
    {
        QFETCH(QString, text);
        QFETCH(bool, whole);
        auto *c = chat();
        send(c, text);
        QVERIFY(finished(c, 30000));
        const QString reply = replyFor(text);
        QVERIFY(!reply.isEmpty());
        QCOMPARE(c->message()->count(), 2);
        const QString got = c->message()->at(1).content();
        // Even after a dropped connection, the user message carries no msgState.
        QVERIFY(!c->message()->at(0).has(Message::Key::msgState));
        if (whole) {
            QCOMPARE(got, reply);
        } else {
            // The answer keeps what it has received.
            QVERIFY(!got.isEmpty());
            QVERIFY(got.size() < reply.size());
            QVERIFY(reply.startsWith(got));
        }
    }

    void connectionRefused()
    {
        // The settings are restored before QVERIFY so that a failing check cannot leave port 9
        // configured for later tests.
        const DeploymentSettings saved = DeploymentSettings::current();
        DeploymentSettings s = saved;
        s.chatProxyUrl = QStringLiteral("http://127.0.0.1:9/");
        DeploymentSettings::setCurrent(s);
        auto *c = chat();
        send(c, QStringLiteral("anyone there?"));
        const bool done = finished(c);
        DeploymentSettings::setCurrent(saved);
        QVERIFY(done);
        QCOMPARE(c->message()->count(), 1);
        QVERIFY2(errMsgOf(c, 0).startsWith(QStringLiteral("Network Error. The connection failed. ")),
                                           qPrintable(errMsgOf(c, 0)));
        // Unlike the time-out and cancel texts, this message has no " null" ending.
        QVERIFY(!errMsgOf(c, 0).endsWith(QStringLiteral(" null")));
    }

    void timeToConnect()
    {
        auto *c = chat();
        send(c, QStringLiteral("quick"));
        // Nothing has gone out yet: ten seconds without a connection end it.
        clock()->advance(9999);
        QCOMPARE(c->runningReplies(), 1);
        clock()->advance(1);
        QVERIFY(finished(c));
        QCOMPARE(errMsgOf(c, 0), QStringLiteral("Network Error. The connection timed out after 10 s. null"));
        QCOMPARE(c->message()->count(), 1);
    }

    void timeToFirstData_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing at all") << "[[hang]]";
        QTest::newRow("headers, then silence") << "[[headersThenHang]]";
    }
    void timeToFirstData()
    {
        QFETCH(QString, text);
        auto *c = chat();
        send(c, text);
        QVERIFY(waitingForFirstData());
        // The 10-second connect timer was also requested on the way to waiting for first data.
        QVERIFY(clock()->requestedDelays().contains(10000));
        // The answer row survives to 179999 ms; at 180000 ms the request fails and the row is
        // removed.
        clock()->advance(179999);
        QCOMPARE(c->runningReplies(), 1);
        QCOMPARE(c->message()->count(), 2);
        clock()->advance(1);
        QVERIFY(finished(c));
        QCOMPARE(c->message()->count(), 1);
        QCOMPARE(errMsgOf(c, 0), QStringLiteral("Network Error. No reply within 180 s. null"));
    }

    void noLimitOnceStreaming()
    {
        auto *c = chat();
        send(c, QStringLiteral("[[pause:40]] slow but steady"));
        QVERIFY(QTest::qWaitFor([c] { return !c->message()->at(1).content().isEmpty(); }, 10000));
        // Once data flows, neither the connect nor the first-data timer is pending, so ten virtual
        // minutes end nothing.
        QVERIFY(!clock()->pendingDelays().contains(180000) && !clock()->pendingDelays().contains(10000));
        clock()->advance(600000);
        QVERIFY(finished(c));
        QCOMPARE(c->message()->at(1).content(), replyFor(QStringLiteral("[[pause:40]] slow but steady")));
    }

    void cancelBeforeTheFirstByte()
    {
        auto *c = chat();
        send(c, QStringLiteral("[[firstByte:4000]] wait"));
        QVERIFY(waitingForFirstData());
        // A cancel before any data behaves like a failure: the answer row goes and the user
        // message carries the error.
        c->cancel();
        QVERIFY(finished(c));
        QCOMPARE(c->message()->count(), 1);
        QCOMPARE(errMsgOf(c, 0), QStringLiteral("Network Error. The request was cancelled. null"));
    }

    void cancelWhileStreaming()
    {
        auto *c = chat();
        const QString text = QStringLiteral("[[pause:150]] stop me");
        send(c, text);
        QVERIFY(QTest::qWaitFor([c] { return !c->message()->at(1).content().isEmpty(); }, 10000));
        c->cancel();
        QVERIFY(finished(c));
        const QString kept = c->message()->at(1).content();
        // Real time passes so that any piece still in flight would show up.
        QTest::qWait(400);
        QCOMPARE(c->message()->at(1).content(), kept); // stopped growing
        const QString reply = replyFor(text);
        QVERIFY(!kept.isEmpty() && kept.size() < reply.size() && reply.startsWith(kept));
        QVERIFY(!c->message()->at(0).has(Message::Key::msgState));
    }

    void cancelStopsOnlyTheWindowsOwnRequests()
    {
        // With nothing started, cancelAIGenerate returns false and cancelGenerate is a no-op.
        QVERIFY(!m_service->chatApi()->cancelAIGenerate()); // nothing started yet
        m_service->cancelGenerate();                        // and that is ignored

        auto *a = chat();
        auto *b = chat();
        a->cancel(); // nothing of its own running: nothing happens
        const QString textA = QStringLiteral("[[pause:30]] window a");
        const QString textB = QStringLiteral("[[pause:30]] window b");
        send(a, textA);
        send(b, textB);
        QVERIFY(QTest::qWaitFor([a] { return !a->message()->at(1).content().isEmpty(); }, 10000));
        // Each window cancels only its own request, so B's full reply still arrives.
        a->cancel(); // A's reply stops; B, started later, goes on
        QVERIFY(finished(a));
        QVERIFY(finished(b));
        QCOMPARE(b->message()->at(1).content(), replyFor(textB));
        const QString partA = a->message()->at(1).content();
        QVERIFY(!partA.isEmpty() && partA.size() < replyFor(textA).size());
        QVERIFY(!a->message()->at(0).has(Message::Key::msgState));
        b->cancel(); // its reply has ended: nothing to stop
        QCOMPARE(b->message()->at(1).content(), replyFor(textB));
    }

    void newChatWhileStreaming()
    {
        auto *c = chat();
        const QString text = QStringLiteral("[[pause:30]] archive me");
        send(c, text);
        QVERIFY(QTest::qWaitFor([c] { return !c->message()->at(1).content().isEmpty(); }, 10000));
        // newChat empties the list at once. The running reply goes on into the archived session.
        c->newChat();
        QCOMPARE(c->message()->count(), 0);
        QVERIFY(finished(c));
        const QString reply = replyFor(text);
        QCOMPARE(c->message()->count(), 0); // nothing landed in the new session
        QCOMPARE(c->histroyMessage()->count(), 1);
        // The archived session's answer row holds the full reply, and the stored record shows the
        // same split.
        QCOMPARE(c->histroyMessage()->at(0).at(1).content(), reply);
        const QJsonObject record = historyRecord(m_user.store.get(), c->config()->uniqueKey());
        QCOMPARE(record.value("message").toArray(), QJsonArray());
        QCOMPARE(record.value("historyMessage")
                     .toArray()
                     .at(0)
                     .toArray()
                     .at(1)
                     .toObject()
                     .value("content")
                     .toString(),
                 reply);
    }

    void translation()
    {
        const auto t = translate(QStringLiteral("一只可爱的猫"));
        QVERIFY(QTest::qWaitFor([&] { return t->done; }, 10000));
        QCOMPARE(t->text, QStringLiteral("A cute cat"));
        // Every piece carried the id passed to translateWithSSE.
        QCOMPARE(t->ids.filter(QStringLiteral("0")).size(), t->ids.size());
        QVERIFY(t->failure.isEmpty());
        const QJsonObject request = lastProxyRequest();
        QCOMPARE(sentMessages(request).size(), 2);
        QVERIFY(sentMessages(request).at(0).startsWith(QStringLiteral("system:")));
        // A translation sends a system message before the text and uses its own max_tokens and
        // temperature, unlike a chat.
        QCOMPARE(request.value("body").toObject().value("max_tokens").toInt(), 2000);
        QCOMPARE(request.value("body").toObject().value("temperature").toDouble(), 0.3);
    }

    // Cancelled while it streams, a translation fails and its end hands nothing on as done.
    void translationCancelled()
    {
        const auto t = translate(QStringLiteral("[[pause:150]] 一只可爱的猫"));
        QVERIFY(QTest::qWaitFor([&] { return !t->text.isEmpty(); }, 10000));
        m_service->cancelGenerate();
        QVERIFY(QTest::qWaitFor([&] { return !t->failure.isEmpty(); }, 10000));
        QCOMPARE(t->failure, QStringLiteral("Network Error. The request was cancelled. null"));
        // A short wait shows that no completion arrives after the failure.
        QTest::qWait(100);
        QVERIFY(!t->done);
    }

    // Last: it signs the test's user out.
    void invalidSessionSignsOutAndStopsThisUsersChats()
    {
        auto *auth = putService(new AuthService);
        m_service = putService(new OpenAiService); // made after the account service, as at sign-in
        QSignalSpy loggingOut(auth, &AuthService::loggingOut);
        auto *windows = putService(new WindowFreamworkController(m_user.store.get()));
        windows->createWindowFromConfig(makeConfig(QStringLiteral("hangs")));
        windows->createWindowFromConfig(makeConfig(QStringLiteral("expires")));
        auto *hanging =
            qobject_cast<GPTSingleChatController *>(windows->chatWindowList()->at(0)->controller());
        auto *expiring =
            qobject_cast<GPTSingleChatController *>(windows->chatWindowList()->at(1)->controller());

        // One window waits on a hanging request while the other gets a body carrying code 209.
        send(hanging, QStringLiteral("[[hang]]"));
        QVERIFY(waitingForFirstData());
        send(expiring, QStringLiteral("[[error209body]]"));
        // The client's current user is cleared once the invalid session is seen.
        QVERIFY(QTest::qWaitFor([&] { return !parse::ParseClient::instance().currentUser(); }, 10000));

        QCOMPARE(Toast::instance().texts("error"), QStringList{"Invalid Session Token, Please login again."});
        QCOMPARE(loggingOut.count(), 1);
        QCOMPARE(loggingOut.at(0).at(0).toString(), m_userId);
        // The hanging window's request is cancelled by the sign-out, and both windows end up
        // closed.
        QVERIFY(finished(hanging));
        QCOMPARE(errMsgOf(hanging, 0), QStringLiteral("Network Error. The request was cancelled. null"));
        QVERIFY(hanging->isClosed() && expiring->isClosed());
        QVERIFY(finished(expiring));
        // The window that got code 209 keeps its empty answer row, and its user message is not
        // marked as failed.
        QCOMPARE(expiring->message()->count(), 2); // the empty answer stays
        QCOMPARE(expiring->message()->at(1).content(), QString());
        QVERIFY(!expiring->message()->at(0).has(Message::Key::msgState));
    }
};

QTEST_GUILESS_MAIN(ChatStreamTest)
#include "test_chat_stream.moc"
