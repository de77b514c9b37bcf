// The chat window's C++ side: the flat message list, the send on the window object, and
// the input rules that need no view (line breaks, translation bar, picked images).

#include "chat_test_util.h"
#include "test_env.h"

#include "chat_timeline_model.h"
#include "file_dialogs.h"
#include "input_widget_state.h"
#include "mid_journey_service.h"
#include "service_registry.h"
#include "single_chat_window.h"
#include "toast.h"
#include "translate.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace tolven;
using namespace tolven::test;

namespace {

// A chat controller that only records what it is handed.
class RecordingController : public SingleChatControllerInterface
{
public:
    // The constructor calls startHistory() right away, so each controller a test gets has done
    // this before any test reads histroyMessage() or calls newChat(). The third base argument is
    // passed as nullptr.
    RecordingController(const SingleChatConfigPtr &config, store::JsonStore *store)
        : SingleChatControllerInterface(config, store, nullptr)
    {
        startHistory();
    }
    using SingleChatControllerInterface::addMessage;
    // Only a call with no prompt counts as a send. It records the controller's current
    // sendMessages() text together with the image URLs. Every call, prompted or not, appends a
    // user message to message(), holding the prompt if one was given and the input text otherwise.
    // Example: with input "hello" and no prompt, sends gains {"hello", images} and the list gains
    // user:"hello".
    void addMessage(const QStringList &imgUrlList, const std::optional<QString> &prompt) override
    {
        if (!prompt)
            sends.append({sendMessages(), imgUrlList});
        message()->append(msg(QStringLiteral("user"), prompt.value_or(sendMessages())));
    }
    bool isImageChat() const override { return false; }

    // One recorded hand-over: the input text the controller held at that moment and the image URLs
    // it was given.
    struct Send
    {
        QString text;
        QStringList images;
    };
    // Entries are kept in call order, so the tests read sends.size() as the number of sends and
    // at(i) as the i-th.
    QList<Send> sends;
};

// Counts picker openings and hands out one fixed file.
class CountingDialogs : public FileDialogs
{
public:
    // Each openFile answers with this path. Clearing it makes the picker answer with an empty
    // string, which pickingStopsAtFour uses to mean a cancelled pick.
    QString file;
    // Counts only actual openFile calls, so a pick that is refused before a dialog would open
    // leaves it unchanged.
    int opened = 0;
    QCoro::Task<QString> openFile(QString, QStringList) override
    {
        ++opened;
        const QString answer = file; // a copy: GCC 12 moves from a member named in co_return
        co_return answer;
    }
    // No test here saves a file; the save dialog resolves to an empty path.
    QCoro::Task<QString> saveFile(QString, QString) override { co_return QString(); }
};

// A system message marked hidden. The list tests expect it to take no row, whether it sits in the
// current session or in an archived one.
Message hidden(const QString &content)
{
    Message m = msg(QStringLiteral("system"), content);
    m.setHide(true);
    return m;
}

// The list as text: "tips:T", "sep", or role:text.
QStringList shape(const ChatTimelineModel &model)
{
    // Each row's KindRole picks how it is printed. The default branch catches every message row
    // and prints role:text. Example: tips "T" followed by a user "hi" gives {"tips:T", "user:hi"}.
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex i = model.index(r);
        switch (model.data(i, ChatTimelineModel::KindRole).toInt()) {
        case ChatTimelineModel::TipsRow:
            out << QStringLiteral("tips:") + model.data(i, ChatTimelineModel::TipsRole).toString();
            break;
        case ChatTimelineModel::SeparatorRow:
            out << QStringLiteral("sep");
            break;
        default:
            out << model.data(i, ChatTimelineModel::RoleRole).toString() + u':' +
                       model.data(i, ChatTimelineModel::TextRole).toString();
        }
    }
    return out;
}

} // namespace

