// Image jobs against the local stack: the job followed over live query to 100 or to its
// time limit (virtual clock), prompt translation, refused starts, upscale and variation,
// uploads with retries, re-reading unfinished jobs, and sign-out.

#include "chat_test_util.h"
#include "image_test_util.h"

#include "auth_service.h"
#include "get_mj_listener.h"
#include "history_recorder.h"
#include "http.h"
#include "logger.h"
#include "mid_journey_service.h"
#include "mj_reply.h"
#include "mj_single_chat_controller.h"
#include "open_ai_service.h"
#include "service_registry.h"
#include "translate.h"

#include <tolven/core/log.h>
#include <tolven/parse/live_query.h>
#include <tolven/parse/parse_client.h>
#include <tolven/parse/parse_query.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QUuid>
#include <QWebSocket>

using namespace tolven;
using namespace tolven::test;

namespace {

// g_log is cleared in init for each test. g_allLog keeps every line of the whole run for the
// secret check in cleanupTestCase.
QStringList g_log;    // this test's lines
QStringList g_allLog; // every line of the run
void collect(const QString &line)
{
    g_log << line;
    g_allLog << line;
}

// The reply's text before any progress arrives. Tests use it to tell that no update has reached
// the window yet.
const QString kFirstText = QStringLiteral("Got message. Please wait... 😄");
const QString kTimedOut = QStringLiteral("Task timed out, please try again");
// The pauses expected between job-start retries (2 s, then 4, 6, 8, 10 s) and between upload
// retries (1 s steps). They are passed to waitFor and compared with pausesOf().
const QList<qint64> kRetryPauses{2000, 4000, 6000, 8000, 10000};
const QList<qint64> kUploadPauses{1000, 2000, 3000, 4000, 5000};

// Reads the job as the test stack currently holds it, through the stack's control route, so a
// reply can be compared with the real job.
QJsonObject jobObject(const QString &id) { return TestEnv::control("GET", "/parse/jobs/" + id); }

void setJobProgress(const QString &id, int process)
{
    QJsonObject body;
    body.insert("process", process);
    TestEnv::control("POST", "/parse/jobs/" + id, body);
}

void parseKnobs(const QJsonObject &knobs) { TestEnv::control("POST", "/parse", knobs); }

// promptSent compares this count before and after a send to tell whether a translation request
// went out.
int proxyRequestCount() { return TestEnv::control("GET", "/proxy/requests").value("count").toInt(); }

// The reply the stack's job object stands for, as a window with key writes it.
QString replyFor(const QJsonObject &job, const QString &key)
{
    return mj::buildReply(mj::JobFields::fromObject(job.toVariantMap(), key));
}

// Takes the alt text of the markdown image whose alt starts with "MjImage" and parses it.
// upscaleAndVariation uses it to compare image counts.
mj::ImageInfo imageInfoOf(const QString &content)
{
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression re(QStringLiteral("!\\[(MjImage [^\\]]*)\\]"));
    return mj::parseImageDescription(re.match(content).captured(1));
}

// The optional stays empty until the task finishes, so a finished task can be told apart from one
// still running.
template <class T>
struct Outcome
{
    std::optional<T> value;
};

// The wrapper coroutine receives the task and the flag as parameters rather than captures.
// Parameters live in the coroutine frame, while captures would end with the temporary lambda. Its
// own Task is dropped at once, so the shared flag is the only way to see the end.
std::shared_ptr<bool> start(QCoro::Task<> task)
{
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<> t, std::shared_ptr<bool> d) -> QCoro::Task<> {
        co_await std::move(t);
        *d = true;
    }(std::move(task), done);
    return done;
}

// Same as above for a task with a result, stored in the shared Outcome once it finishes.
template <class T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task)
{
    auto out = std::make_shared<Outcome<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<Outcome<T>> o) -> QCoro::Task<> {
        o->value = co_await std::move(t);
    }(std::move(task), out);
    return out;
}

} // namespace

// Runs against the local stack with a real signed-up user. The windows live in m_controllers until
// cleanup, which stops the followers before destroying them.
class ImageJobsTest : public QObject
{
    Q_OBJECT

    SignedInUser m_user;
    QString m_userId;
    // The session token, kept so cleanupTestCase can check that no log line of the run contains
    // it.
    QString m_token;
    // Replaced by putService in init and in reopenedWindowCatchesUp, so it always points at the
    // current service.
    MidJourneyService *m_service = nullptr;
    std::vector<std::unique_ptr<MJSingleChatController>> m_controllers;

    VirtualClock *clock() { return m_user.clock(); }
    parse::LiveQueryClient &liveQuery() { return parse::ParseClient::instance().liveQuery(); }

