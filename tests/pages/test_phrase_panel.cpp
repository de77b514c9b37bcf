// The phrase panel's logic: helper entries read into sections and chips (malformed ones
// skipped with a log line), and a tap's insertion into the window's input.

#include "chat_test_util.h"
#include "test_env.h"

#include "gpt_single_chat_controller.h"
#include "phrase_editor_page_state.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tolven;
using namespace tolven::test;

namespace {

// Returns the top-level array of the text; malformed JSON or a top-level object gives an empty
// array, so a typo in a row's JSON reads as no entries rather than as a failure.
QJsonArray jsonArray(const char *text) { return QJsonDocument::fromJson(text).array(); }

// "title|chip kinds" per item, a chip as t:name or i:name; "-" for an empty item.
QStringList shape(const QList<PhraseItem> &items)
{
    // One string per item: a phrase titled Tone with a text chip none=a and an image chip five=e
    // becomes "Tone|t:none=a,i:five=e". An item without a title shows as <untitled>, so only
    // hasTitle tells it apart from an empty title.
    QStringList out;
    for (const PhraseItem &item : items) {
        // Any non-phrase item collapses to "-" whatever its title or chips, so rows check only
        // that such items keep their place.
        if (!item.isPhrase) {
            out << QStringLiteral("-");
            continue;
        }
        QStringList chips;
        for (const PhraseChip &c : item.chips)
            chips << (c.isImage ? QStringLiteral("i:") : QStringLiteral("t:")) + c.keywordName + u'=' +
                      c.keyword;
        out << (item.hasTitle ? item.title : QStringLiteral("<untitled>")) + u'|' + chips.join(u',');
    }
    return out;
}

// Counts captured log lines that mention both "phrase panel:" and "skipped". The count covers one
// test function only because init clears the lines and restarts collection.
int skipLines()
{
    int n = 0;
    for (const QString &l : logLines())
        if (l.contains(QLatin1String("phrase panel:")) && l.contains(QLatin1String("skipped")))
            ++n;
    return n;
}

} // namespace

class PhrasePanelTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;

    // The helper list is put into the configuration before the controller and window are built
    // from it, both under key k1. The returned pointer owns the window.
    std::unique_ptr<SingleChatWindow> makeWindow(const QJsonArray &hepler = {})
    {
        SingleChatConfigPtr config = makeConfig(QStringLiteral("k1"));
        config->setHepler(hepler);
        return std::make_unique<SingleChatWindow>(new GPTSingleChatController(config), QStringLiteral("k1"));
    }

