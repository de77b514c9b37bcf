// The configuration editor's state: cells by chat kind, the count field, emoji picks,
// Save and Cancel, and Save reaching the stored configuration list.

#include "chat_test_util.h"
#include "test_env.h"

#include "chat_window_history_service.h"
#include "edit_config_page_state.h"
#include "gpt_single_chat_controller.h"
#include "mj_single_chat_controller.h"
#include "service_registry.h"
#include "toast.h"
#include "translate.h"

#include <QSignalSpy>
#include <QTest>

using namespace tolven;
using namespace tolven::test;

namespace {

const QString kCountError = QStringLiteral("History Message Count must Integer");
const QStringList kAllKeys = {"emojiIcon",    "defaultTitle", "describe", "prompt", "defaultSendMessageCount",
                              "parameterlist"};

QJsonObject editableJson(const QString &key, bool image, bool hideFirstPrompt,
                         const QJsonObject &parameters = QJsonObject{{"temperature", 0.7}})
{
    SingleChatConfigArgs a;
    a.key = key;
    a.defaultTitle = QStringLiteral("Chat");
    a.describe = QStringLiteral("About");
    a.prompt = QStringLiteral("Be brief");
    a.hideFirstPrompt = hideFirstPrompt;
    a.serviceType = image ? QStringLiteral("midJourney") : QStringLiteral("chatGPT");
    a.lastMessageTime = 1;
    return SingleChatConfig::create(4, QString(), true, parameters, a)->toJson();
}

} // namespace

// Each test function, and each data row, gets a fresh environment, a store in a new temporary
// directory, a stored list and a window controller, so toasts, log lines and saved state never
// carry over between rows.
class EditConfigStateTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // The directory must outlive the store: cleanup resets the store before the directory, and
    // saveSurvivesRestart reopens a second store on the same path.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<store::JsonStore> m_store;
    std::unique_ptr<ChatWindowHistoryService> m_list;
    // Holds either a GPT or an MJ controller behind the shared interface, chosen by openWindow's
    // image flag.
    std::unique_ptr<SingleChatControllerInterface> m_controller;

    // The stored list holds one configuration; the window's controller works on the list's
    // very object, as the window controller makes it.
    SingleChatControllerInterface *openWindow(const QJsonObject &json, bool image)
    {
        // The array is written before the service is built, so init() finds exactly this one
        // configuration already stored.
        m_store->write(ChatWindowHistoryService::kStoreKey, QJsonArray{json});
        m_list = std::make_unique<ChatWindowHistoryService>(m_store.get());
        // The pin provider is set before init() and gives an empty list, so nothing is pinned.
        m_list->setPinListProvider([] { return QVariantList(); });
        m_list->init();
        // The controller gets the list's own pointer rather than a copy of the JSON, which is why
        // a Save on the controller is what the list later writes to the store.
        const SingleChatConfigPtr config = m_list->configList()->at(0);
        if (image)
            m_controller = std::make_unique<MJSingleChatController>(config, m_store.get());
        else
            m_controller = std::make_unique<GPTSingleChatController>(config, m_store.get());
        return m_controller.get();
    }
    // The configuration the window itself uses, as opposed to the editor's working copy from
    // tempConfig().
    SingleChatConfig *live() const { return m_controller->configObject(); }
    static QStringList toasts(const QString &kind) { return Toast::instance().texts(kind); }
    // Keeps only emoji-click and count-error log lines and drops everything up to the first ": ",
    // so a line "x: onSelect emoji click emoji:😄" yields "onSelect emoji click emoji:😄"; the later
    // ":" has no blank after it and does not split.
    static QStringList editorLines()
    {
        QStringList out;
        for (const QString &l : logLines())
            if (l.contains(QLatin1String("emoji click")) ||
                l.contains(QLatin1String("history message count")))
                out << l.section(QStringLiteral(": "), 1);
        return out;
    }