    // A fresh random key gives each window its own history. Passing the same key again makes a new
    // window load the stored history of an earlier one.
    MJSingleChatController *chat(const QString &key = {}, bool genImage = true)
    {
        const QString k = key.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : key;
        m_controllers.push_back(
            std::make_unique<MJSingleChatController>(imageConfig(k, genImage), m_user.store.get()));
        return m_controllers.back().get();
    }
    static void send(MJSingleChatController *c, const QString &text, const QStringList &urls = {})
    {
        c->setSendMessages(text);
        c->addMessage(urls);
    }
    // Hands the wait to drive() with the test's virtual clock. Callers pass the pauses they expect
    // the code to request while waiting.
    bool waitFor(const std::function<bool()> &done, const QList<qint64> &pauses = {}, int timeoutMs = 30000)
    {
        return drive(clock(), done, pauses, timeoutMs);
    }
    // Returns nullopt if the wait ends before the task finishes.
    template <class T>
    std::optional<T> await(QCoro::Task<T> task, const QList<qint64> &pauses = {})
    {
        auto out = start(std::move(task));
        waitFor([out] { return out->value.has_value(); }, pauses);
        return out->value;
    }
    // Row 1 is the reply to the first user message. Out of range it returns a default Message, so
    // waits can poll before the reply exists.
    static Message reply(MJSingleChatController *c, int row = 1)
    {
        return row < c->message()->count() ? c->message()->at(row) : Message();
    }
    // Looks for any live-query subscription whose where-clause targets this job's objectId.
    bool subscribedTo(const QString &jobId)
    {
        for (auto *s : liveQuery().subscriptions())
            if (s->where().value("objectId").toString() == jobId)
                return true;
        return false;
    }
    // Waits until the stack has saved an update of the job and it has reached this client.
    bool updateDelivered(const QString &jobId, int process)
    {
        // A separate probe subscription observes delivery on its own, apart from any follower. It
        // must be subscribed before the progress is set, or the update could pass unseen.
        auto *probe = liveQuery().subscribe("MidJourneyMsg", QVariantMap{{"objectId", jobId}});
        if (!waitFor([probe] { return probe->isSubscribed(); }))
            return false;
        QSignalSpy updated(probe, &parse::LiveQuerySubscription::updated);
        setJobProgress(jobId, process);
        const bool ok = waitFor([&] { return updated.count() > 0; });
        // The probe is removed whether or not the update arrived.
        liveQuery().unsubscribe(probe);
        return ok;
    }
    // The signed-in user's image jobs on the backend.
    static QCoro::Task<int> ownJobCount()
    {
        parse::ParseQuery query(QString::fromLatin1("MidJourneyMsg"));
        // Up to 1000 jobs. A failed query gives -1, which can never equal a real count.
        query.setLimit(1000);
        const parse::ParseResponse r = co_await query.find();
        co_return r.success ? int(r.result.toList().size()) : -1;
    }
    // A job started directly (not through a window), followed by nobody.
    QString startJob(const QString &prompt)
    {
        QVariantMap params;
        params.insert("prompt", prompt);
        // The job is started through the "sendDcMsg" cloud function. Failure gives an empty id.
        auto r = await(parse::ParseClient::instance().callFunction("sendDcMsg", params));
        return r && r->success ? r->result.toMap().value("msgObjectId").toString() : QString();
    }

private Q_SLOTS:
    // Debug logging is enabled so the upload interceptor writes its header lines. cleanupTestCase
    // needs them to be sure the secret scan saw real requests.
    void initTestCase()
    {
        TestEnv::requireDevstack();
        m_user.env = std::make_unique<TestEnv>(true);
        i18n::setCurrentLocale(QLocale(QStringLiteral("en_US")));
        log::setDebugEnabled(true);
        log::setSink(&collect);
        Logger::builder();

        // A new user is signed up for this run. The store is opened under its id.
        m_userId = m_user.env->signUpTestUser(QStringLiteral("img"));
        QVERIFY(!m_userId.isEmpty());
        m_token = parse::ParseClient::instance().sessionToken();

        QVERIFY(m_user.openStore(m_userId));
        putService(new AuthService);
        // These tests move virtual time by minutes; the keep-alive has tests of its own.
        liveQuery().setKeepAlive(false);
    }

    void init()
    {
        // Each test starts from a reset stack with fast progress steps (120 ms) and a short start
        // delay (400 ms).
        TestEnv::control("POST", "/reset");
        parseKnobs(QJsonObject{{"stepMs", 120}, {"startDelayMs", 400}});
        putService(new OpenAiService);
        // A new service for every test. clearRequested() then makes requestedDelays() count only
        // this test's delays.
        m_service = putService(new MidJourneyService(m_user.store.get()));
        m_service->initUploadClient();
        clock()->clearRequested();
        g_log.clear();
    }

    void cleanup()
    {
        // Followers are stopped before the windows they write to are destroyed.
        if (m_service)
            m_service->stopFollowers();
        m_controllers.clear();
        TestEnv::control("POST", "/reset");
    }

    void cleanupTestCase()
    {
        // No line of the whole run carries a secret.
        const DeploymentSettings &s = DeploymentSettings::current();
        // These are the session token and the deployment's keys. No collected line may contain any
        // of them.
        const QStringList secrets{m_token, s.applicationId, s.clientKey, s.restApiKey};
        for (const QString &secret : secrets) {
            QVERIFY(!secret.isEmpty());
            QVERIFY2(g_allLog.filter(secret).isEmpty(), qPrintable(g_allLog.filter(secret).value(0)));
        }
        // At least one header line must have been logged, so the scan covered real upload
        // requests.
        QVERIFY(!g_allLog.filter("uploadImg header").isEmpty());
        log::setSink(nullptr);
        m_controllers.clear();
        m_user.close();
    }

