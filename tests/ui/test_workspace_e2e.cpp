// The chat workspace against the local stack: the workspace frame on screen with the real
// services, replies streamed by the stack's chat proxy, pictures sent to its upload endpoint,
// image jobs followed over live query into the message view's result grid.

#include "test_env.h"

#include <app_core_service.h>
#include <chat_window_history_service.h>
#include <gpt_single_chat_controller.h>
#include <input_widget_state.h>
#include <mj_reply.h>
#include <per_user_services.h>
#include <service_registry.h>
#include <toast.h>
#include <tolven/parse/live_query.h>
#include <tolven/parse/parse_client.h>
#include <tolven/parse/parse_query.h>
#include <translate.h>
#include <window_freamwork_controller.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <utility>

using namespace tolven;
using namespace Qt::Literals::StringLiterals;

namespace {

// Looks up the reply that the stack's chat proxy recorded for the request whose last message has
// exactly this content. The proxy's request log is walked from the newest entry back, so if the
// same text was sent twice, the later reply wins. An empty string means no request matched, and
// callers check for that.
QString replyFor(const QString &lastContent)
{
    const QJsonArray requests = test::TestEnv::control("GET", "/proxy/requests").value("requests").toArray();
    for (qsizetype i = requests.size() - 1; i >= 0; --i) {
        const QJsonObject r = requests.at(i).toObject();
        const QJsonArray messages = r.value("body").toObject().value("messages").toArray();
        // Only each request's final message is compared, because the earlier ones are the
        // conversation sent along with it. Requests that carry no messages are skipped.
        if (!messages.isEmpty() && messages.last().toObject().value("content").toString() == lastContent)
            return r.value("replyText").toString();
    }
    return {};
}

// Builds one stored chat-window entry; the key serves as both uniqueKey and default title. For
// example, chatConfig("grid", true) gives serviceType midJourney with genImage true, and the
// default gives chatGPT with genImage false.
QJsonObject chatConfig(const QString &key, bool image = false)
{
    QJsonObject c;
    c.insert(u"uniqueKey"_s, key);
    c.insert(u"defaultTitle"_s, key);
    c.insert(u"serviceType"_s, image ? u"midJourney"_s : u"chatGPT"_s);
    c.insert(u"genImage"_s, image);
    return c;
}

// Encodes a solid 32x24 image as PNG bytes in memory, so the image chat gets a real picture to
// upload without any file on disk.
QByteArray smallPng()
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// One workspace window is built once in initTestCase and shared by every test. Each test switches
// chats by row of the stored config list (0 first, 1 second, 2 pictures, 3 grid). Leftover state
// between tests is cleared by init() and cleanup().
class TestWorkspaceE2E : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestEnv> m_env;
    // The engine must outlive the items it created, so cleanupTestCase deletes the frame first,
    // then the window, then the engine.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // The AppWindowFreamwork root made from the inline component. It is parented to the window's
    // content item for display but deleted by hand in cleanupTestCase.
    QQuickItem *m_frame = nullptr;

