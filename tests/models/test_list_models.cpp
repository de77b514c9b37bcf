// Every list model under QAbstractItemModelTester while it is filled and changed, and the
// roles a change names.

#include "chat_test_util.h"

#include <chat_window_history_service.h>
#include <favorite_controller.h>
#include <gpt_single_chat_controller.h>
#include <message_list_model.h>
#include <showcase_controller.h>
#include <window_freamwork_controller.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace tolven;
using namespace tolven::test;

namespace {
// Fills and changes one kind of model while a tester watches it; returns the model.
using Exercise = std::function<void(QAbstractItemModel **model, store::JsonStore *store)>;
} // namespace
// Registers the std::function alias as a metatype so that QTest::addColumn<Exercise> and QFETCH
// can store it in and read it back from the test's data table.
Q_DECLARE_METATYPE(Exercise)

class ListModelsTest : public QObject
{
    Q_OBJECT

    SignedInUser m_user;

    // Reads the roles argument of the i-th recorded dataChanged emission; the spy records topLeft,
    // bottomRight and roles, so the roles sit at argument index 2.
    static QList<int> rolesOf(const QSignalSpy &spy, int i) { return spy.at(i).at(2).value<QList<int>>(); }

private Q_SLOTS:
    // Each row gets a freshly opened signed-in user, whose store filledAndChanged passes to the
    // exercise; cleanup closes it again so rows share no stored state.
    void init() { QVERIFY(m_user.open(QStringLiteral("u1"))); }
    void cleanup() { m_user.close(); }

    void filledAndChanged_data()
    {
        QTest::addColumn<Exercise>("exercise");
        // Each exercise sets *out before anything can fail, so that a QCOMPARE which returns early
        // from the lambda still leaves filledAndChanged a model to check and delete. The tester is
        // a local, so it stops watching when the lambda returns, before the model is deleted.
        QTest::newRow("messages") << Exercise([](QAbstractItemModel **out, store::JsonStore *) {
            auto *m = new MessageListModel;
            *out = m;
            // In QtTest mode every inconsistency the tester finds in the model's signals or data
            // becomes a failure of the current row.
            QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
            m->append(msg("user", "hello"));
            m->append(msg("assistant", ""));
            // The immediately invoked lambda copies row 1, changes only its content and hands back
            // the copy, as a streamed piece would.
            m->replace(1, [&] {
                Message a = m->at(1);
                a.setContent("Hi");
                return a;
            }());
            m->removeAt(0);
            // After the removeAt(0) above only one row is left, so row 5 is out of range.
            m->removeAt(5); // no such row: nothing happens
            m->setMessages({msg("user", "a"), msg("user", "b"), msg("user", "c")});
            m->clear();
            // Clearing an empty model a second time checks that no remove signals are sent for
            // zero rows.
            m->clear();
        });
        QTest::newRow("sessions") << Exercise([](QAbstractItemModel **out, store::JsonStore *) {
            auto *m = new SessionListModel;
            *out = m;
            QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
            m->append({msg("user", "one", "m1"), msg("assistant", "two", "m2")});
            // An empty list adds no rows; the tester would fail on an insert signal with last
            // below first.
            m->append({});
            m->replaceMessage(m->find("m2"), msg("assistant", "three", "m2"));
            m->removeMessage(m->find("m1"));
            // Whatever find returns for an unknown id must be ignored by removeMessage.
            m->removeMessage(m->find("absent"));
            m->setSessions({});
        });
        QTest::newRow("chat windows") << Exercise([](QAbstractItemModel **out, store::JsonStore *store) {
            auto *m = new ChatWindowListModel;
            *out = m;
            QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
            for (const char *key : {"k1", "k2", "k3"})
                m->append(new SingleChatWindow(new GPTSingleChatController(makeConfig(key), store), key, m));
            QCOMPARE(m->data(m->index(1), ChatWindowListModel::KeyRole).toString(), QStringLiteral("k2"));
            // takeAt hands the window back to the caller, who deletes it; an index past the three
            // rows gives null.
            delete m->takeAt(1);
            QCOMPARE(m->takeAt(7), nullptr);
        });
        QTest::newRow("configurations") << Exercise([](QAbstractItemModel **out, store::JsonStore *) {
            auto *m = new ConfigListModel;
            *out = m;
            QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
            m->insert(0, makeConfig("a", "A", 10));
            // The one existing row means index 9 is clamped to 1; inserting c at 1 then gives a,
            // c, b. For b to end at index 0, the sort must put the largest of 10, 20 and 30 first,
            // so the later removeAt(2) drops a.
            m->insert(9, makeConfig("b", "B", 30)); // clamped to the end
            m->insert(1, makeConfig("c", "C", 20));
            m->sortByLastMessageTime();
            QCOMPARE(m->indexOfKey("b"), 0);
            // The config at row 0 is changed through its own setter, not through the model.
            m->at(0)->setDefaultTitle(QStringLiteral("B2"));
            m->removeAt(2);
            m->setConfigs({makeConfig("x"), makeConfig("y")});
        });
        QTest::newRow("favourites") << Exercise([](QAbstractItemModel **out, store::JsonStore *) {
            auto *m = new FavoriteListModel;
            *out = m;
            QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
            m->append(Favorite(QJsonObject{{"prompt", "a"}}, "chat", "text"));
            // Prepending the favourite that has a url puts it at row 0, which is why HasImgRole is
            // true there.
            m->prepend(Favorite(QJsonObject{{"prompt", "b"}, {"url", "https://example.org/b.png"}},
                                "showcase", "img"));
            QCOMPARE(m->data(m->index(0), FavoriteListModel::HasImgRole).toBool(), true);
            m->removeAt(1);
            // Only one row remains after removeAt(1), so row 3 is out of range.
            m->removeAt(3);
        });
        QTest::newRow("showcase") << Exercise([](QAbstractItemModel **out, store::JsonStore *) {
            auto *m = new ShowcaseListModel(QStringLiteral("Hot"));
            *out = m;
            QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
            m->append({Showcase::fromJson({{"id", "s1"}}), Showcase::fromJson({{"id", "s2"}})});
            m->append({});
            m->setFav(1, true);
            m->setFav(1, true); // unchanged: no change announced
            // Only two showcase rows exist, so index 4 is out of range.
            m->setFav(4, true);
        });
    }