    void jobFollowedToHundred()
    {
        auto *c = chat();
        QStringList seen; // the reply's texts, in order
        // Records the reply row's content each time it changes, giving the full sequence of texts
        // the window showed.
        connect(c->message(), &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &row) {
            if (row.row() == 1)
                seen << c->message()->at(1).content();
        });
        send(c, "A cute cat");
        QVERIFY(waitFor([&] { return !seen.isEmpty() && mj::isFinished(seen.last()); }));

        QCOMPARE(seen.first(), kFirstText);
        int last = -1;
        // The first text is skipped. Each progress value after it must be strictly higher than the
        // one before, starting from -1.
        for (const QString &text : seen.mid(1)) {
            const int process = mj::splitProcess(text).toInt();
            QVERIFY2(process > last, qPrintable(seen.join(" | ")));
            last = process;
        }
        const Message r = reply(c);
        const QString jobId = r.msgObjectId();
        // QJsonObject keys are sorted. A finished reply has no "msgState" or "errMsg".
        QCOMPARE(r.toJson().keys(), (QStringList{"content", "id", "imgUrls", "msgObjectId", "role"}));
        QCOMPARE(r.content(), replyFor(jobObject(jobId), c->config()->uniqueKey()));
        QVERIFY(mj::splitImage(r.content()).startsWith("http"));
        QVERIFY(!c->message()->at(0).has(Message::Key::msgState));