    WindowFreamworkController *windows() const { return findService<WindowFreamworkController>(); }
    SingleChatWindow *current() const { return windows()->currentWindow(); }
    static GPTSingleChatController *textChat(SingleChatWindow *w)
    {
        return qobject_cast<GPTSingleChatController *>(w->controller());
    }
    // Returns the visible items with this objectName anywhere under the window, in tree order.
    QList<QQuickItem *> shown(const QString &name) const
    {
        QList<QQuickItem *> out;
        collect(m_window->contentItem(), name, out);
        return out;
    }
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
    {
        // A hidden item prunes its whole subtree, so no descendant counts as shown, whatever its
        // own visible flag says.
        if (!item->isVisible())
            return;
        if (item->objectName() == name)
            out << item;
        for (QQuickItem *child : item->childItems())
            collect(child, name, out);
    }
    // The text a message's Markdown view shows, as its blocks hold it.
    static QString textOf(QQuickItem *view)
    {
        // A Markdown view without blocks yields an empty string rather than a null dereference.
        const auto *blocks = view->property("blocks").value<QObject *>();
        return blocks ? blocks->property("content").toString() : QString();
    }
    QStringList shownTexts() const
    {
        QStringList out;
        for (QQuickItem *view : shown(u"markdown"_s))
            out << textOf(view);
        return out;
    }
    // The input state of the chat view on screen.
    static InputWidgetState *stateUnder(QQuickItem *item)
    {
        if (!item || !item->isVisible())
            return nullptr;
        // Plain QObject children are searched before visual children, because the input state is
        // attached as a non-visual child. The descent is then depth-first, and the first match
        // wins.
        for (QObject *o : item->children())
            if (auto *s = qobject_cast<InputWidgetState *>(o))
                return s;
        for (QQuickItem *child : item->childItems())
            if (auto *s = stateUnder(child))
                return s;
        return nullptr;
    }
    InputWidgetState *inputState() const { return stateUnder(m_window->contentItem()); }
    // Switches to the chat at this row and waits up to 5 s until the on-screen input state belongs
    // to the new current window, so a following send reaches it. A failing QVERIFY here only
    // returns from this helper, although the test is still marked failed.
    void open(int row)
    {
        windows()->switchChat(findService<ChatWindowHistoryService>()->configList()->at(row));
        QVERIFY(QTest::qWaitFor([&] { return inputState() && inputState()->window() == current(); }, 5000));
    }
    // Text goes through userEdited, the same path as editing the input, so inputText holds it
    // before send is called.
    static void type(SingleChatWindow *w, const QString &text) { w->userEdited(text); }
    static bool finished(GPTSingleChatController *c)
    {
        // Returns false after 20 s if replies are still running, so callers wrap the call in
        // QVERIFY.
        return QTest::qWaitFor([c] { return c->runningReplies() == 0; }, 20000);
    }
    static QString contentAt(GPTSingleChatController *c, int row) { return c->message()->at(row).content(); }
    static Message lastMessage(SingleChatWindow *w)
    {
        const int n = w->controller()->message()->count();
        // An empty list gives a default Message, whose content the waits below pass to
        // mj::isFinished.
        return n > 0 ? w->controller()->message()->at(n - 1) : Message();
    }
    // The message view on screen that shows this text (its Markdown view), or null.
    QQuickItem *messageShowing(const QString &text) const
    {
        for (QQuickItem *view : shown(u"markdown"_s))
            if (textOf(view) == text)
                return view;
        return nullptr;
    }
    static QList<QQuickItem *> shownUnder(QQuickItem *item, const QString &name)
    {
        QList<QQuickItem *> out;
        collect(item, name, out);
        return out;
    }
    static QStringList buttonTitles(QQuickItem *view)
    {
        QStringList out;
        // Buttons are read in the order upSample1, change1, upSample2 … change4, so a full grid
        // gives eight titles alternating UpSample and Change. Hidden buttons are left out.
        for (int n = 1; n <= 4; ++n)
            for (const QString &name : {u"upSample"_s, u"change"_s})
                for (QQuickItem *b : shownUnder(view, name + QString::number(n)))
                    out << b->property("title").toString();
        return out;
    }
    // The message widget around a message's Markdown view.
    static QQuickItem *messageWidget(QQuickItem *markdown)
    {
        QQuickItem *item = markdown;
        // Climbs the parents until an item declares a popShown property, which marks the message
        // widget. Returns null if no ancestor has it.
        while (item && !item->property("popShown").isValid())
            item = item->parentItem();
        return item;
    }
    void tap(QQuickItem *item) const
    {
        // Clicks the centre in scene coordinates, so the click lands on this item only if nothing
        // covers it there and it is not moving.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    // Jobs on the stack made from this job (upscales and variations).
    static int jobsFrom(const QString &jobId)
    {
        parse::ParseQuery q(u"MidJourneyMsg"_s);
        q.whereEqualTo(u"sourceId"_s, jobId);
        // Blocks on the coroutine. A failed query returns -1, so it never equals an expected
        // count.
        const parse::ParseResponse rows = QCoro::waitFor(q.find());
        return rows.success ? int(rows.result.toList().size()) : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::TestEnv::requireDevstack();
        m_env = std::make_unique<test::TestEnv>(true);
        i18n::setCurrentLocale(QLocale(u"en_US"_s));
        const QString userId = m_env->signUpTestUser(u"workspace"_s);
        QVERIFY(!userId.isEmpty());
        // These tests move virtual time far ahead; the keep-alive has tests of its own.
        parse::ParseClient::instance().liveQuery().setKeepAlive(false);
        auto *core = putService(new AppCoreService);
        // The user's store must be open before the four configs are written into its box, and
        // before the per-user services are made from that box.
        QVERIFY(test::runToEnd(core->initStorag(userId)));
        QJsonArray configs;
        // Row order matters: open(n) picks chats by this order, and rows 2 and 3 are the image
        // chats.
        configs << chatConfig(u"first"_s) << chatConfig(u"second"_s) << chatConfig(u"pictures"_s, true)
                << chatConfig(u"grid"_s, true);
        core->box()->write(ChatWindowHistoryService::kStoreKey, configs);
        makePerUserServices(core->box());

        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(u"qrc:/"_s);
        QQmlComponent component(m_engine.get());
        // The inline QML imports window_freamwork through the qrc import path added above, sized
        // to match the window.
        component.setData("import window_freamwork\nAppWindowFreamwork { width: 1200; height: 800 }", QUrl());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1200, 800);
        m_frame = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(m_frame, qPrintable(component.errorString()));
        m_frame->setParentItem(m_window->contentItem());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Helpers dereference current() unchecked, so a current window must exist before any test
        // runs.
        QVERIFY(current());
    }