private Q_SLOTS:
    // A fresh environment per test and an emptied, restarted log capture, so lines from earlier
    // tests never reach skipLines.
    void init()
    {
        m_env = std::make_unique<TestEnv>(true);
        clearLogLines();
        collectLogLines(true);
    }
    void cleanup()
    {
        collectLogLines(false);
        m_env.reset();
    }

    void entries_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("skipped");
        // Image or text follows the icon's length in UTF-16 units. Missing, empty, one emoji (two
        // units) and "http" (four) give text chips; "https" (five) and two emoji plus a letter
        // (2+2+1=5) give image chips.
        QTest::newRow("chip kinds by the icon's UTF-16 length")
            << QByteArray(R"([{"type":"phrase","title":"Tone","keywords":[
                 {"keywordName":"none","keyword":"a"},
                 {"keywordName":"empty","keyword":"b","icon":""},
                 {"keywordName":"emoji","keyword":"c","icon":"🫠"},
                 {"keywordName":"four","keyword":"d","icon":"http"},
                 {"keywordName":"five","keyword":"e","icon":"https"},
                 {"keywordName":"two emoji and one","keyword":"f","icon":"🫠🫶x"}]}])")
            << QStringList{"Tone|t:none=a,t:empty=b,t:emoji=c,t:four=d,i:five=e,i:two emoji and one=f"} << 0;
        QTest::newRow("other types and no type give empty items")
            << QByteArray(R"([{"type":"tool","title":"X","keywords":[]},{"title":"Y"},
                 {"type":"phrase","title":"Z","keywords":[{"keywordName":"n","keyword":"k"}]}])")
            << QStringList{"-", "-", "Z|t:n=k"} << 0;
        // Seven skips: three non-object entries, a card whose keywords is an object, a card
        // without keywords, and two non-object chips in Good. Skipped cards leave no "-" item,
        // unlike the other-typed entries of the row before.
        QTest::newRow("malformed entries skipped, the rest shown") << QByteArray(R"(["text", 12, null,
                 {"type":"phrase","title":"No list","keywords":{"keywordName":"n"}},
                 {"type":"phrase","title":"Missing"},
                 {"type":"phrase","title":"Good","keywords":["bad", 3, {"keywordName":"ok","keyword":"fine"}]}])")
                                                                   << QStringList{"Good|t:ok=fine"} << 7;
        // Missing or null values read as empty text and other values by their text form. Icon
        // 12345 has five characters and so makes an image chip, and none of this counts as a skip.
        QTest::newRow("missing keyword, untitled card, values by their text form")
            << QByteArray(R"([{"type":"phrase","keywords":[{"keywordName":"blank"},
                 {"keywordName":7,"keyword":true,"icon":12345},{"keywordName":null,"keyword":null}]}])")
            << QStringList{"<untitled>|t:blank=,i:7=true,t:="} << 0;
        QTest::newRow("empty list") << QByteArray("[]") << QStringList{} << 0;
    }

    void entries()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, expected);
        QFETCH(int, skipped);
        QCOMPARE(shape(phrase::readEntries(jsonArray(json))), expected);
        QCOMPARE(skipLines(), skipped);
    }

    // Through the window: text, cursor, sendMessages and the focus requests.
    void tapInsertsIntoTheWindow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<int>("cursor");
        // The keyword goes in with a blank on each side at the selection base, and the cursor
        // lands after the last blank. "Hello" at 2 gives "He" + " abc " + "llo" with cursor 2+5=7;
        // a base of -1 or past the end appends.
        QTest::newRow("cursor after He") << "Hello" << 2 << "abc"
                                         << "He abc llo" << 7;
        QTest::newRow("no cursor: appended") << "Hi" << -1 << "abc"
                                             << "Hi abc " << 7;
        QTest::newRow("empty input, no cursor") << "" << -1 << "abc"
                                                << " abc " << 5;
        QTest::newRow("no keyword: two blanks") << "Hi" << -1 << ""
                                                << "Hi  " << 4;
        QTest::newRow("base beyond the text: its end") << "Hi" << 9 << "x"
                                                       << "Hi x " << 5;
        // The base counts UTF-16 units, so 2 falls just after the emoji, and the cursor ends at
        // 2+3=5.
        QTest::newRow("emoji before the cursor") << "🫠ok" << 2 << "x"
                                                 << "🫠 x ok" << 5;
    }

    void tapInsertsIntoTheWindow()
    {
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(QString, keyword);
        QFETCH(QString, newText);
        QFETCH(int, cursor);
        auto window = makeWindow();
        window->setInputText(text);
        window->setSelectionBase(base);
        QList<QString> textAtFocus;
        // Records the input text at each focus request, which shows whether the request came
        // before or after the insertion.
        connect(window.get(), &SingleChatWindow::focusRequested, this,
                [&] { textAtFocus << window->inputText(); });
        PhraseEditorPageState state;
        state.setWindow(window.get());
        state.onTap(keyword);
        QCOMPARE(window->inputText(), newText);
        QCOMPARE(window->selectionBase(), cursor);
        QCOMPARE(window->controller()->sendMessages(), newText);
        // Desktop: focus asked for before the insertion and again after it.
        QCOMPARE(textAtFocus, (QList<QString>{text, newText}));
    }

    void itemsFollowTheHelperList()
    {
        auto window = makeWindow(jsonArray(R"([{"type":"phrase","title":"A","keywords":[]}])"));
        PhraseEditorPageState state;
        state.setWindow(window.get());
        PhraseListModel *items = state.items();
        QCOMPARE(items->rowCount(), 1);
        QCOMPARE(items->data(items->index(0), PhraseListModel::TitleRole).toString(), QStringLiteral("A"));
        // The spy starts after the first read, so it counts only resets caused by the later
        // configuration edits.
        QSignalSpy resets(items, &QAbstractItemModel::modelReset);
        // An edit elsewhere in the configuration leaves the items (and their entrance) alone.
        window->controller()->configObject()->setDefaultTitle(QStringLiteral("Renamed"));
        QCOMPARE(resets.count(), 0);
        window->controller()->configObject()->setHepler(
            jsonArray(R"([{"type":"x"},{"type":"phrase","title":"B","keywords":[{"keywordName":"n"}]}])"));
        // Replacing the helper list resets the model once and rebuilds it. The unknown type
        // becomes a non-phrase row, and the chip without a keyword keeps an empty keyword.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(items->rowCount(), 2);
        QCOMPARE(items->data(items->index(0), PhraseListModel::IsPhraseRole).toBool(), false);
        const QVariantList chips = items->data(items->index(1), PhraseListModel::ChipsRole).toList();
        QCOMPARE(chips.size(), 1);
        QCOMPARE(chips.at(0).toMap().value("keyword").toString(), QString());
        // Without a window the model has no rows.
        state.setWindow(nullptr);
        QCOMPARE(items->rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(PhrasePanelTest)
#include "test_phrase_panel.moc"