        // At 100 the follower is gone and its time limit with it.
        QCOMPARE(m_service->runningJobs(), 0);
        QVERIFY(!subscribedTo(jobId));
        // The time limit was requested exactly once and is no longer pending. Advancing the clock
        // by it then leaves the reply unchanged.
        QCOMPARE(clock()->requestedDelays().count(GetMjListener::kTimeoutMs), 1);
        QVERIFY(!clock()->pendingDelays().contains(GetMjListener::kTimeoutMs));
        clock()->advance(GetMjListener::kTimeoutMs);
        QCOMPARE(reply(c), r);
    }

    void stuckJobTimesOut()
    {
        // The stack stops this job's progress at 55, so only the time limit can end it.
        parseKnobs(QJsonObject{{"stickAt", 55}});
        auto *c = chat();
        send(c, "A red castle");
        QVERIFY(waitFor([&] { return mj::splitProcess(reply(c).content()) == "55"; }));
        const QString jobId = reply(c).msgObjectId();
        QCOMPARE(clock()->pendingDelays().count(GetMjListener::kTimeoutMs), 1);

        // After a reconnection the subscription stands again; the limit still counts from
        // the first time.
        GetMjListener *follower = m_service->followers().value(0);
        QVERIFY(follower);
        // The connection is closed and reopened at once. The follower subscribes again, and the
        // unchanged count of requested limits shows no second timer was started.
        liveQuery().close();
        liveQuery().reconnectNow();
        QVERIFY(
            waitFor([&] { return follower->subscription() && follower->subscription()->isSubscribed(); }));
        QCOMPARE(clock()->requestedDelays().count(GetMjListener::kTimeoutMs), 1);

        // Advancing by the full limit ends the job. The reply keeps its job id but shows the
        // time-out text.
        clock()->advance(GetMjListener::kTimeoutMs);
        QCOMPARE(reply(c).content(), kTimedOut);
        QCOMPARE(reply(c).msgObjectId(), jobId);
        QCOMPARE(m_service->runningJobs(), 0);
        QVERIFY(!subscribedTo(jobId));

        // The job finishes later: the reply keeps the time-out text.
        QVERIFY(updateDelivered(jobId, 100));
        QCOMPARE(reply(c).content(), kTimedOut);
    }

    // An update sent while the live-query connection is down never arrives; after the
    // reconnection the follower reads the job once and so ends at 100, not in a time-out.
    void jobFinishedWhileDisconnectedEndsAtHundred()
    {
        parseKnobs(QJsonObject{{"stickAt", 55}});
        auto *c = chat();
        send(c, "A quiet lake");
        QVERIFY(waitFor([&] { return mj::splitProcess(reply(c).content()) == "55"; }));
        const QString jobId = reply(c).msgObjectId();
        // The connection is closed before the job is set to 100, so that update is lost. 100 ms of
        // real time lets any stray delivery arrive; the reply still shows 55.
        liveQuery().close();
        setJobProgress(jobId, 100);
        QTest::qWait(100);
        QCOMPARE(mj::splitProcess(reply(c).content()), QStringLiteral("55"));

        // After the reconnect the follower reads the job once and gets the finished reply, with no
        // time limit left pending.
        liveQuery().reconnectNow();
        QVERIFY(waitFor([&] { return mj::isFinished(reply(c).content()); }));
        QCOMPARE(reply(c).content(), replyFor(jobObject(jobId), c->config()->uniqueKey()));
        QCOMPARE(m_service->runningJobs(), 0);
        QVERIFY(!subscribedTo(jobId));
        QVERIFY(!clock()->pendingDelays().contains(GetMjListener::kTimeoutMs));
    }

    // The connection is down when the job starts, and the job finishes before the follower's
    // first subscription stands: that subscription reads the job too, so the reply ends at
    // 100 instead of timing out.
    void jobFinishedBeforeTheFirstSubscriptionEndsAtHundred()
    {
        // Another subscription keeps the connection in use, so a lost one waits to reconnect.
        QPointer<parse::LiveQuerySubscription> other =
            liveQuery().subscribe("MidJourneyMsg", QVariantMap{{"objectId", "none"}});
        // The guard removes the extra subscription on every exit, failed checks included.
        const auto dropOther = qScopeGuard([&] { liveQuery().unsubscribe(other); });
        QVERIFY(waitFor([&] { return other->isSubscribed(); }));
        // Aborting the sockets drops the connection without a clean close, which leaves the client
        // waiting to reconnect.
        for (auto *socket : liveQuery().findChildren<QWebSocket *>())
            socket->abort();
        QTRY_COMPARE(liveQuery().state(), parse::LiveQueryClient::State::WaitingToReconnect);

        // The virtual clock stands still meanwhile, and so does the reconnection.
        auto *c = chat();
        send(c, "A quiet lake");
        // These waits run on real time, since the virtual clock stands still. The job id still
        // arrives, because the job is started by a cloud call and not over the live query.
        QTRY_VERIFY(!reply(c).msgObjectId().isEmpty());
        const QString jobId = reply(c).msgObjectId();
        // Up to 10 s of real time for the stack to take the job to 100. The reply still shows the
        // first text, since no update reached it.
        QTRY_COMPARE_WITH_TIMEOUT(jobObject(jobId).value("process").toInt(), 100, 10000);
        QCOMPARE(reply(c).content(), kFirstText);

        // waitFor moves the virtual clock, which lets the reconnection happen and the first
        // subscription read the finished job.
        QVERIFY(waitFor([&] { return mj::isFinished(reply(c).content()); }, {}, 10000));
        QCOMPARE(reply(c).content(), replyFor(jobObject(jobId), c->config()->uniqueKey()));
        QCOMPARE(m_service->runningJobs(), 0);
        QVERIFY(!clock()->pendingDelays().contains(GetMjListener::kTimeoutMs));
    }

    // The Chinese prompt is translated, and the job prompt is the translation alone. The English
    // one is sent untranslated, with the first address in front of it.
    void promptSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("images");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("jobPrompt"); // %1, %2: the addresses
        QTest::newRow("Chinese, two images") << "一只可爱的猫" << 2 << "A cute cat"
                                             << "A cute cat";
        QTest::newRow("English, one image") << "A cat in space" << 1 << ""
                                            << "%1 A cat in space";
    }

    void promptSent()
    {
        QFETCH(QString, text);
        QFETCH(int, images);
        QFETCH(QString, translation);
        QFETCH(QString, jobPrompt);
        QList<QByteArray> pictures;
        // Each index gets a different colour, so every upload is a distinct picture.
        for (int i = 0; i < images; ++i)
            pictures << pngBytes(i ? Qt::darkGreen : Qt::darkBlue);
        const auto urls = await(m_service->uploadImages(pictures));
        QVERIFY(urls);
        QCOMPARE(urls->size(), images);
        for (const QString &u : *urls)
            QVERIFY(u.startsWith("http"));
        QString expectedPrompt = jobPrompt;
        // "%%1".arg(1) gives "%1", which is replaced by the first uploaded address, and so on for
        // later indexes.
        for (int i = 0; i < urls->size(); ++i)
            expectedPrompt.replace(QStringLiteral("%%1").arg(i + 1), urls->at(i));

        const int proxyBefore = proxyRequestCount();
        auto *c = chat();
        send(c, text, *urls);
        QVERIFY(waitFor([&] { return !reply(c).msgObjectId().isEmpty(); }));

        const QString addresses = MJSingleChatController::imageAddressText(*urls);
        const Message user = c->message()->at(0);
        // The user message shows the address text of the uploads in front of what was typed, and
        // imgUrls holds the same address text.
        QCOMPARE(user.content(), addresses + text);
        QCOMPARE(user.imgUrls(), addresses);
        QCOMPARE(user.translateContent(), translation);
        // Without a translation, no proxy request is sent and there is no "translating" key.
        if (translation.isEmpty()) {
            QCOMPARE(proxyRequestCount(), proxyBefore);
            QVERIFY(!user.has(Message::Key::translating));
        } else {
            // Exactly one proxy request was sent, and it was a translation.
            QCOMPARE(proxyRequestCount(), proxyBefore + 1);
            QCOMPARE(
                TestEnv::control("GET", "/proxy/last").value("last").toObject().value("replyKind").toString(),
                QStringLiteral("translation"));
            QCOMPARE(user.toJson().value("translating").toString(), QStringLiteral("translated"));
            QCOMPARE(user.msgState(), MessageState::translating);
        }
        QCOMPARE(reply(c).imgUrls(), addresses);
        QCOMPARE(jobObject(reply(c).msgObjectId()).value("prompt").toString(), expectedPrompt);
    }

    void translationFails()
    {
        // The proxy fails one request in "error141" mode, and the window must show the fixed
        // overload text.
        TestEnv::control("POST", "/proxy", QJsonObject{{"mode", "error141"}, {"times", 1}});
        auto *c = chat();
        send(c, "一只猫");
        QVERIFY(waitFor([&] { return c->message()->at(0).msgState() == MessageState::error; }));
        const Message user = c->message()->at(0);
        QCOMPARE(user.errMsg(), QStringLiteral("The local model is overloaded. Please try again later."));
        QCOMPARE(user.toJson().keys(),
                 (QStringList{"content", "errMsg", "id", "imgUrls", "msgState", "role", "translateContent"}));
        // The end of the reply body follows the error: it starts no job.
        QVERIFY(!waitFor([&] { return m_service->runningJobs() > 0 || c->message()->count() > 1; }, {}, 800));
        // The user message is exactly as it was at the error, and no reply row was added.
        QCOMPARE(c->message()->count(), 1);
        QCOMPARE(c->message()->at(0), user);
    }

    void jobRefused_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("errMsg");
        // A 141 error shows the backend's message as it is. Any other code gets a "Network Error.
        // " prefix.
        QTest::newRow("cloud code error") << 141 << "Not enough coins."
                                          << "Not enough coins.";
        QTest::newRow("another code") << 155 << "Too many requests."
                                      << "Network Error. Too many requests.";
    }

    void jobRefused()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, errMsg);
        // Job starts fail up to five times with this code and message.
        QJsonObject failure{{"message", message}, {"code", code}, {"times", 5}};
        parseKnobs(QJsonObject{{"fail", QJsonObject{{"sendDcMsg", failure}}}});
        auto *c = chat();
        send(c, "A dog on a skateboard");
        QVERIFY(waitFor([&] { return c->message()->at(0).msgState() == MessageState::error; }, kRetryPauses));
        QCOMPARE(c->message()->at(0).errMsg(), errMsg);
        QCOMPARE(c->message()->count(), 1); // no reply
        // Leaving out the 30 s and time-limit delays, the clock must show exactly the retry pauses
        // of kRetryPauses.
        QCOMPARE(pausesOf(clock(), {30000, GetMjListener::kTimeoutMs}), kRetryPauses);
    }

    // "New Chat" while the job start waits for its retry: the reply belongs with its question,
    // in the archived session, and the new session stays empty (also in the store).
    void replyFollowsItsQuestionIntoTheArchive()
    {
        // The first start fails once with code 155, so a 2000 ms retry pause is requested. "New
        // Chat" happens while that pause is pending.
        QJsonObject failure{{"message", "Busy."}, {"code", 155}, {"times", 1}};
        parseKnobs(QJsonObject{{"fail", QJsonObject{{"sendDcMsg", failure}}}});
        auto *c = chat();
        send(c, "A lighthouse at dusk");
        const QString questionId = c->message()->at(0).id();
        QVERIFY(waitFor([&] { return clock()->pendingDelays().contains(2000); }));
        c->newChat();
        QCOMPARE(c->histroyMessage()->count(), 1);

        auto archived = [c] { return c->histroyMessage()->at(0); };
        // Passing {2000} lets the retry run. The job then finishes into the archived session, next
        // to its question.
        QVERIFY(waitFor([&] { return archived().size() == 2 && mj::isFinished(archived().at(1).content()); },
                        {2000}));
        QCOMPARE(archived().at(0).id(), questionId);
        QCOMPARE(archived().at(1).role(), QStringLiteral("assistant"));
        QCOMPARE(c->message()->count(), 0);
        QVERIFY(waitFor([this] { return m_service->runningJobs() == 0; }));

        QJsonObject record;
        // Finds this window's record among the stored history by its key. Its current message list
        // must be empty, and the archived session must hold both messages.
        for (const auto &v : m_user.store->read(HistoryRecorder::kStoreKey).toArray())
            if (v.toObject().value("configUniqueKey").toString() == c->config()->uniqueKey())
                record = v.toObject();
        QCOMPARE(record.value("message").toArray().size(), 0);
        const QJsonArray stored = record.value("historyMessage").toArray().at(0).toArray();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(1).toObject().value("content").toString(), archived().at(1).content());
    }

    void upscaleAndVariation_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("firstText");
        QTest::newRow("upscale") << "u"
                                 << "Picture Upsample, Please waitting...";
        QTest::newRow("variation") << "v"
                                   << "Picture Variation, Please waitting...";
    }

    void upscaleAndVariation()
    {
        QFETCH(QString, type);
        QFETCH(QString, firstText);
        auto *c = chat();
        // The source message carries an image address, and the variation reply must carry the same
        // address text.
        send(c, "A lighthouse", {"http://u/source.png"});
        QVERIFY(waitFor([&] { return mj::isFinished(reply(c).content()); }));
        const QString sourceId = reply(c).msgObjectId();

        QStringList seen;
        // Row 2 is the reply made by imageOpt, so only its texts are recorded.
        connect(c->message(), &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &row) {
            if (row.row() == 2)
                seen << c->message()->at(2).content();
        });
        // Asks for action type "u" or "v" on image 2 of the finished job.
        c->imageOpt(sourceId, type, 2, reply(c).imgUrls());
        QVERIFY(waitFor([&] { return !seen.isEmpty() && mj::isFinished(seen.last()); }));

        QCOMPARE(seen.first(), firstText);
        const Message r = reply(c, 2);
        QCOMPARE(r.imgUrls(), QStringLiteral("http://u/source.png "));
        const QJsonObject job = jobObject(r.msgObjectId());
        QCOMPARE(job.value("sourceId").toString(), sourceId);
        QCOMPARE(job.value("messageType").toString(), type);
        QCOMPARE(job.value("imgNumber").toInt(), 2);
        // The new reply shows one image, while the source reply shows four.
        QCOMPARE(imageInfoOf(r.content()).imgCount, 1);
        QCOMPARE(imageInfoOf(reply(c).content()).imgCount, 4);
    }

    // Refused: the message that ended the list is marked, here a later one.
    void refusedVariationMarksTheLastMessage()
    {
        // genImage false means sends start no job. The finished reply is written by hand with the
        // job id "nosuchjob1", which the stack does not know, so imageOpt is refused.
        auto *c = chat(QString(), false);
        c->addMessage({}, QStringLiteral("A lighthouse"));
        const int row = c->createAnswer(QString());
        const QString finished = QStringLiteral("Prompt: ```A lighthouse``` \n\nProcess:`100%`  ![MjImage k j 4 1 1](http://h/p.png)");
        c->lastTextListenCallback(c->message()->at(row).id(), finished, QString(), "nosuchjob1");
        c->addMessage({}, QStringLiteral("a later note"));

        c->imageOpt("nosuchjob1", "v", 3, QString());
        QVERIFY(waitFor([&] { return c->message()->at(2).msgState() == MessageState::error; }));
        QVERIFY(!c->message()->at(2).errMsg().isEmpty());
        // The refusal text is not of the "Network Error. " form used for other codes in
        // jobRefused.
        QVERIFY(!c->message()->at(2).errMsg().startsWith("Network Error."));
        QCOMPARE(c->message()->at(1).content(), finished);
        // The refused action adds no row and leaves the finished reply unchanged. The error goes
        // on the last message, "a later note".
        QCOMPARE(c->message()->count(), 3);
    }

    void uploadFirstAttempt()
    {
        const auto url = await(m_service->_uploadImg(pngBytes(Qt::red)));
        QVERIFY(url && url->startsWith("http"));
        // A first-attempt success requests no pauses and logs no retry line.
        QCOMPARE(pausesOf(clock()), QList<qint64>());
        QVERIFY(g_log.filter("uploadImg Retry").isEmpty());

        const QJsonObject last = TestEnv::control("GET", "/upload/last").value("last").toObject();
        const QJsonArray parts = last.value("parts").toArray();
        // The upload is one multipart part named "file", with no filename.
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.at(0).toObject().value("name").toString(), QStringLiteral("file"));
        QVERIFY(parts.at(0).toObject().value("filename").isNull());
        // The interceptor wrote the request's headers.
        QCOMPARE(g_log.filter("uploadImg header Content-Type: multipart/form-data; boundary=").size(), 1);
    }

    void uploadRetried_data()
    {
        QTest::addColumn<QString>("failMode");
        QTest::addColumn<int>("failNext");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QList<qint64>>("pauses");
        QTest::addColumn<int>("transportErrors");
        // Failing one request costs one 1000 ms pause before the second attempt stores the
        // picture. A dropped connection fails every attempt, uses every pause, and returns an
        // empty address.
        QTest::newRow("status 500") << "status" << 1 << true << QList<qint64>{1000} << 0;
        QTest::newRow("not JSON") << "badJson" << 1 << true << QList<qint64>{1000} << 0;
        QTest::newRow("no imageUrl") << "noImageUrl" << 1 << true << QList<qint64>{1000} << 0;
        // Qt itself sends a request again on a dropped connection a few times; the endpoint
        // keeps dropping, so every attempt of ours fails.
        QTest::newRow("connection dropped") << "disconnect" << 100 << false << kUploadPauses << 5;
    }

    void uploadRetried()
    {
        QFETCH(QString, failMode);
        QFETCH(int, failNext);
        QFETCH(bool, stored);
        QFETCH(QList<qint64>, pauses);
        QFETCH(int, transportErrors);
        TestEnv::control("POST", "/upload", QJsonObject{{"failNext", failNext}, {"failMode", failMode}});
        // An empty string means the upload failed for good. The optional is still set, because the
        // task itself finished.
        const auto url = await(m_service->_uploadImg(pngBytes(Qt::yellow)), kUploadPauses);
        QVERIFY(url);
        QCOMPARE(url->startsWith("http"), stored);
        QCOMPARE(url->isEmpty(), !stored);
        QCOMPARE(pausesOf(clock()), pauses);
        // One retry line per pause, one fewer when every attempt fails. With a dropped connection
        // that is 5 pauses and 4 lines. "Retry: 1" appears exactly once.
        QCOMPARE(g_log.filter("uploadImg Retry: ").size(), int(pauses.size()) - (stored ? 0 : 1));
        QCOMPARE(g_log.filter("uploadImg Retry: 1").size(), 1);
        // Each attempt that ends in a transport error logs one "_uploadImg:" line. That is 5 for
        // the dropped connection and none for the other modes.
        QCOMPARE(g_log.filter("_uploadImg:").size(), transportErrors);
    }

    void uploadEndpointUnreachable()
    {
        const DeploymentSettings saved = DeploymentSettings::current();
        DeploymentSettings offline = saved;
        // Nothing listens at this address, so every attempt fails at once. The settings are put
        // back right after, for the tests that follow.
        offline.uploadUrl = QStringLiteral("http://127.0.0.1:9/");
        DeploymentSettings::setCurrent(offline);
        const auto url = await(m_service->_uploadImg(pngBytes(Qt::cyan)), kUploadPauses);
        DeploymentSettings::setCurrent(saved);
        QVERIFY(url);
        QCOMPARE(*url, QString());
        QCOMPARE(pausesOf(clock()), kUploadPauses);
        QCOMPARE(g_log.filter("uploadImg Retry: ").size(), 4);
        QCOMPARE(g_log.filter("_uploadImg:").size(), 5);
    }

    void uploadsKeepTheirPlaces()
    {
        // The middle entry is not an image. Its upload fails through every pause and gives an
        // empty address at index 1, while the two pictures keep indexes 0 and 2.
        QList<QByteArray> images{pngBytes(Qt::red), QByteArray("this is not a picture"), pngBytes(Qt::blue)};
        const auto urls = await(m_service->uploadImages(images), kUploadPauses);
        QVERIFY(urls);
        QCOMPARE(urls->size(), 3);
        QVERIFY(urls->at(0).startsWith("http"));
        QCOMPARE(urls->at(1), QString());
        QVERIFY(urls->at(2).startsWith("http"));
        QVERIFY(urls->at(0) != urls->at(2));
        QCOMPARE(pausesOf(clock()), kUploadPauses);
    }

    // After a restart the window re-reads a job that had not finished.
    void reopenedWindowCatchesUp()
    {
        parseKnobs(QJsonObject{{"stickAt", 55}});
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        auto *before = chat(key);
        send(before, "A snowy forest", {"http://u/a.png"});
        QVERIFY(waitFor([&] { return mj::splitProcess(reply(before).content()) == "55"; }));
        const Message stale = reply(before);
        const QString jobId = stale.msgObjectId();

        // The program ends; the job goes on without anyone following it.
        m_service->stopFollowers();
        m_controllers.clear();
        setJobProgress(jobId, 80);
        m_service = putService(new MidJourneyService(m_user.store.get()));

        auto *after = chat(key);
        // The new window with the same key loads the stale reply from the store.
        QCOMPARE(reply(after), stale);
        // checkMessagesTask reads the job once. Its reply then shows 80 with its id, addresses and
        // job id kept.
        auto checked = start(after->checkMessagesTask());
        QVERIFY(waitFor([checked] { return *checked; }, kRetryPauses));
        QCOMPARE(mj::splitProcess(reply(after).content()), QStringLiteral("80"));
        const Message r = reply(after);
        QCOMPARE(r.content(), replyFor(jobObject(jobId), key));
        QCOMPARE(r.id(), stale.id());
        QCOMPARE(r.imgUrls(), QStringLiteral("http://u/a.png "));
        QCOMPARE(r.msgObjectId(), jobId);
        QCOMPARE(m_service->runningJobs(), 0); // read once, not followed
    }

    // Only the last 10 messages are looked at; finished replies, replies of jobs without a
    // picture yet and other roles stay as they are.
    void checkMessagesLooksAtTheLastTen()
    {
        // The running job is held at 30 and then set to 80, so a re-read reply shows 80%.
        parseKnobs(QJsonObject{{"stickAt", 30}});
        const QString running = startJob("fixture job");
        QVERIFY(!running.isEmpty());
        QVERIFY(waitFor([&] { return jobObject(running).value("process").toInt() == 30; }));
        setJobProgress(running, 80);
        // A one-hour start delay keeps the second job from making any progress, so it has no
        // picture yet.
        parseKnobs(QJsonObject{{"startDelayMs", 3'600'000}});
        const QString noPicture = startJob("fixture job without a picture");
        QVERIFY(!noPicture.isEmpty());

        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString old30 = QStringLiteral("Prompt: ```fixture job``` \n\nProcess:`30%`  ![MjImage %1 %2 4 512 512](http://old/30.png)")
                .arg(key, running);
        const QString old100 = QStringLiteral("Prompt: ```fixture job``` \n\nProcess:`100%`  ![MjImage %1 %2 4 512 512](http://old/100.png)")
                .arg(key, running);
        MessageList fixture;
        // 25 messages with alternating roles, "user" at even indexes. The last ten are indexes 15
        // to 24.
        for (int i = 0; i < 25; ++i)
            fixture << msg(i % 2 ? "assistant" : "user", QStringLiteral("message %1").arg(i + 1));
        // Copies a message with its id kept, turns it into a job message and clears its addresses.
        auto jobReply = [](Message m, const QString &role, const QString &content, const QString &jobId) {
            m.setRole(role);
            m.setContent(content);
            m.setMsgObjectId(jobId);
            m.setImgUrls("");
            return m;
        };
        fixture[4] = jobReply(fixture[4], "assistant", kFirstText, running);     // too early to be looked at
        fixture[16] = jobReply(fixture[16], "assistant", old30, running);        // re-read
        fixture[18] = jobReply(fixture[18], "assistant", kFirstText, noPicture); // no picture yet
        fixture[20] = jobReply(fixture[20], "assistant", old100, running);       // finished
        fixture[22] = jobReply(fixture[22], "user", kFirstText, running);        // not a reply
        fixture[24] = jobReply(fixture[24], "assistant", kTimedOut, running);    // re-read
        QJsonObject record;
        record.insert("configUniqueKey", key);
        record.insert("historyMessage", QJsonArray());
        record.insert("message", messagesToJson(fixture));
        m_user.store->write(HistoryRecorder::kStoreKey, QJsonArray{record});

        auto *c = chat(key);
        QCOMPARE(c->message()->messages(), fixture);
        auto done = start(c->checkMessagesTask());
        QVERIFY(waitFor([done] { return *done; }, kRetryPauses));

        const QString fresh = replyFor(jobObject(running), key);
        QVERIFY(fresh.contains("`80%`"));
        MessageList expected = fixture;
        // Only indexes 16 and 24 are re-read: assistant replies, inside the last ten, that are
        // neither finished nor of a job without a picture. Index 4 is too early.
        expected[16] = jobReply(fixture[16], "assistant", fresh, running);
        expected[24] = jobReply(fixture[24], "assistant", fresh, running);
        QCOMPARE(c->message()->messages(), expected);
        // Every query was answered at once, so no retry pause was requested.
        QCOMPARE(pausesOf(clock(), {30000, GetMjListener::kTimeoutMs}),
                 QList<qint64>()); // every query answered at once
    }

    // At sign-out the user's followers stop and their time limits end.
    void signOutStopsFollowing()
    {
        parseKnobs(QJsonObject{{"stickAt", 30}});
        auto *c = chat();
        send(c, "A boat at sea");
        QVERIFY(waitFor([&] { return mj::splitProcess(reply(c).content()) == "30"; }));
        const QString jobId = reply(c).msgObjectId();
        auto *auth = findService<AuthService>();
        QVERIFY(auth);

        // A sign-out of another user leaves this user's follower running.
        Q_EMIT auth->loggingOut(QStringLiteral("someoneElse"));
        QCOMPARE(m_service->runningJobs(), 1);

        Q_EMIT auth->loggingOut(m_userId);
        QCOMPARE(m_service->runningJobs(), 0);
        QVERIFY(!clock()->pendingDelays().contains(GetMjListener::kTimeoutMs));
        QVERIFY(!subscribedTo(jobId));
        const Message last = reply(c);
        QVERIFY(updateDelivered(jobId, 100));
        // After the stop, a delivered update to 100 and a full time limit both leave the reply
        // unchanged.
        clock()->advance(GetMjListener::kTimeoutMs);
        QCOMPARE(reply(c), last);

        // Nor is a job of this user sent any more.
        auto *later = chat();
        send(later, "A boat in a storm");
        // For 800 ms no reply appears, and the user message gets no state.
        QVERIFY(!waitFor([&] { return later->message()->count() > 1; }, {}, 800));
        QVERIFY(!later->message()->at(0).has(Message::Key::msgState));
    }

    // Last: it signs the test's user out and in again. A sign-out cuts the translation of a
    // Chinese prompt: the cut translation marks the prompt failed and starts no job, and no
    // job reaches the backend, though the session was still valid while the sign-out began.
    void signOutWhileTranslatingStartsNoJob()
    {
        auto &client = parse::ParseClient::instance();
        const QString name = client.currentUser()->username();
        // The job count is taken before, and compared after signing in again, to show no job was
        // created.
        const auto jobsBefore = await(ownJobCount());
        QVERIFY(jobsBefore);
        auto *c = chat();
        send(c, "[[pause:150]] 一只可爱的猫");
        // Waits until part of the translation has arrived while the prompt is still translating.
        QVERIFY(waitFor([&] { return !c->message()->at(0).translateContent().isEmpty(); }));
        QVERIFY(c->message()->at(0).translating());

        const auto signedOut = start(findService<AuthService>()->logout());
        QVERIFY(waitFor([signedOut] { return *signedOut; }));
        QVERIFY(!waitFor([&] { return c->message()->count() > 1; }, {}, 1500));
        const Message user = c->message()->at(0);
        QCOMPARE(user.msgState(), MessageState::error);
        QCOMPARE(user.errMsg(), QStringLiteral("Network Error. The request was cancelled. null"));
        QVERIFY(!user.translateContent().isEmpty()); // what came before the cut stays
        QCOMPARE(m_service->runningJobs(), 0);

        // The count can only be queried with a session, so the user signs in again first.
        const auto signedIn = await(client.logIn(name, QStringLiteral("secret-pass-1")));
        QVERIFY(signedIn && signedIn->success);
        QCOMPARE(await(ownJobCount()), jobsBefore);
    }
};

QTEST_MAIN(ImageJobsTest)
#include "test_image_jobs.moc"