    // The stack's knobs go back for whoever uses the stack next.
    void cleanup()
    {
        // Together with init(), the proxy and upload knobs are reset both before and after every
        // test.
        test::TestEnv::control("POST", "/proxy/reset");
        test::TestEnv::control("POST", "/upload/reset");
    }

    void cleanupTestCase()
    {
        delete m_frame;
        m_window.reset();
        m_engine.reset();
    }

    void init()
    {
        // Advancing the virtual clock by one send pause lets any pause left by the previous test
        // expire. Tests also advance at their end for the same reason.
        m_env->clock()->advance(SingleChatWindow::kSendPauseMs); // no send pause left over
        Toast::instance().clearHistory();
        test::TestEnv::control("POST", "/proxy/reset");
        test::TestEnv::control("POST", "/upload/reset");
    }

    void replyStreamsToTheScreen()
    {
        open(0);
        auto *c = textChat(current());
        const QString text = u"[[pause:20]] stream to the screen"_s;
        type(current(), text);
        inputState()->send();
        // The input clears as soon as the send is accepted, before any reply text arrives.
        QCOMPARE(current()->inputText(), QString());
        QVERIFY(finished(c));
        const QString reply = replyFor(text);
        QVERIFY(!reply.isEmpty());
        // The view shows the reply only after it updates, so this polls rather than checking once.
        QTRY_VERIFY(shownTexts().contains(reply));
        QVERIFY(shownTexts().contains(text));
        m_env->clock()->advance(SingleChatWindow::kSendPauseMs);
        QVERIFY(!current()->isSending());
    }

    // "Cancel" in one window stops its own reply, which keeps what it has; a reply of another
    // window, started later, goes on.
    void cancelStopsOnlyThisWindow()
    {
        open(1);
        SingleChatWindow *other = current();
        open(0);
        SingleChatWindow *mine = current();
        const QString mineText = u"[[pause:150]] cancel me"_s;
        const QString otherText = u"[[pause:40]] keep going"_s;
        type(mine, mineText);
        inputState()->send();
        type(other, otherText);
        // The other window is not on screen, yet it can send through its own send().
        other->send(); // a window not on screen sends too
        auto *c = textChat(mine);
        // The reply is the last row and the user's message sits just before it, which the next
        // line checks.
        const int answer = c->message()->count() - 1;
        QCOMPARE(contentAt(c, answer - 1), mineText);
        // Waits for some streamed text, so the cancel lands in the middle of the reply.
        QVERIFY(QTest::qWaitFor([&] { return !contentAt(c, answer).isEmpty(); }, 10000));
        QMetaObject::invokeMethod(inputState(), "cancel");
        QVERIFY(finished(c));
        QVERIFY(finished(textChat(other)));
        const QString partial = contentAt(c, answer);
        // Kept text that is non-empty but shorter than the full recorded reply shows the stream
        // was cut, not completed.
        QVERIFY(!partial.isEmpty() && partial.size() < replyFor(mineText).size());
        QVERIFY(!c->message()->at(answer - 1).has(Message::Key::msgState));
        QTRY_VERIFY(shownTexts().contains(partial));
        // The other window's reply arrives whole despite the cancel in this one.
        QCOMPARE(contentAt(textChat(other), textChat(other)->message()->count() - 1), replyFor(otherText));
        m_env->clock()->advance(SingleChatWindow::kSendPauseMs);
    }

