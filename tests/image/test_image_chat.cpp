// The image-chat controller without a backend: the user message it writes, sends that
// start no job, and late writes that find their message by id after the list changed.

#include "chat_test_util.h"
#include "image_test_util.h"

#include "history_recorder.h"
#include "mid_journey_service.h"
#include "mj_single_chat_controller.h"
#include "service_registry.h"
#include "translate.h"
#include "upload_client.h"
#include "window_freamwork_controller.h"

#include <QSignalSpy>

using namespace tolven;
using namespace tolven::test;

class ImageChatTest : public QObject
{
    Q_OBJECT

    SignedInUser m_user;

    VirtualClock *clock() { return m_user.clock(); }

    std::unique_ptr<MJSingleChatController> chat(bool genImage, const QString &prompt = {})
    {
        return std::make_unique<MJSingleChatController>(imageConfig(QStringLiteral("K1"), genImage, prompt),
                                                                    m_user.store.get());
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_user.open(QStringLiteral("userA")));
        i18n::setCurrentLocale(QLocale(QStringLiteral("en_US")));
        // The backend client is not set up: any job request would fail and be retried on
        // the clock, which the tests below watch.
        putService(new MidJourneyService(m_user.store.get()));
    }

    void cleanup() { m_user.close(); }

    void userMessage_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("imgUrls");
        QTest::newRow("text only") << QStringList() << "A cute cat"
                                   << "A cute cat"
                                   << "";
        QTest::newRow("two images") << QStringList{"http://u/1.png", "http://u/2.png"} << "in the style"
                                    << "http://u/1.png http://u/2.png in the style"
                                    << "http://u/1.png http://u/2.png ";
        QTest::newRow("images only") << QStringList{"http://u/1.png"} << ""
                                     << "http://u/1.png "
                                     << "http://u/1.png ";
    }

    // A window that only collects messages: the message as written, and no request.
    void userMessage()
    {
        QFETCH(QStringList, urls);
        QFETCH(QString, text);
        QFETCH(QString, content);
        QFETCH(QString, imgUrls);
        auto c = chat(false);
        c->setSendMessages(text);
        c->addMessage(urls);
        QCOMPARE(c->message()->count(), 1);
        const Message m = c->message()->at(0);
        QCOMPARE(m.toJson().keys(), (QStringList{"content", "id", "imgUrls", "role", "translateContent"}));
        QCOMPARE(m.role(), QStringLiteral("user"));
        QCOMPARE(m.content(), content);
        QCOMPARE(m.imgUrls(), imgUrls);
        QCOMPARE(m.translateContent(), QString());
        QCOMPARE(c->prompt(), content);
        QCOMPARE(pausesOf(clock()), QList<qint64>());
    }

    // Neither the first prompt nor an empty send asks the backend for anything.
    void sendsThatStartNoJob_data()
    {
        QTest::addColumn<QString>("firstPrompt");
        QTest::addColumn<QString>("text");
        QTest::newRow("first prompt") << "Draw in watercolours"
                                      << "";
        QTest::newRow("empty prompt") << ""
                                      << "";
    }

    void sendsThatStartNoJob()
    {
        QFETCH(QString, firstPrompt);
        QFETCH(QString, text);
        auto c = chat(true, firstPrompt);
        c->getMessage();
        if (firstPrompt.isEmpty()) {
            c->setSendMessages(text);
            c->addMessage();
        }
        QTest::qWait(50);
        QCOMPARE(c->message()->count(), 1);
        const Message m = c->message()->at(0);
        QCOMPARE(m.role(), QStringLiteral("user"));
        QCOMPARE(m.content(), firstPrompt);
        QVERIFY(!m.has(Message::Key::hide));
        QVERIFY(!m.has(Message::Key::msgState));
        QCOMPARE(pausesOf(clock()), QList<qint64>()); // no request, so no retry pause either
    }

    // Late writes after the list changed go to their own message, wherever it is now.
    void lateWritesFindTheirMessage()
    {
        auto c = chat(false);
        c->setSendMessages("first");
        c->addMessage({"http://u/1.png"});
        const QString userId = c->lastMessageId();
        const int row = c->createAnswer("http://u/1.png ");
        const QString replyId = c->message()->at(row).id();
        c->lastTextListenCallback(replyId, "Got message. Please wait... 😄", "http://u/1.png ", "job1");

        // A second send ends the list: a failure of the first one still marks the first.
        c->setSendMessages("second");
        c->addMessage();
        c->updateMessageState(userId, MessageState::error, "No coins left.");
        QCOMPARE(c->message()->at(0).msgState(), MessageState::error);
        QCOMPARE(c->message()->at(0).errMsg(), QStringLiteral("No coins left."));
        QCOMPARE(c->message()->at(0).translateContent(), QString());
        QVERIFY(!c->message()->at(2).has(Message::Key::msgState));

        // "New Chat": the job's next update goes into the archived copy.
        c->newChat();
        c->setSendMessages("third");
        c->addMessage();
        const MessageList current = c->message()->messages();
        c->lastTextListenCallback(replyId, "Task timed out, please try again", "http://u/1.png ", "job1");
        QCOMPARE(c->message()->messages(), current);
        const Message archived = c->histroyMessage()->at(0).at(1);
        QCOMPARE(archived.content(), QStringLiteral("Task timed out, please try again"));
        QCOMPARE(archived.msgObjectId(), QStringLiteral("job1"));
        QCOMPARE(archived.imgUrls(), QStringLiteral("http://u/1.png "));
        QCOMPARE(archived.toJson().keys(), (QStringList{"content", "id", "imgUrls", "msgObjectId", "role"}));
        const QJsonObject record = historyRecord(m_user.store.get(), QStringLiteral("K1"));
        QCOMPARE(record.value("historyMessage")
                     .toArray()
                     .at(0)
                     .toArray()
                     .at(1)
                     .toObject()
                     .value("content")
                     .toString(),
                 QStringLiteral("Task timed out, please try again"));

        // A message that is gone nowhere takes nothing, and nothing else changes.
        const SessionList archive = c->histroyMessage()->sessions();
        c->lastTextListenCallback("no-such-id", "late", "", "job9");
        c->updateMessageState("no-such-id", MessageState::error, "late");
        QCOMPARE(c->message()->messages(), current);
        QCOMPARE(c->histroyMessage()->sessions(), archive);
    }

    // A failed reply keeps only the keys of a failure; a missing translation reads null.
    void failureMapOfAReply()
    {
        auto c = chat(false);
        const int row = c->createAnswer("http://u/1.png ");
        const QString replyId = c->message()->at(row).id();
        c->lastTextListenCallback(replyId, "finished reply", "http://u/1.png ", "job1");
        c->updateMessageState(replyId, MessageState::error, "Picture not found.");
        const Message m = c->message()->at(row);
        QCOMPARE(m.toJson().keys(),
                 (QStringList{"content", "errMsg", "id", "imgUrls", "msgState", "role", "translateContent"}));
        QCOMPARE(m.translateContent(), QStringLiteral("null"));
        QCOMPARE(m.content(), QStringLiteral("finished reply"));
        QCOMPARE(m.imgUrls(), QStringLiteral("http://u/1.png "));
    }

    // The upload interceptor logs each header, never the value of a secret one.
    void interceptorRedactsSecrets_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("secret");
        QTest::newRow("content type")
            << QByteArray("Content-Type") << QByteArray("multipart/form-data; boundary=b1") << false;
        QTest::newRow("session token")
            << QByteArray("X-Parse-Session-Token") << QByteArray("r:s3cr3t") << true;
        QTest::newRow("authorization") << QByteArray("Authorization") << QByteArray("Bearer sk-123") << true;
        QTest::newRow("application id")
            << QByteArray("X-Parse-Application-Id") << QByteArray("app-77") << true;
        QTest::newRow("API key") << QByteArray("X-Api-Key") << QByteArray("k-99") << true;
        QTest::newRow("cookie") << QByteArray("Cookie") << QByteArray("sid=42") << true;
    }

    void interceptorRedactsSecrets()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QFETCH(bool, secret);
        QNetworkRequest request(QUrl("http://user:pw@upload.example/?token=abc"));
        request.setRawHeader(name, value);
        const QStringList lines = mj::InterceptorWrapper::describe("POST", request);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("uploadImg request: POST http://upload.example/"));
        const QString shown = secret ? QStringLiteral("<redacted>") : QString::fromUtf8(value);
        QCOMPARE(lines.at(1),
                 QStringLiteral("uploadImg header %1: %2").arg(QString::fromLatin1(name), shown));
    }

    // Windows of "midJourney" configurations get the image-chat controller.
    void windowOfAnImageConfiguration()
    {
        WindowFreamworkController w(m_user.store.get());
        w.createWindowFromConfig(imageConfig(QStringLiteral("K2")));
        auto *c = qobject_cast<MJSingleChatController *>(w.currentWindow()->controller());
        QVERIFY(c);
        QCOMPARE(c->store(), m_user.store.get());
        QVERIFY(c->isImageChat());
    }
};

QTEST_GUILESS_MAIN(ImageChatTest)
#include "test_image_chat.moc"
