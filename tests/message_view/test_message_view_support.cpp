// The message view's rules that are not drawing: text to render, thumbnails, the translation
// box, the selection copy, the bubble's outline, the program-clock timer for QML, the frame
// batching of streamed text, and the forwarding of the result grid's buttons.

#include "chat_test_util.h"
#include "test_env.h"

#include <helper/qml_clock_timer.h>
#include <modules/ai_service/midjourney/mj_single_chat_controller.h>
#include <modules/message_markdown_render/custom_chat_bubble.h>
#include <modules/message_markdown_render/message_markdown.h>
#include <modules/message_markdown_render/message_view_support.h>
#include <modules/window_freamwork/window_freamwork_controller.h>
#include <services/service_registry.h>

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace tolven;
using namespace tolven::messageview;

class MessageViewSupportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestEnv> m_env;

private Q_SLOTS:
    void init() { m_env = std::make_unique<test::TestEnv>(true); }
    void cleanup() { m_env.reset(); }

    void textToRender_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("imgUrls");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no addresses") << "see http://a/1.png"
                                      << "  "
                                      << "see http://a/1.png";
        QTest::newRow("five addresses, each once")
            << "http://h/1 http://h/2 http://h/3 http://h/4 http://h/5 draw"
            << "http://h/1 http://h/2 http://h/3 http://h/4 http://h/5 "
            << "[Image] [Image] [Image] [Image] [Image] draw";
        QTest::newRow("listed twice replaces two") << "http://h/1 x http://h/1 y http://h/1"
                                                   << "http://h/1 http://h/1 "
                                                   << "[Image] x [Image] y http://h/1";
        QTest::newRow("not in the text") << "a cat"
                                         << "http://h/9 "
                                         << "a cat";
        QTest::newRow("not a web address") << "file:/etc/passwd"
                                           << "file:/etc/passwd "
                                           << "file:/etc/passwd";
    }
    void textToRender()
    {
        QFETCH(QString, content);
        QFETCH(QString, imgUrls);
        QFETCH(QString, expected);
        QCOMPARE(preHandContent(content, imgUrls), expected);
    }

    void thumbnailsAreTheFirstFour()
    {
        QCOMPARE(thumbnailAddresses(" http://h/1 http://h/2 http://h/3 http://h/4 http://h/5 "),
                 (QStringList{"http://h/1", "http://h/2", "http://h/3", "http://h/4"}));
        QCOMPARE(thumbnailAddresses("   "), QStringList());
    }

    void translationBox_data()
    {
        QTest::addColumn<bool>("isAssistant");
        QTest::addColumn<QVariant>("translation");
        QTest::addColumn<bool>("shown");
        QTest::newRow("user, text") << false << QVariant("a cat") << true;
        QTest::newRow("user, missing") << false << QVariant() << false;
        QTest::newRow("user, null value") << false << QVariant::fromValue(nullptr) << false;
        QTest::newRow("user, empty") << false << QVariant("") << false;
        QTest::newRow("user, the text null") << false << QVariant("null") << false;
        QTest::newRow("reply, text") << true << QVariant("a cat") << false;
    }
    void translationBox()
    {
        QFETCH(bool, isAssistant);
        QFETCH(QVariant, translation);
        QFETCH(bool, shown);
        QCOMPARE(showsTranslation(isAssistant, translation), shown);
    }

    void copyDropsBlanksBeforeLineBreaks()
    {
        QCOMPARE(copiedText("one \ntwo  \nthree \n"), QStringLiteral("one\ntwo \nthree\n"));
    }

    void bubbleTailAndBody_data()
    {
        QTest::addColumn<bool>("user");
        QTest::addColumn<QPointF>("squareCorner");
        QTest::addColumn<QPointF>("roundCorner");
        QTest::addColumn<QPointF>("tailTip");
        QTest::newRow("user: tail right")
            << true << QPointF(99.9, 49.9) << QPointF(0.1, 49.9) << QPointF(108, 48);
        QTest::newRow("reply: tail left")
            << false << QPointF(0.1, 49.9) << QPointF(99.9, 49.9) << QPointF(-8, 48);
    }
    void bubbleTailAndBody()
    {
        QFETCH(bool, user);
        QFETCH(QPointF, squareCorner);
        QFETCH(QPointF, roundCorner);
        QFETCH(QPointF, tailTip);
        const QSizeF area(100, 50);
        const QPainterPath body = CustomChatBubble::body(area, user);
        QVERIFY(body.contains(squareCorner));
        QVERIFY(!body.contains(roundCorner));
        QVERIFY(body.contains(QPointF(0.5, 12)) && body.contains(QPointF(99.5, 12)));
        QVERIFY(!body.contains(QPointF(0.5, 0.5)) &&
                !body.contains(QPointF(99.5, 0.5))); // both top corners round

        const QPainterPath tail = CustomChatBubble::paintBubbleTail(area, user);
        // The curves as given: start at the square corner, tip 12 out and 1 up, back 12 up.
        const QPointF start = user ? QPointF(100, 50) : QPointF(0, 50);
        QCOMPARE(tail.elementAt(0).x, start.x());
        QCOMPARE(tail.elementAt(0).y, start.y());
        const QRectF box = tail.boundingRect();
        QCOMPARE(box.height(), 12.0);
        QVERIFY(qAbs(box.width() - 12) < 1e-9);
        QVERIFY(CustomChatBubble::outline(area, user).contains(tailTip));
        QVERIFY(!body.contains(tailTip));
    }

    void clockTimerForScreens()
    {
        QmlClockTimer timer;
        timer.setInterval(10000);
        QSignalSpy fired(&timer, &QmlClockTimer::triggered);
        timer.start();
        m_env->clock()->advance(4000);
        timer.start(); // starts anew: the first one is dropped
        QCOMPARE(m_env->clock()->requestedDelays(), (QList<qint64>{10000, 10000}));
        m_env->clock()->advance(6000);
        QCOMPARE(fired.count(), 0);
        QVERIFY(timer.running());
        m_env->clock()->advance(4000);
        QCOMPARE(fired.count(), 1);
        QVERIFY(!timer.running());

        {
            QmlClockTimer gone;
            gone.setInterval(1000);
            gone.start();
        } // a timer whose owner is gone neither fires nor stays pending
        QCOMPARE(m_env->clock()->pendingCount(), 0);
    }

    void streamedPiecesWithinOneFrameMakeOneParse()
    {
        QQuickWindow window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MessageMarkdown blocks;
        blocks.setWindow(&window);
        blocks.setSource(QStringLiteral("Hello"));
        QCOMPARE(blocks.text(), QStringLiteral("Hello")); // the first text at once
        const int before = blocks.applyCount();
        for (const char *piece : {" wor", "ld", "\n\n```py\n", "x = 1\n"})
            blocks.setSource(blocks.source() + QLatin1String(piece));
        QCOMPARE(blocks.text(), QStringLiteral("Hello"));
        QTRY_COMPARE(blocks.text(), QStringLiteral("Hello world\n\n```py\nx = 1\n"));
        QCOMPARE(blocks.applyCount(), before + 1);

        // Without a window on screen a change is applied at once.
        window.hide();
        blocks.setSource(QStringLiteral("Bye"));
        QCOMPARE(blocks.text(), QStringLiteral("Bye"));
    }

    void gridButtonsReachTheImageChatOfTheirWindow_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("sent");
        QTest::newRow("image chat") << "MjImage mjKey job7 4 512 768" << true;
        QTest::newRow("text chat") << "MjImage gptKey job7 4 512 768" << false;
        QTest::newRow("no open window") << "MjImage gone job7 4 512 768" << false;
        QTest::newRow("fields that do not parse") << "MjImage mjKey job7 four 512 768" << false;
    }
    void gridButtonsReachTheImageChatOfTheirWindow()
    {
        QFETCH(QString, description);
        QFETCH(bool, sent);
        QTemporaryDir dir;
        auto store = test::openStore(dir.path(), QStringLiteral("viewer"));
        {
            auto *windows = putService(new WindowFreamworkController(store.get()));
            auto image = test::makeConfig(QStringLiteral("mjKey"));
            image->setServiceType(SingleChatConfig::kImageServiceType);
            windows->createWindowFromConfig(test::makeConfig(QStringLiteral("gptKey")));
            windows->createWindowFromConfig(image);
            QVERIFY(qobject_cast<MJSingleChatController *>(windows->currentWindow()->controller()));

            MessageViewSupport support;
            QSignalSpy spy(&support, &MessageViewSupport::imageOperationSent);
            QCOMPARE(support.doSome(description, QStringLiteral("v"), 3, QStringLiteral("http://h/a.png ")),
                                    sent);
            QCOMPARE(spy.count(), sent ? 1 : 0);
            if (sent)
                QCOMPARE(spy.first(), (QVariantList{"mjKey", "job7", "v", 3, "http://h/a.png "}));
            delete windows;
        }
        store.reset();
    }
};

QTEST_MAIN(MessageViewSupportTest)
#include "test_message_view_support.moc"