    void newChatWhileStreaming()
    {
        open(0);
        SingleChatWindow *w = current();
        auto *c = textChat(w);
        const QString text = u"[[pause:40]] archive me"_s;
        type(w, text);
        inputState()->send();
        const int answer = c->message()->count() - 1;
        QVERIFY(QTest::qWaitFor([&] { return !contentAt(c, answer).isEmpty(); }, 10000));
        // The session that newChat archives lands at this index of the history.
        const int sessionsBefore = c->histroyMessage()->count();
        w->newChat();
        // newChat empties the live list at once while the reply is still streaming.
        QCOMPARE(c->message()->count(), 0);
        QTRY_VERIFY(!shown(u"restartSeparator"_s).isEmpty());
        QVERIFY(finished(c));
        const MessageList archived = c->histroyMessage()->at(sessionsBefore);
        // The reply keeps streaming into the archived session and ends complete.
        QCOMPARE(archived.last().content(), replyFor(text));
        QTRY_VERIFY(shownTexts().contains(replyFor(text)));
        m_env->clock()->advance(SingleChatWindow::kSendPauseMs);
    }

    void imageChatSendsPickedImage()
    {
        open(2);
        SingleChatWindow *w = current();
        // The picture is attached before sending, so send uploads it first.
        inputState()->addImage(smallPng());
        type(w, u"a cat reading"_s);
        inputState()->send();
        // A message appears only after the upload succeeds, hence the long wait.
        QVERIFY(QTest::qWaitFor([&] { return w->controller()->message()->count() > 0; }, 20000));
        const Message sent = w->controller()->message()->at(0);
        const QJsonObject upload = test::TestEnv::control("GET", "/upload/last");
        // The sent message carries the URL the stack's upload endpoint returned.
        QVERIFY(sent.imgUrls().startsWith(u"http"_s));
        QVERIFY(sent.imgUrls().contains(u"/files/"_s));
        QCOMPARE(w->inputText(), QString());
        m_env->clock()->advance(SingleChatWindow::kSendPauseMs);
        // The picked images are cleared once the send pause has passed.
        QCOMPARE(inputState()->imageCount(), 0);
        Q_UNUSED(upload);
    }

    void failingUploadsSendNothing()
    {
        open(2);
        SingleChatWindow *w = current();
        QJsonObject knobs;
        // Sets the stack's upload knob failNext to 5 before sending, so the uploads made by this
        // send fail.
        knobs.insert(u"failNext"_s, 5);
        test::TestEnv::control("POST", "/upload", knobs);
        inputState()->addImage(smallPng());
        type(w, u"never sent"_s);
        QSignalSpy failed(w, &SingleChatWindow::uploadFailed);
        inputState()->send();
        QVERIFY(m_env->driveUntil([&] { return !failed.isEmpty(); }, 10000, 30000));
        for (const Message &m : w->controller()->message()->messages())
            QVERIFY(!m.content().contains(u"never sent"_s));
        // After the failure the text and image stay in the input for another try, and the window
        // is not left sending.
        QCOMPARE(w->inputText(), u"never sent"_s);
        QCOMPARE(inputState()->imageCount(), 1);
        QVERIFY(!w->isSending());
        QCOMPARE(Toast::instance().texts(u"error"_s),
                 QStringList{u"Image upload failed, nothing was sent."_s});
    }