// init() builds a fresh environment, temporary directory and store for every test function.
// cleanup() deletes every direct child, which covers every controller and window made through
// controller() and window().
class ChatWorkspaceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // The store's files live in this directory. cleanup() resets m_store before m_dir, so the
    // store is closed before its directory is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<store::JsonStore> m_store;

    // The config key is "k" plus a running number ("k1", "k2", ...), so two controllers made in
    // one test do not share a key. Parenting the controller to the test object lets cleanup() free
    // it.
    RecordingController *controller(const QString &tips = {})
    {
        auto config = makeConfig(QStringLiteral("k") + QString::number(++m_next));
        config->setTips(tips);
        auto *c = new RecordingController(config, m_store.get());
        c->setParent(this);
        return c;
    }
    // The window and its controller are both direct children of the test object, so cleanup()
    // deletes both of them.
    SingleChatWindow *window(const QString &tips = {})
    {
        return new SingleChatWindow(controller(tips), QStringLiteral("w"), this);
    }
    // init() does not reset this counter, so keys keep counting up across test functions.
    int m_next = 0;

private Q_SLOTS:
    // The en_US locale makes trText and the toast texts compare against English strings. Clearing
    // the toast history means that Toast::texts() in a test sees only that test's toasts. The
    // QVERIFY on the store fails the test early if the store could not be opened.
    void init()
    {
        m_env = std::make_unique<TestEnv>(true);
        DeploymentSettings::setCurrent(TestEnv::offlineSettings());
        i18n::setCurrentLocale(QLocale(QStringLiteral("en_US")));
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = openStore(m_dir->path(), QStringLiteral("user7"));
        QVERIFY(m_store);
        Toast::instance().clearHistory();
    }
    void cleanup()
    {
        // pickingStopsAtFour installs dialogs that live on its stack. Uninstalling them here keeps
        // later tests from reaching that object after it is gone.
        FileDialogs::install(nullptr);
        // The controllers hold m_store.get(), so they are deleted before the store is reset.
        qDeleteAll(findChildren<QObject *>(Qt::FindDirectChildrenOnly));
        m_store.reset();
        m_env.reset();
        m_dir.reset();
    }

    // ------------------------------------------------------------ the flat list

    void listShape_data()
    {
        // The tips header text, the archived sessions, the current session's messages, and the
        // expected shape() output.
        QTest::addColumn<QString>("tips");
        QTest::addColumn<SessionList>("archived");
        QTest::addColumn<MessageList>("current");
        QTest::addColumn<QStringList>("expected");

        const Message hi = msg("user", "hi");
        const Message answer = msg("assistant", "hello");
        const Message empty = msg("assistant", "");
        QTest::newRow("nothing") << QString() << SessionList{} << MessageList{} << QStringList{};
        QTest::newRow("tips, no archive")
            << QStringLiteral("Ask me") << SessionList{} << MessageList{hi, answer}
                                        << QStringList{"tips:Ask me", "user:hi", "assistant:hello"};
        // Each archived session is printed in order and followed by a "sep" row. The current
        // session follows the last separator with no separator of its own. The tips header comes
        // first of all.
        QTest::newRow("two archived sessions") << QStringLiteral("T") << SessionList{{hi}, {answer}} << MessageList{hi}
                 << QStringList{"tips:T", "user:hi", "sep", "assistant:hello", "sep", "user:hi"};
        // The hidden system messages produce no rows, and an assistant message with empty content
        // is shown as "...".
        QTest::newRow("hidden takes no row, empty shows ...")
            << QString() << SessionList{{hidden("sys"), hi}} << MessageList{hidden("sys"), empty}
            << QStringList{"user:hi", "sep", "assistant:..."};
        // Two empty archived sessions still give two separators, even though they have no messages
        // between them.
        QTest::newRow("empty archived session keeps its separator")
            << QString() << SessionList{{}, {}} << MessageList{} << QStringList{"sep", "sep"};
    }

    void listShape()
    {
        QFETCH(QString, tips);
        QFETCH(SessionList, archived);
        QFETCH(MessageList, current);
        QFETCH(QStringList, expected);
        auto *c = controller(tips);
        c->histroyMessage()->setSessions(archived);
        c->message()->setMessages(current);
        ChatTimelineModel model;
        // The tester is attached before setController, so the switch to the controller's data is
        // also checked against the model's invariants.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setController(c);
        QCOMPARE(shape(model), expected);
    }

    // An assistant message with only a role and content set reads back with the default state
    // sendSucc. A failed user message reads back its own state, error text and translating flag.
    void messageRowsCarryDefaults()
    {
        auto *c = controller();
        Message bare;
        bare.setRole(QStringLiteral("assistant"));
        bare.setContent(QStringLiteral("x"));
        Message failed = msg("user", "y");
        failed.setMsgState(MessageState::error);
        failed.setErrMsg(QStringLiteral("boom"));
        failed.setTranslating(true);
        c->message()->setMessages({bare, failed});
        ChatTimelineModel model;
        model.setController(c);
        const QModelIndex a = model.index(0);
        QCOMPARE(model.data(a, ChatTimelineModel::MsgStateRole).toInt(), int(MessageState::sendSucc));
        QCOMPARE(model.data(a, ChatTimelineModel::MsgStateNameRole).toString(), QStringLiteral("sendSucc"));
        for (int role :
             {ChatTimelineModel::ErrMsgRole, ChatTimelineModel::MsgIdRole, ChatTimelineModel::ImgUrlsRole}) {
            // An unset error, id or image list comes back as an empty QString. It is not an
            // invalid QVariant, unlike TranslateContentRole below.
            QCOMPARE(model.data(a, role).metaType(), QMetaType::fromType<QString>());
            QCOMPARE(model.data(a, role).toString(), QString());
        }
        QVERIFY(model.data(a, ChatTimelineModel::IsAssistantRole).toBool());
        QVERIFY(!model.data(a, ChatTimelineModel::TranslateContentRole).isValid());
        QVERIFY(!model.data(a, ChatTimelineModel::TranslatingRole).toBool());
        const QModelIndex b = model.index(1);
        QCOMPARE(model.data(b, ChatTimelineModel::MsgStateRole).toInt(), int(MessageState::error));
        QCOMPARE(model.data(b, ChatTimelineModel::MsgStateNameRole).toString(), QStringLiteral("error"));
        QCOMPARE(model.data(b, ChatTimelineModel::ErrMsgRole).toString(), QStringLiteral("boom"));
        QVERIFY(model.data(b, ChatTimelineModel::TranslatingRole).toBool());
    }

    // Every change keeps the list equal to one built afresh, and a change of one message
    // in the current session is announced as that one row.
    void followsEveryChange()
    {
        auto *c = controller(QStringLiteral("tips"));
        c->message()->setMessages({hidden("sys"), msg("user", "a")});
        ChatTimelineModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setController(c);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        // Builds a second model on the same controller from scratch. After every change the
        // incrementally updated model must print the same as this rebuild.
        auto same = [&] {
            ChatTimelineModel fresh;
            fresh.setController(c);
            return shape(model) == shape(fresh);
        };

        // append returns the index of the new message. The answer starts empty and then grows in
        // two pieces, "Hel" and "lo".
        const int answer = c->message()->append(msg("assistant", ""));
        QVERIFY(same());
        // Clearing here leaves only the two replacements below to be counted.
        changes.clear();
        for (const char *piece : {"Hel", "lo"}) {
            Message m = c->message()->at(answer);
            m.setContent(m.content() + QLatin1String(piece));
            c->message()->replace(answer, m);
        }
        // Each replaced piece gives exactly one dataChanged, and both its top-left and
        // bottom-right rows are the answer's last row.
        QCOMPARE(changes.size(), 2);
        for (const auto &args : changes) {
            QCOMPARE(args.at(0).toModelIndex().row(), model.rowCount() - 1);
            QCOMPARE(args.at(1).toModelIndex().row(), model.rowCount() - 1);
        }
        QCOMPARE(shape(model).last(), QStringLiteral("assistant:Hello"));

        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
        c->newChat(); // archive, then empty the current session
        QVERIFY(same());
        // The session's rows stay (the list keeps their items); only the separator comes.
        QCOMPARE(removals.size(), 0);
        QCOMPARE(insertions.size(), 1);
        // The rowsInserted arguments are parent, first and last. When first equals last, exactly
        // one row was added, and the next check finds it to be a separator.
        QCOMPARE(insertions.at(0).at(1).toInt(), insertions.at(0).at(2).toInt());
        QCOMPARE(model.data(model.index(insertions.at(0).at(1).toInt()), ChatTimelineModel::KindRole).toInt(),
                 int(ChatTimelineModel::SeparatorRow));

        // A piece streamed into the archived answer changes its one row.
        changes.clear();
        // The first archived session ends with the "Hello" answer. find turns that answer's id
        // into the position that replaceMessage takes.
        const auto pos = c->histroyMessage()->find(c->histroyMessage()->at(0).last().id());
        Message grown = c->histroyMessage()->at(0).at(pos.message);
        grown.setContent(grown.content() + QStringLiteral("!"));
        c->histroyMessage()->replaceMessage(pos, grown);
        QCOMPARE(changes.size(), 1);
        const int answerRow = model.rowOfMessage(grown.id());
        QCOMPARE(changes.at(0).at(0).toModelIndex().row(), answerRow);
        QCOMPARE(changes.at(0).at(1).toModelIndex().row(), answerRow);
        QCOMPARE(model.data(model.index(answerRow), ChatTimelineModel::TextRole).toString(),
                 QStringLiteral("Hello!"));
        c->histroyMessage()->insertMessage({0, 1}, msg("user", "inserted"));
        QVERIFY(same());
        c->histroyMessage()->insertMessage({0, 0}, hidden("hidden"));
        QVERIFY(same());
        c->histroyMessage()->removeMessage({0, 2});
        QVERIFY(same());
        c->histroyMessage()->removeMessage({0, 0});
        QVERIFY(same());
        c->message()->append(msg("user", "b"));
        c->message()->append(hidden("h"));
        QVERIFY(same());
        c->message()->replace(1, msg("user", "now shown")); // hidden -> shown
        QVERIFY(same());
        c->message()->replace(0, hidden("gone")); // shown -> hidden
        QVERIFY(same());
        c->message()->removeAt(0);
        QVERIFY(same());
        c->configObject()->setTips(QString()); // tips header goes
        QVERIFY(same());
        c->newChat();
        QVERIFY(same());
        // Trace: the first archived session ends as [sys (hidden), a, Hello!], which prints user:a
        // and assistant:Hello!. The current session reaches [now shown] and is archived by the
        // second newChat. The tips were cleared, so no header row is printed.
        QCOMPARE(shape(model), (QStringList{"user:a", "assistant:Hello!", "sep", "user:now shown", "sep"}));
        // No change above resets the model; every one of them went through row-level signals.
        QCOMPARE(resets.size(), 0);
    }

    // A changed message is announced with the row roles that show what changed, in the
    // current session and in an archived one alike: a streamed piece re-evaluates the text
    // of its row and nothing else.
    void rowChangesNameTheirRoles_data()
    {
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<int>>("expected"); // {-1}: no announcement; {}: any role

        using R = ChatTimelineModel;
        // A streamed piece must name exactly these three roles: the row's text, its content and
        // its display role.
        const QList<int> text{R::TextRole, R::ContentRole, Qt::DisplayRole};
        for (bool archived : {false, true}) {
            const char *where = archived ? "archived" : "current";
            QTest::addRow("%s: streamed piece", where) << archived << "piece" << text;
            QTest::addRow("%s: failed", where)
                << archived << "failed" << QList<int>{R::MsgStateRole, R::MsgStateNameRole, R::ErrMsgRole};
            QTest::addRow("%s: translated", where)
                << archived << "translated" << QList<int>{R::TranslateContentRole};
            // A change to a field that no row role exposes must produce no dataChanged at all.
            QTest::addRow("%s: a key no row shows", where) << archived << "objectId" << QList<int>{-1};
            // update with an empty role list is expected to be announced with an empty role list,
            // which in Qt means that any role may have changed.
            QTest::addRow("%s: edited, roles unnamed", where) << archived << "unnamed" << QList<int>{};
        }
    }
    void rowChangesNameTheirRoles()
    {
        QFETCH(bool, archived);
        QFETCH(QString, change);
        QFETCH(QList<int>, expected);
        auto *c = controller();
        c->message()->setMessages({msg("user", "q"), msg("assistant", "Hel")});
        // In the archived variant newChat moves both messages into the history, so the same edits
        // go through histroyMessage() instead of message().
        if (archived)
            c->newChat();
        ChatTimelineModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setController(c);
        const QString id = archived ? c->histroyMessage()->at(0).last().id() : c->message()->at(1).id();
        const int row = model.rowOfMessage(id);
        QVERIFY(row >= 0);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        const auto pos = c->histroyMessage()->find(id);
        const Message old = archived ? c->histroyMessage()->at(0).at(pos.message) : c->message()->at(1);
        auto put = [&](const Message &m) {
            if (archived)
                c->histroyMessage()->replaceMessage(pos, m);
            else
                c->message()->replace(1, m);
        };
        // update carries the roles of the message list. The case "piece" expects
        // MessageListModel::ContentRole to be announced as the timeline's TextRole, ContentRole
        // and Qt::DisplayRole.
        auto edit = [&](const std::function<void(Message &)> &f, const QList<int> &roles) {
            if (archived)
                c->histroyMessage()->updateMessage(pos, f, roles);
            else
                c->message()->update(1, f, roles);
        };
        Message m = old;
        if (change == QLatin1String("piece")) {
            edit([](Message &x) { x.setContent(x.content() + QStringLiteral("lo")); },
                 {MessageListModel::ContentRole});
        } else if (change == QLatin1String("failed")) {
            m.setMsgState(MessageState::error);
            m.setErrMsg(QStringLiteral("boom"));
            put(m);
        } else if (change == QLatin1String("translated")) {
            m.setTranslateContent(QStringLiteral("译文"));
            put(m);
        } else if (change == QLatin1String("objectId")) {
            m.setMsgObjectId(QStringLiteral("obj1"));
            put(m);
        } else {
            edit([](Message &x) { x.setContent(QStringLiteral("other")); }, {});
        }

        if (expected == QList<int>{-1}) {
            QCOMPARE(changes.size(), 0);
            return;
        }
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toModelIndex().row(), row);
        QCOMPARE(changes.at(0).at(1).toModelIndex().row(), row);
        // The third dataChanged argument is the role list. Both lists are sorted, so the order in
        // which roles are named does not matter.
        QList<int> roles = changes.at(0).at(2).value<QList<int>>();
        std::sort(roles.begin(), roles.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(roles, expected);
        if (change == QLatin1String("piece"))
            QCOMPARE(model.data(model.index(row), ChatTimelineModel::TextRole).toString(),
                     QStringLiteral("Hello"));
    }

    // ------------------------------------------------------------ sending

    void sendHandsOverAndPausesOneSecond()
    {
        auto *w = window();
        auto *c = static_cast<RecordingController *>(w->controller());
        QSignalSpy sent(w, &SingleChatWindow::sent);
        QSignalSpy finished(w, &SingleChatWindow::sendFinished);

        w->send(); // empty input: nothing, and ready for the next send
        QVERIFY(!w->isSending());
        QVERIFY(c->sends.isEmpty());

        // Typing through the window also sets the controller's sendMessages(), and that is the
        // text addMessage records.
        w->userEdited(QStringLiteral("hello"));
        QCOMPARE(c->sendMessages(), QStringLiteral("hello"));
        w->send();
        QCOMPARE(c->sends.size(), 1);
        QCOMPARE(c->sends.at(0).text, QStringLiteral("hello"));
        // After the hand-over the input is cleared both in the window and in the controller.
        QCOMPARE(w->inputText(), QString());
        QCOMPARE(c->sendMessages(), QString());
        QCOMPARE(sent.size(), 1);
        QVERIFY(w->isSending());

        w->userEdited(QStringLiteral("again"));
        w->send(); // within the second: ignored
        QCOMPARE(c->sends.size(), 1);
        QCOMPARE(w->inputText(), QStringLiteral("again"));

        // The test clock is virtual. After 999 ms the pause still holds; at exactly 1000 ms it
        // ends and sendFinished fires once.
        m_env->clock()->advance(999);
        QVERIFY(w->isSending());
        QCOMPARE(finished.size(), 0);
        m_env->clock()->advance(1);
        QVERIFY(!w->isSending());
        QCOMPARE(finished.size(), 1);
        // The text "again" typed during the pause was kept, so this send goes through as the
        // second entry.
        w->send();
        QCOMPARE(c->sends.size(), 2);
        QCOMPARE(c->sends.at(1).text, QStringLiteral("again"));
    }

    void failedUploadSendsNothing()
    {
        // Registers a MidJourneyService on this test's store before the window is created.
        putService(new MidJourneyService(m_store.get()));
        auto *w = window();
        auto *c = static_cast<RecordingController *>(w->controller());
        InputWidgetState state;
        state.setWindow(w);
        // The explicit length 17 covers the leading byte plus the 16 characters that follow, and
        // leaves out the terminating null.
        state.addImage(QByteArray("\x89PNG fake picture", 17));
        w->userEdited(QStringLiteral("draw this"));
        QSignalSpy failed(w, &SingleChatWindow::uploadFailed);
        state.send();
        QVERIFY(w->isSending());
        // The loopback port refuses: five attempts with their pauses, then the toast.
        QVERIFY(m_env->driveUntil([&] { return !failed.isEmpty(); }, 10000, 20000));
        // A failed upload leaves no entry in sends and ends the sending state. The typed text and
        // the picked image both stay in place.
        QVERIFY(c->sends.isEmpty());
        QVERIFY(!w->isSending());
        QCOMPARE(w->inputText(), QStringLiteral("draw this"));
        QCOMPARE(c->sendMessages(), QStringLiteral("draw this"));
        QCOMPARE(state.imageCount(), 1);
        QCOMPARE(Toast::instance().texts(
            QStringLiteral("error")),
            QStringList{trText(QStringLiteral("Image upload failed, nothing was sent."))});
    }

    // ------------------------------------------------------------ input rules

    void lineBreak_data()
    {
        // base is where the break goes and cursor is the expected caret afterwards. Example:
        // "abcd" with base 2 gives "ab\ncd" with cursor 3, that is base + 1. With base -1 the
        // break is appended, giving cursor 5, the length plus one. The rows with a selection show
        // that only base is used and the selected text stays.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cursor");
        QTest::newRow("caret after ab") << QString("abcd") << 2 << QString("ab\ncd") << 3;
        QTest::newRow("bc selected from the left") << QString("abcd") << 1 << QString("a\nbcd") << 2;
        QTest::newRow("bc selected from the right") << QString("abcd") << 3 << QString("abc\nd") << 4;
        QTest::newRow("caret at the start") << QString("abcd") << 0 << QString("\nabcd") << 1;
        QTest::newRow("no selection") << QString("abcd") << -1 << QString("abcd\n") << 5;
        QTest::newRow("empty field") << QString("") << 0 << QString("\n") << 1;
    }

    void lineBreak()
    {
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(QString, expected);
        QFETCH(int, cursor);
        auto *w = window();
        InputWidgetState state;
        state.setWindow(w);
        // The returned map holds "text" and "cursor". The new text is also written into the
        // window's input and the controller's sendMessages().
        const QVariantMap r = state.insertLineBreak(text, base);
        QCOMPARE(r.value("text").toString(), expected);
        QCOMPARE(r.value("cursor").toInt(), cursor);
        QCOMPARE(w->inputText(), expected);
        QCOMPARE(w->controller()->sendMessages(), expected);
    }

    void editAppendsOnlyForUserMessages()
    {
        auto *w = window();
        w->userEdited(QStringLiteral("start "));
        // With the first argument true the call returns false and the input stays as it was. With
        // false, the text is appended to the input and to the controller.
        QVERIFY(!w->editMessage(true, QStringLiteral("reply")));
        QCOMPARE(w->inputText(), QStringLiteral("start "));
        QVERIFY(w->editMessage(false, QStringLiteral("mine")));
        QCOMPARE(w->inputText(), QStringLiteral("start mine"));
        QCOMPARE(w->controller()->sendMessages(), QStringLiteral("start mine"));
    }

    void translationBar()
    {
        auto *w = window();
        InputWidgetState state;
        state.setWindow(w);
        // The translator keeps its own message list, separate from the window controller's list.
        // The test drives that list directly to simulate replies.
        MessageListModel *t = state.translateHelper()->message();
        QCOMPARE(state.translateHelper()->config()->hidePrompt(), InputWidgetState::translatorInstruction());
        QVERIFY(state.translateHelper()->config()->hideController());

        state.translate(QStringLiteral("a")); // one character: no request, the bar opens
        QVERIFY(state.showTranslateBar());
        QCOMPARE(t->count(), 0);
        // With the bar open and no reply yet, a translation counts as pending.
        QVERIFY(state.translationPending());
        w->userEdited(QStringLiteral("ab"));
        QVERIFY(!state.replace()); // nothing translated: the field stays
        QCOMPARE(w->inputText(), QStringLiteral("ab"));

        state.translate(QStringLiteral("a")); // a second press closes it
        QVERIFY(!state.showTranslateBar());

        // A reply streams into the translator's list; the bar follows it.
        t->append(msg("user", "你好"));
        t->append(msg("assistant", "..."));
        // An assistant reply of "..." still counts as pending. Once its text arrives,
        // translation() returns that reply and replace() copies it into both the input and the
        // controller.
        QVERIFY(state.translationPending());
        t->replace(1, msg("assistant", "Hello"));
        QVERIFY(!state.translationPending());
        QCOMPARE(state.translation(), QStringLiteral("Hello"));
        QVERIFY(state.replace());
        QCOMPARE(w->inputText(), QStringLiteral("Hello"));
        QCOMPARE(w->controller()->sendMessages(), QStringLiteral("Hello"));

        // A failed translation shows its error and replaces nothing.
        Message failed = msg("user", "再来");
        failed.setMsgState(MessageState::error);
        failed.setErrMsg(QStringLiteral("Network Error. refused null"));
        // A failed message appended last supplies translationError(). The translation is then no
        // longer pending, and replace() refuses to act.
        t->append(failed);
        QCOMPARE(state.translationError(), QStringLiteral("Network Error. refused null"));
        QVERIFY(!state.translationPending());
        QVERIFY(!state.replace());
        QCOMPARE(w->inputText(), QStringLiteral("Hello"));

        // Typing hides the bar.
        state.translate(QStringLiteral("x"));
        QVERIFY(state.showTranslateBar());
        // Typing reported through the state object, not through the window, is what hides the bar.
        state.userEdited(QStringLiteral("Hello!"));
        QVERIFY(!state.showTranslateBar());
    }

    void pickingStopsAtFour()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.png"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Writes a small file that begins like a PNG. The tests below check that picking it yields
        // a data:image/png URL.
        f.write("\x89PNG picture");
        f.close();
        CountingDialogs dialogs;
        dialogs.file = file;
        FileDialogs::install(&dialogs);
        InputWidgetState state;
        state.setWindow(window());
        QSignalSpy changed(&state, &InputWidgetState::imagesChanged);
        // Each of the first four picks opens the dialog once and adds exactly one image.
        for (int i = 1; i <= 4; ++i) {
            QVERIFY(runToEnd(state.pickImageTask()));
            QCOMPARE(dialogs.opened, i);
            QCOMPARE(state.imageCount(), i);
        }
        QVERIFY(state.imageSources().at(0).startsWith(QStringLiteral("data:image/png;base64,")));
        // The fifth pick is refused before any dialog opens, and an info toast names the limit.
        QVERIFY(runToEnd(state.pickImageTask()));
        QCOMPARE(dialogs.opened, 4); // the fifth opened no picker
        QCOMPARE(state.imageCount(), 4);
        QCOMPARE(Toast::instance().texts(QStringLiteral("info")),
                                         QStringList{QStringLiteral("Choose a maximum of 4 images.")});

        state.deleteSelectedImage(1);
        QCOMPARE(state.imageCount(), 3);
        dialogs.file.clear(); // cancelled: nothing changes
        QVERIFY(runToEnd(state.pickImageTask()));
        QCOMPARE(state.imageCount(), 3);
        // Five changes: four successful picks and one deletion. Neither the refused pick nor the
        // cancelled pick emitted imagesChanged.
        QCOMPARE(changed.size(), 5);
    }
};

QTEST_GUILESS_MAIN(ChatWorkspaceTest)
#include "test_chat_workspace.moc"