    void filledAndChanged()
    {
        QFETCH(Exercise, exercise);
        QAbstractItemModel *model = nullptr;
        exercise(&model, m_user.store.get());
        // A row whose exercise failed before creating a model leaves the pointer null.
        QVERIFY(model);
        delete model;
    }

    // A streamed piece names the content roles (and the whole map), not all eleven; the
    // count follows every insertion and removal.
    void changesNameTheirRoles()
    {
        MessageListModel m;
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        // countChanged is recorded so the final count of three can be checked: two appends and one
        // removal, with no count change from either replace.
        QSignalSpy counted(&m, &ListModelBase::countChanged);
        m.append(msg("user", "hello", "u1"));
        m.append(msg("assistant", "", "a1"));

        Message piece = m.at(1);
        piece.setContent("Hel");
        // Only the content differs from the stored message, so the announced roles must be exactly
        // display, content and the whole-message role. Both lists are sorted so that their order
        // does not matter.
        m.replace(1, piece);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QList<int> roles = rolesOf(changed, 0);
        std::sort(roles.begin(), roles.end());
        QList<int> expected{Qt::DisplayRole, MessageListModel::ContentRole, MessageListModel::MessageRole};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(roles, expected);

        Message failed = m.at(0);
        failed.setMsgState(MessageState::error);
        failed.setErrMsg("Network Error.");
        // Changing state and error text must name those two roles and leave content and id out.
        m.replace(0, failed);
        roles = rolesOf(changed, 1);
        QVERIFY(roles.contains(MessageListModel::MsgStateRole) &&
                roles.contains(MessageListModel::ErrMsgRole));
        QVERIFY(!roles.contains(MessageListModel::ContentRole) && !roles.contains(MessageListModel::IdRole));

        m.removeAt(0);
        QCOMPARE(counted.size(), 3);
        QCOMPARE(m.property("count").toInt(), 1);

        SessionListModel sessions;
        QSignalSpy sessionChanged(&sessions, &QAbstractItemModel::dataChanged);
        sessions.append({msg("user", "q", "m1"), msg("assistant", "r", "m2")});
        sessions.replaceMessage(sessions.find("m2"), msg("assistant", "r2", "m2"));
        // Replacing one message inside a session names only the session's messages role.
        QCOMPARE(rolesOf(sessionChanged, 0), QList<int>{SessionListModel::MessagesRole});
    }
};

QTEST_MAIN(ListModelsTest)
#include "test_list_models.moc"