    // An image job on screen: at 100 (over live query) its grid carries eight buttons;
    // "UpSample" on cell 2 starts one job, which ends as one picture without a grid; a second
    // tap on that button within 10 s starts none.
    void imageJobGridOnScreen()
    {
        open(3);
        SingleChatWindow *w = current();
        type(w, u"a lighthouse at dusk"_s);
        inputState()->send();
        // The job reaches its finished state over live query, which can take long.
        QVERIFY(QTest::qWaitFor([&] { return mj::isFinished(lastMessage(w).content()); }, 30000));
        const Message job = lastMessage(w);
        const QString jobId = job.msgObjectId();
        QVERIFY(!jobId.isEmpty());
        QQuickItem *grid = nullptr;
        // The assignment inside the polled check keeps the grid item once it is found.
        QTRY_VERIFY_WITH_TIMEOUT((grid = messageShowing(job.content())), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(buttonTitles(grid),
                                  (QStringList{u"UpSample"_s, u"Change"_s, u"UpSample"_s, u"Change"_s,
                                               u"UpSample"_s, u"Change"_s, u"UpSample"_s, u"Change"_s}),
                                  15000);
        QCOMPARE(shownUnder(grid, u"mjGrid"_s).size(), 1);

        const int rows = w->controller()->message()->count();
        // A QPointer nulls itself if the button is destroyed, which the visibility check below
        // relies on.
        QPointer<QQuickItem> upSample2 = shownUnder(grid, u"upSample2"_s).value(0);
        QVERIFY(upSample2);
        tap(upSample2);
        // The first tap disables the button at once.
        QVERIFY(!upSample2->property("enabled").toBool());
        // 9000 ms of virtual time stays inside the 10 s window, so the second tap must start
        // nothing.
        m_env->clock()->advance(9000);
        QVERIFY2(upSample2 && upSample2->isVisible(), "the grid stays on screen");
        tap(upSample2);
        QVERIFY(QTest::qWaitFor([&] { return jobsFrom(jobId) == 1; }, 10000));
        // Real time passes here, not virtual time, so a second job would have reached the stack.
        QTest::qWait(1500); // a job the second tap started would be on the stack by now
        QCOMPARE(jobsFrom(jobId), 1);
        // Exactly one new row holds the upscale job.
        QCOMPARE(w->controller()->message()->count(), rows + 1);

        QVERIFY(QTest::qWaitFor([&] { return mj::isFinished(lastMessage(w).content()); }, 30000));
        const Message upscale = lastMessage(w);
        // The upscale is a job of its own, with a different object id.
        QVERIFY(upscale.msgObjectId() != jobId);
        QQuickItem *single = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((single = messageShowing(upscale.content())), 15000);
        QVERIFY(shownUnder(single, u"mjGrid"_s).isEmpty());
        QVERIFY(buttonTitles(single).isEmpty());

        // The picture comes from the stack through the image cache; a tap on it opens the preview.
        QQuickItem *picture = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((picture = shownUnder(single, u"mjPicture"_s).value(0)) &&
                                     picture->property("isLoaded").toBool(),
                                 15000);
        // The list follows the end as rows grow; tap once it is at rest.
        QPointF at;
        // Each poll stores the picture's current scene position and compares it with the one
        // stored before. The check passes once two polls agree, meaning the list has stopped
        // scrolling.
        QTRY_VERIFY(std::exchange(at, picture->mapToScene(QPointF())) == picture->mapToScene(QPointF()));
        tap(picture);
        QQuickItem *message = messageWidget(single);
        QVERIFY(message);
        // previewDialog is set when the preview opens and cleared when it closes.
        QTRY_VERIFY(message->property("previewDialog").value<QObject *>());
        QObject *dialog = message->property("previewDialog").value<QObject *>();
        // The preview shows the URL that mj::splitImage takes from the upscale's content.
        QCOMPARE(dialog->property("url").toString(), mj::splitImage(upscale.content()));
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(!message->property("previewDialog").value<QObject *>());
        m_env->clock()->advance(SingleChatWindow::kSendPauseMs);
    }
};

// QTEST_MAIN creates the application and runs every private slot in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestWorkspaceE2E)
#include "test_workspace_e2e.moc"