private Q_SLOTS:
    // English is set so hints and titles compare as English text. Toast history and log lines are
    // cleared so that each row counts only its own.
    void init()
    {
        m_env = std::make_unique<TestEnv>(true);
        i18n::setCurrentLocale(QLocale(QStringLiteral("en_US")));
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = openStore(m_dir->path(), QStringLiteral("user7"));
        QVERIFY(m_store);
        Toast::instance().clearHistory();
        clearLogLines();
        collectLogLines(true);
    }
    // The controller and the list both hold raw pointers to the store, so they are released before
    // it, and the store goes before its directory.
    void cleanup()
    {
        collectLogLines(false);
        m_controller.reset();
        m_list.reset();
        m_store.reset();
        m_env.reset();
        m_dir.reset();
    }

    // For each chat kind, which cells the editor shows, and whether Save writes the prompt and the
    // count even after they were edited.
    void cellsAndSaveByChatKind_data()
    {
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("hideFirstPrompt");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("savesPrompt");
        QTest::addColumn<bool>("savesCount");
        QTest::newRow("text chat") << false << false << kAllKeys << true << true;
        // hideFirstPrompt hides the prompt cell and the parameter cell; the prompt is not saved
        // but the count still is.
        QTest::newRow("text chat, hideFirstPrompt")
            << false << true
            << QStringList{"emojiIcon", "defaultTitle", "describe", "defaultSendMessageCount"} << false
            << true;
        // An image chat shows only emoji, title and description, and Save writes neither prompt
        // nor count.
        QTest::newRow("image chat") << true << false << QStringList{"emojiIcon", "defaultTitle", "describe"}
                                    << false << false;
    }

    void cellsAndSaveByChatKind()
    {
        QFETCH(bool, image);
        QFETCH(bool, hideFirstPrompt);
        QFETCH(QStringList, shown);
        QFETCH(bool, savesPrompt);
        QFETCH(bool, savesCount);
        openWindow(editableJson("K", image, hideFirstPrompt), image);
        EditConfigPageState state;
        state.setController(m_controller.get());

        // configKeys() is the full list for every kind; visibility is decided key by key through
        // isCellShown().
        QCOMPARE(state.configKeys(), kAllKeys);
        QCOMPARE(state.isImageChat(), image);
        QStringList shownKeys;
        for (const QString &key : state.configKeys())
            if (state.isCellShown(key))
                shownKeys << key;
        QCOMPARE(shownKeys, shown);
        QCOMPARE(state.hintKey("emojiIcon"), QStringLiteral("Enter emoji..."));
        QCOMPARE(state.hintKey("defaultSendMessageCount"), QStringLiteral("Enter History Message Count..."));
        // The parameter cell has no hint, so hintKey gives an empty string.
        QCOMPARE(state.hintKey("parameterlist"), QString());
        // Cell titles are the keys looked up; English has no entries for them.
        for (const QString &key : kAllKeys)
            QCOMPARE(trText(key), key);
        QCOMPARE(state.titleText(), QStringLiteral("Chat"));
        QCOMPARE(state.countText(), QStringLiteral("4"));
        QVERIFY(!state.isEdited());

        // isEditedChanged fires once on the first change; later edits and the emoji pick keep the
        // flag true without firing again, so the count stays 1.
        QSignalSpy edited(&state, &EditConfigPageState::isEditedChanged);
        state.edit("defaultTitle", "New title");
        QCOMPARE(edited.count(), 1);
        state.edit("describe", "New about");
        state.edit("prompt", "New prompt");
        state.edit("defaultSendMessageCount", "12");
        state.pickEmoji("🤖");
        QCOMPARE(edited.count(), 1);
        QVERIFY(state.isEdited());
        // The working copy changes, the live configuration waits for Save.
        QCOMPARE(state.tempConfig()->defaultTitle(), QStringLiteral("New title"));
        QCOMPARE(live()->defaultTitle(), QStringLiteral("Chat"));
        QVERIFY(toasts("success").isEmpty()); // typing a count saves nothing, so no "Saved"

        // Save copies the working copy into the live configuration, updates the window's title,
        // emoji and description, shows one "Saved" toast and clears the edited flag.
        QVERIFY(state.save());
        QCOMPARE(live()->defaultTitle(), QStringLiteral("New title"));
        QCOMPARE(live()->describe(), QStringLiteral("New about"));
        QCOMPARE(live()->emojiIcon(), QStringLiteral("🤖"));
        // Fields hidden for this kind were edited but do not reach the live configuration.
        QCOMPARE(live()->prompt(), savesPrompt ? QStringLiteral("New prompt") : QStringLiteral("Be brief"));
        QCOMPARE(live()->defaultSendMessageCount(), savesCount ? 12 : 4);
        QCOMPARE(m_controller->windowTitle(), QStringLiteral("New title"));
        QCOMPARE(m_controller->windowEmoji(), QStringLiteral("🤖"));
        QCOMPARE(m_controller->windowDescribe(), QStringLiteral("New about"));
        QCOMPARE(toasts("success"), QStringList{"Saved"});
        QVERIFY(!state.isEdited());
    }

    // Accepted: the full qint64 range with an optional sign and leading zeros. Rejected: anything
    // past either end, blanks, fractions, hex, digits from another script, and empty or sign-only
    // text. Rejected rows expect value 0, which the test never reads.
    void countField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("value");
        QTest::newRow("digits") << "12" << true << qint64(12);
        QTest::newRow("negative") << "-3" << true << qint64(-3);
        QTest::newRow("plus sign") << "+7" << true << qint64(7);
        QTest::newRow("leading zeros") << "0042" << true << qint64(42);
        // The bounds: the maximum is accepted, and one more than it, in the next row, is rejected.
        QTest::newRow("largest") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
        QTest::newRow("overflow") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("negative overflow") << "-9223372036854775809" << false << qint64(0);
        QTest::newRow("far beyond") << "123456789012345678901234567890" << false << qint64(0);
        QTest::newRow("letter") << "4a" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign alone") << "-" << false << qint64(0);
        QTest::newRow("blank") << " 5" << false << qint64(0);
        QTest::newRow("fraction") << "1.5" << false << qint64(0);
        QTest::newRow("hex") << "0x10" << false << qint64(0);
        QTest::newRow("other digits") << "١٢" << false << qint64(0);
    }

    void countField()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(qint64, value);
        openWindow(editableJson("K", false, false), false);
        EditConfigPageState state;
        state.setController(m_controller.get());

        // The field keeps the text as typed even when it is rejected, so countText() always echoes
        // the input.
        state.edit("defaultSendMessageCount", text);
        QCOMPARE(state.countText(), text);
        // A bad count alone shows no bar; a good one does, without a "Saved" toast.
        QCOMPARE(state.isEdited(), accepted);
        // A rejected count leaves the working copy at the built count of 4. It shows one error
        // toast and one log line.
        QCOMPARE(state.tempConfig()->defaultSendMessageCount(), accepted ? value : 4);
        QCOMPARE(toasts("error"), accepted ? QStringList() : QStringList{kCountError});
        QVERIFY(toasts("success").isEmpty());
        QCOMPARE(editorLines().size(), accepted ? 0 : 1);

        // A title edit makes the page edited whatever the count did, so Save is then attempted in
        // every row.
        state.edit("defaultTitle", "Other");
        QVERIFY(state.isEdited());
        // With a rejected count, Save returns false, shows the error toast again and writes a
        // second log line. The title change stays unsaved as well.
        QCOMPARE(state.save(), accepted);
        // A failed Save writes nothing at all and keeps the bar.
        QCOMPARE(live()->defaultSendMessageCount(), accepted ? value : 4);
        QCOMPARE(live()->defaultTitle(), accepted ? QStringLiteral("Other") : QStringLiteral("Chat"));
        QCOMPARE(m_controller->windowTitle(), accepted ? QStringLiteral("Other") : QStringLiteral("Chat"));
        QCOMPARE(state.isEdited(), !accepted);
        QCOMPARE(toasts("error"), (accepted ? QStringList() : QStringList{kCountError, kCountError}));
        QCOMPARE(toasts("success"), accepted ? QStringList{"Saved"} : QStringList());
        QCOMPARE(editorLines().size(), accepted ? 0 : 2);
    }

    // An edit is compared with the value the cell was built with, not with the working copy.
    // Retyping the built value is no change, and going back to it does not undo an earlier change.
    void changesBackToTheBuiltValueAreIgnored()
    {
        openWindow(editableJson("K", false, false), false);
        EditConfigPageState state;
        state.setController(m_controller.get());

        // Each field is fed its own current text: there is no edit and no count error.
        for (const QString &key :
             QStringList{"defaultTitle", "describe", "prompt", "defaultSendMessageCount"})
            state.edit(key, state.fieldText(key));
        QVERIFY(!state.isEdited());
        QVERIFY(toasts("error").isEmpty());

        state.edit("defaultTitle", "Chatx");
        state.edit("defaultTitle", "Chat"); // back at the value the cell was built with
        // The second edit matched the built value and was ignored, so the working copy still holds
        // "Chatx" while the field shows the built "Chat".
        QCOMPARE(state.tempConfig()->defaultTitle(), QStringLiteral("Chatx"));
        QCOMPARE(state.titleText(), QStringLiteral("Chat"));
        QVERIFY(state.isEdited());
        state.edit("describe", "Changed");
        state.edit("defaultSendMessageCount", "9");

        // Cancel: a new working copy from the live configuration, every field refilled.
        state.cancel();
        // Cancel clears the edited flag and restores the title, description and count from the
        // live configuration, which was never touched.
        QVERIFY(!state.isEdited());
        QCOMPARE(state.tempConfig()->defaultTitle(), QStringLiteral("Chat"));
        QCOMPARE(state.describeText(), QStringLiteral("About"));
        QCOMPARE(state.countText(), QStringLiteral("4"));
        QCOMPARE(live()->describe(), QStringLiteral("About"));
        QVERIFY(toasts("success").isEmpty());
    }

    void emojiPicks()
    {
        openWindow(editableJson("K", false, false), false);
        EditConfigPageState state;
        state.setController(m_controller.get());
        QSignalSpy panel(&state, &EditConfigPageState::emojiPanelRequested);
        // The built configuration's emoji is 😄, and the grid marks it before any pick.
        QCOMPARE(state.selectedEmoji(), QStringLiteral("😄"));

        state.showEmojiPanel();
        state.pickEmoji("😄"); // the emoji already set still counts as a change
        QVERIFY(state.isEdited());
        // showEmojiPanel emits emojiPanelRequested with false and the pick emits it with true, so
        // the spy holds two calls in that order.
        QCOMPARE(panel.count(), 2);
        QCOMPARE(panel.at(0).at(0).toBool(), false);
        QCOMPARE(panel.at(1).at(0).toBool(), true);

        state.pickEmoji("🤖");
        QCOMPARE(state.emojiText(), QStringLiteral("🤖"));
        QCOMPARE(state.selectedEmoji(), QStringLiteral("😄")); // the mark moves at the next build
        // Cancel returns the field to the live 😄. The following Save still returns true and leaves
        // the emoji unchanged.
        state.cancel();
        QCOMPARE(state.emojiText(), QStringLiteral("😄"));
        QVERIFY(state.save());
        QCOMPARE(live()->emojiIcon(), QStringLiteral("😄"));

        state.showEmojiPanel();
        // Hiding the panel with true logs "onSelect emoji click out"; each pick logs its emoji.
        // The final list shows this order.
        state.hideEmojiPanel(true);
        state.pickEmoji("🫶");
        QVERIFY(state.save());
        QCOMPARE(live()->emojiIcon(), QStringLiteral("🫶"));
        QCOMPARE(m_controller->windowEmoji(), QStringLiteral("🫶"));
        // Title and count go in as they stand.
        QCOMPARE(live()->defaultTitle(), QStringLiteral("Chat"));
        QCOMPARE(live()->defaultSendMessageCount(), 4);
        // Rebuilding reads the saved configuration, so the selection mark now follows the new
        // emoji.
        state.build();
        QCOMPARE(state.selectedEmoji(), QStringLiteral("🫶"));
        QCOMPARE(editorLines(),
                 (QStringList{"onSelect emoji click emoji:😄", "onSelect emoji click emoji:🤖",
                              "onSelect emoji click out", "onSelect emoji click emoji:🫶"}));
    }

    // Parameters are shown with keys in sorted order and without quotes; arrays, nested objects,
    // null and flags use the same form.
    void parameterText_data()
    {
        QTest::addColumn<QJsonObject>("parameters");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QJsonObject() << "{}";
        QTest::newRow("numbers and texts")
            << QJsonObject{{"temperature", 0.7}, {"max_tokens", 1000}, {"model", "gpt-3.5-turbo"}}
            << "{max_tokens: 1000, model: gpt-3.5-turbo, temperature: 0.7}";
        QTest::newRow("nested, null and flags") << QJsonObject{{"stop", QJsonArray{"a", "b"}},
                                                               {"x", QJsonValue::Null},
                                                               {"y", true},
                                                               {"z", QJsonObject{{"k", 1}}}}
                                                << "{stop: [a, b], x: null, y: true, z: {k: 1}}";
    }

    void parameterText()
    {
        QFETCH(QJsonObject, parameters);
        QFETCH(QString, text);
        openWindow(editableJson("K", false, false, parameters), false);
        EditConfigPageState state;
        state.setController(m_controller.get());
        QCOMPARE(state.parameterText(), text);
    }

    // Save reaches the stored list: after every owner is dropped and the store is reopened, a new
    // list reads the saved fields back.
    void saveSurvivesRestart()
    {
        openWindow(editableJson("K", false, false), false);
        {
            EditConfigPageState state;
            state.setController(m_controller.get());
            state.edit("defaultTitle", "Renamed");
            state.edit("prompt", "Answer in French");
            state.edit("defaultSendMessageCount", "-2");
            state.pickEmoji("🧠");
            QSignalSpy saved(m_list.get(), &ChatWindowHistoryService::saved);
            // save() returns before the list writes; QTRY_COMPARE spins the event loop until the
            // saved signal arrives.
            QVERIFY(state.save());
            QTRY_COMPARE(saved.count(), 1); // one coalesced save for all the fields
        }
        m_controller.reset();
        m_list.reset();
        m_store.reset(); // waits for its flushes
        m_store = openStore(m_dir->path(), QStringLiteral("user7"));
        QVERIFY(m_store);
        // A fresh service on the reopened store, set up the same way openWindow does it.
        ChatWindowHistoryService again(m_store.get());
        again.setPinListProvider([] { return QVariantList(); });
        again.init();
        QCOMPARE(again.configList()->count(), 1);
        const SingleChatConfigPtr c = again.configList()->at(0);
        QCOMPARE(c->uniqueKey(), QStringLiteral("K"));
        QCOMPARE(c->defaultTitle(), QStringLiteral("Renamed"));
        QCOMPARE(c->prompt(), QStringLiteral("Answer in French"));
        // A negative count passes the count field and is stored as typed.
        QCOMPARE(c->defaultSendMessageCount(), -2);
        QCOMPARE(c->emojiIcon(), QStringLiteral("🧠"));
        // The description was not edited and keeps its built value.
        QCOMPARE(c->describe(), QStringLiteral("About"));
    }
};

QTEST_MAIN(EditConfigStateTest)
#include "test_edit_config_state.moc"
