// The message view's rules that are not drawing: text to render, thumbnails, the translation
// box, the selection copy, the bubble's outline, the program-clock timer for QML, the frame
// batching of streamed text, and the forwarding of the result grid's buttons.

#include "chat_test_util.h"
#include "test_env.h"

#include <code_chunks.h>
#include <custom_chat_bubble.h>
#include <emoji_images.h>
#include <message_markdown.h>
#include <message_view_support.h>
#include <mj_single_chat_controller.h>
#include <paragraph_pieces.h>
#include <qml_clock_timer.h>
#include <service_registry.h>
#include <table_cells.h>
#include <window_freamwork_controller.h>

#include <gpt_single_chat_controller.h>
#include <single_chat_window.h>

#include <QClipboard>
#include <QMap>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <functional>

using namespace tolven;
using namespace Qt::StringLiterals;
using namespace tolven::messageview;

namespace {

// Earlier messages of a text chat: questions, and answers with a heading, a list, `more` (with
// %1 for the answer's number) and code.
MessageList earlierMessages(int count, const QString &more)
{
    MessageList earlier;
    for (int i = 0; i < count; ++i) {
        Message m;
        m.setId(newMessageId());
        m.setRole(i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"));
        m.setContent(i % 2 ? (QStringLiteral("## Answer %1\n\n- one\n- two\n\n") + more +
                                             QStringLiteral("```cpp\nint x = %1;\n```\n")).arg(i)
                           : QStringLiteral("Question %1").arg(i));
        earlier << m;
    }
    return earlier;
}

// One message row whose "content" grows in place as a streamed reply's does; counts the
// pieces that had to copy it because something else held it.
class GrowingFeed : public QAbstractListModel
{
public:
    static constexpr int kContent = Qt::UserRole + 1;
    int copies = 0;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return index.row() == 0 && role == kContent ? QVariant(m_text) : QVariant();
    }
    QHash<int, QByteArray> roleNames() const override { return {{kContent, "content"}}; }
    void append(const QString &piece)
    {
        if (!m_text.isEmpty() && !m_text.isDetached())
            ++copies;
        m_text.append(piece);
        Q_EMIT dataChanged(index(0), index(0), {kContent});
    }

private:
    QString m_text;
};

// A text chat of a window controller over `store` (a service until the registry is reset),
// holding `earlier`.
SingleChatWindow *textChat(store::JsonStore *store, const MessageList &earlier)
{
    auto *windows = putService(new WindowFreamworkController(store));
    SingleChatWindow *chat = windows->createWindowFromConfig(test::makeConfig(QStringLiteral("gptKey")));
    chat->controller()->message()->setMessages(earlier);
    return chat;
}

// The chat window's view of `chat` in `view`, shown (null when it does not load or show).
QQuickItem *showChatView(QQuickView &view, SingleChatWindow *chat)
{
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(view.engine());
    component.setData("import window_freamwork\nSingleChatWindowView {}", QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{QStringLiteral("window"), QVariant::fromValue(chat)}})));
    if (!root)
        return nullptr;
    root->setParentItem(view.contentItem());
    root->setSize(view.size());
    view.show();
    return QTest::qWaitForWindowExposed(&view) ? root.release() : nullptr;
}

} // namespace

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

    // Emoji become pictures named by their characters, a whole sequence (joiners, skin tones,
    // flags) one picture; markup, Chinese and text the application font draws stay as they are.
    void emojiBecomePictures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pictures");
        QTest::newRow("no emoji") << u"<b>plain</b> &amp; 中文，标点。 ™"_s << QStringList();
        QTest::newRow("one") << u"done ✅"_s << QStringList{u"14/2705"_s};
        QTest::newRow("joined family")
            << u"👨‍👩‍👧!"_s << QStringList{u"14/1f468-200d-1f469-200d-1f467"_s};
        QTest::newRow("skin tone") << u"👍🏽"_s << QStringList{u"14/1f44d-1f3fd"_s};
        QTest::newRow("flags are pairs")
            << u"🇯🇵🇺🇸"_s << QStringList{u"14/1f1ef-1f1f5"_s, u"14/1f1fa-1f1f8"_s};
        QTest::newRow("not inside markup")
            << u"<a href=\"https://x.test/🍎\" title=\"🍎\">an 🍎</a>"_s << QStringList{u"14/1f34e"_s};
    }
    void emojiBecomePictures()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pictures);
        const QString shown = withEmojiImages(text, 14);
        static const QRegularExpression picture(u"<img src=\"image://emoji/([^\"]+)\"[^>]*>"_s);
        QStringList names;
        for (const QRegularExpressionMatch &m : picture.globalMatch(shown))
            names << m.captured(1);
        QCOMPARE(names, pictures);
        if (pictures.isEmpty())
            QCOMPARE(shown.constData(), text.constData()); // the common case costs no copy
        // Put back, the pictures give the text again.
        QString back = shown;
        for (QRegularExpressionMatch m = picture.match(back); m.hasMatch(); m = picture.match(back)) {
            const QString name = m.captured(1);
            QString chars;
            for (const QStringView hex : QStringView(name).mid(name.indexOf(u'/') + 1).split(u'-')) {
                const char32_t cp = hex.toUInt(nullptr, 16);
                chars += QString::fromUcs4(&cp, 1);
            }
            back.replace(m.capturedStart(), m.capturedLength(), chars);
        }
        QCOMPARE(back, text);
    }

    // The provider draws a known sequence at its size; anything else gives no picture.
    void emojiProviderDrawsOnlyEmoji()
    {
        EmojiImageProvider provider;
        QSize size;
        const QImage apple = provider.requestImage(u"20/1f34e"_s, &size, QSize());
        QVERIFY(!apple.isNull());
        QVERIFY(size.width() >= 20 && size.height() >= 20);
        // Drawn for the densest screen (one density here), and laid out at the text's size.
        const int scale = int(std::ceil(qGuiApp->devicePixelRatio()));
        QCOMPARE(apple.size(), size * scale);
        QCOMPARE(apple.devicePixelRatio(), qreal(scale));
        bool drawn = false;
        for (int y = 0; y < apple.height() && !drawn; ++y)
            for (int x = 0; x < apple.width() && !drawn; ++x)
                drawn = qAlpha(apple.pixel(x, y)) > 0;
        QVERIFY(drawn);
        for (const QString &bad : {u"20/zz"_s, u"20/110000"_s, u"0/1f34e"_s, u"9999/1f34e"_s, u"1f34e"_s,
                                   u"../../etc/passwd"_s, u""_s})
            QVERIFY2(provider.requestImage(bad, &size, QSize()).isNull(), qPrintable(bad));
    }

    // The positions of a paragraph's rich text are those of the document Qt's rich-text reader
    // makes of it (emoji pictures one each); a cut there closes the runs open at it, and the
    // two halves read as the whole did.
    void inlineCutsMatchTheDocument_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("position");
        QTest::newRow("plain") << u"one two three"_s << 4;
        QTest::newRow("in a bold run") << u"one <b>two three</b> four"_s << 8;
        QTest::newRow("after closed runs")
            << u"<i>one <b>two</b></i> <a href=\"http://x.test/?a=1&amp;b\" title=\"t\">three</a> four"_s
            << 8;
        QTest::newRow("in a link in a run")
            << u"a <s>b <a href=\"http://x.test/\">link text</a></s> end"_s << 9;
        QTest::newRow("entities, line breaks, blanks")
            << u"&lt;a&gt; &amp;&nbsp;&nbsp;b&#39;s<br>&nbsp;c \td\n e &quot;f&quot;"_s << 18;
        QTest::newRow("emoji and Chinese")
            << u"这是 ✅ 中文<b>👨‍👩‍👧重点🇯🇵</b>结束"_s << 9;
        QTest::newRow("colour span") << u"x <span style=\"color:#c7254e\">code 😀 here</span> y"_s << 10;
    }
    void inlineCutsMatchTheDocument()
    {
        QFETCH(QString, html);
        QFETCH(int, position);
        const auto plainOf = [](const QString &rich) {
            QTextDocument document;
            document.setHtml(rich);
            return document.toRawText();
        };
        const QString shown = withEmojiImages(html, 14);
        const QString whole = plainOf(shown);
        const InlineScan scan = scanInline(html, {position, int(whole.size()) + 5}, true);
        QCOMPARE(scan.plain, whole);
        QCOMPARE(scan.cuts.size(), size_t(2));
        QCOMPARE(scan.cuts[1].at, qsizetype(-1)); // past the end
        const InlineCut &cut = scan.cuts[0];
        QVERIFY(cut.at > 0);
        QString before = html.left(cut.at);
        for (auto it = cut.open.crbegin(); it != cut.open.crend(); ++it)
            before += u"</"_s + it->mid(1, it->indexOf(QRegularExpression(u"[ >]"_s)) - 1) + u'>';
        const QString after = cut.open.join(QString()) + html.mid(cut.at);
        QCOMPARE(plainOf(withEmojiImages(before, 14)), whole.left(position));
        QCOMPARE(plainOf(withEmojiImages(after, 14)), whole.mid(position));
        // The formats on both sides of the cut are those of the whole.
        QTextDocument wholeDocument, afterDocument;
        wholeDocument.setHtml(shown);
        afterDocument.setHtml(withEmojiImages(after, 14));
        QTextCursor a(&wholeDocument), b(&afterDocument);
        a.setPosition(position + 1);
        b.setPosition(1);
        QCOMPARE(b.charFormat().fontWeight(), a.charFormat().fontWeight());
        QCOMPARE(b.charFormat().fontItalic(), a.charFormat().fontItalic());
        QCOMPARE(b.charFormat().fontStrikeOut(), a.charFormat().fontStrikeOut());
        QCOMPARE(b.charFormat().anchorHref(), a.charFormat().anchorHref());
        QCOMPARE(b.charFormat().foreground(), a.charFormat().foreground());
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

        // A streamed reply's row grows its text in place: the view reads it once per frame
        // and holds nothing of it between the pieces of a frame, which would make each piece
        // copy it.
        GrowingFeed feed;
        blocks.setFeed(&feed);
        blocks.setFeedRow(0);
        feed.append(QStringLiteral("Hello")); // in place of "..."
        QTRY_COMPARE(blocks.text(), QStringLiteral("Hello"));
        const int applied = blocks.applyCount();
        feed.copies = 0;
        QString expected = QStringLiteral("Hello");
        for (int i = 0; i < 10; ++i) {
            feed.append(QStringLiteral(" piece %1").arg(i));
            expected += QStringLiteral(" piece %1").arg(i);
        }
        QCOMPARE(feed.copies, 1); // the text the view read at the last frame
        QTRY_COMPARE(blocks.text(), expected);
        QCOMPARE(blocks.content(), expected);
        QCOMPARE(blocks.applyCount(), applied + 1);
        blocks.setFeed(nullptr);

        // Without a window on screen a change is applied at once.
        window.hide();
        blocks.setSource(QStringLiteral("Bye"));
        QCOMPARE(blocks.text(), QStringLiteral("Bye"));
    }

    // Fed from a list model row: the text is read there, not handed over by bindings.
    // A streaming table changes only what differs: the view's cells keep their items.
    void tableCellsChangeOnlyWhatDiffers()
    {
        TableCells cells;
        const auto rows = [](std::initializer_list<QStringList> r) {
            QVariantList out;
            for (const QStringList &row : r)
                out.append(QVariant(row));
            return out;
        };
        QSignalSpy reset(&cells, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&cells, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&cells, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&cells, &QAbstractItemModel::dataChanged);
        cells.setCells(rows({{"a", "b"}, {"c"}}));
        cells.setAlignments({"left", "center"});
        QCOMPARE(cells.rowCount(), 4);
        QCOMPARE(reset.count(), 1);
        // A ragged row's missing cell is empty; each cell knows its place and its column's alignment.
        const QModelIndex last = cells.index(3);
        QCOMPARE(cells.data(last, TableCells::TextRole).toString(), QString());
        QCOMPARE(cells.data(last, TableCells::RowRole).toInt(), 1);
        QCOMPARE(cells.data(last, TableCells::ColumnRole).toInt(), 1);
        QCOMPARE(cells.data(last, TableCells::AlignRole).toString(), QStringLiteral("center"));

        // The last cell grows, then a row arrives: one change, then one insertion.
        cells.setCells(rows({{"a", "b"}, {"c", "d"}}));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 3);
        cells.setCells(rows({{"a", "b"}, {"c", "d"}, {"e", "f"}}));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 4);
        QCOMPARE(inserted.at(0).at(2).toInt(), 5);
        QCOMPARE(changed.count(), 1);
        // Fewer rows: a removal; another column count: the grid is made again.
        cells.setCells(rows({{"a", "b"}}));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(cells.rowCount(), 2);
        cells.setAlignments({"", "", "right"});
        QCOMPARE(reset.count(), 2);
        QCOMPARE(cells.rowCount(), 3);
        QCOMPARE(cells.data(cells.index(2), TableCells::AlignRole).toString(), QStringLiteral("right"));
    }

    // Read from a block model's row: a table streaming in row by row inserts its new cells
    // and changes the cell that grows, nothing else; a block made anew above it leaves it
    // following its row.
    void tableCellsReadTheirBlock()
    {
        MessageMarkdown blocks;
        blocks.setSource(QStringLiteral("Intro\n\n| a | b |\n|---|--:|\n| 1 | 2 |\n"));
        TableCells cells;
        cells.setSource(&blocks);
        cells.setSourceRow(1);
        QCOMPARE(cells.rowCount(), 4);
        QCOMPARE(cells.data(cells.index(1), TableCells::AlignRole).toString(), QStringLiteral("right"));
        QCOMPARE(cells.data(cells.index(2), TableCells::TextRole).toString(), QStringLiteral("1"));
        QSignalSpy reset(&cells, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&cells, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&cells, &QAbstractItemModel::dataChanged);
        blocks.appendText(QStringLiteral("| 3 | 4"));
        QCOMPARE(cells.rowCount(), 6);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(changed.count(), 0);
        blocks.appendText(QStringLiteral("5 |\n| 6"));
        QCOMPARE(cells.rowCount(), 8);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 5);
        QCOMPARE(cells.data(cells.index(5), TableCells::TextRole).toString(), QStringLiteral("45"));
        // The paragraph above becomes a heading: its row is made anew, the table's stays.
        blocks.setSource(
            QStringLiteral("# Intro\n\n| a | b |\n|---|--:|\n| 1 | 2 |\n| 3 | 45 |\n| 6 | 7 |\n"));
        QCOMPARE(cells.rowCount(), 8);
        QCOMPARE(cells.data(cells.index(7), TableCells::TextRole).toString(), QStringLiteral("7"));
        QCOMPARE(reset.count(), 0);
    }

    // A table's cells are placed edge to edge, each column as wide as its widest cell and each
    // row as high as its highest, also after the table takes other columns (its cells are made
    // anew).
    void tableGridPlacesItsCells()
    {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport message_markdown_render\n"
                          "TableGrid {\n"
                          "    property TableCells cells: TableCells {}\n"
                          "    Repeater {\n"
                          "        model: parent.cells\n"
                          "        Rectangle {\n"
                          "            required property int row\n"
                          "            required property int column\n"
                          "            required property string text\n"
                          "            implicitWidth: label.implicitWidth + 8\n"
                          "            implicitHeight: label.implicitHeight + 8\n"
                          "            TextEdit { id: label; text: parent.text }\n"
                          "        }\n"
                          "    }\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QQuickItem> grid(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(grid, qPrintable(component.errorString()));
        grid->setParentItem(view.contentItem());
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *cells = grid->property("cells").value<TableCells *>();
        QVERIFY(cells);
        const auto rows = [](std::initializer_list<QStringList> r) {
            QVariantList out;
            for (const QStringList &row : r)
                out.append(QVariant(row));
            return out;
        };
        // Whether every cell lies where the widest of its column and the highest of its row put it.
        const auto placed = [&] {
            QMap<int, qreal> widths, heights;
            QList<QQuickItem *> items;
            for (QQuickItem *item : grid->childItems()) {
                if (item->property("row").isValid()) {
                    items << item;
                    const int c = item->property("column").toInt();
                    const int r = item->property("row").toInt();
                    widths[c] = std::max(widths.value(c), item->implicitWidth());
                    heights[r] = std::max(heights.value(r), item->implicitHeight());
                }
            }
            const auto start = [](const QMap<int, qreal> &sizes, int at) {
                qreal sum = 0;
                for (int i = 0; i < at; ++i)
                    sum += sizes.value(i);
                return sum;
            };
            for (QQuickItem *item : std::as_const(items)) {
                const int c = item->property("column").toInt();
                const int r = item->property("row").toInt();
                if (item->x() != start(widths, c) || item->y() != start(heights, r) ||
                    item->width() != widths.value(c) || item->height() != heights.value(r))
                    return false;
            }
            return grid->implicitWidth() == start(widths, int(widths.size())) &&
                   grid->implicitHeight() == start(heights, int(heights.size()));
        };
        cells->setAlignments({"", "", ""});
        cells->setCells(rows({{"a", "a wide header", "c"}, {"dddd", "e", "f\nf\nf"}}));
        QTRY_VERIFY(placed());
        QCOMPARE(grid->childItems().size(), 7); // the six cells and the repeater
        // The widest cell of a column narrows, the highest of a row goes, then other columns.
        cells->setCells(rows({{"a", "b", "c"}, {"dddd", "e", "f"}}));
        QTRY_VERIFY(placed());
        cells->setAlignments({"", ""});
        cells->setCells(rows({{"a much wider cell", "b"}, {"c", "d"}, {"e", "f"}}));
        QTRY_VERIFY(placed());
        QCOMPARE(grid->childItems().size(), 7);
    }

    // A streamed code block's chunks read from its row: each read takes only the lines the
    // model made since the last one, from the chunk they lie in, and holds no copy of the
    // whole code (the model keeps growing its one text in place). After every change the
    // chunks are those cut from the whole code shown.
    void codeChunksReadTheirBlock()
    {
        constexpr int kPer = 8;
        QString code;
        for (int i = 0; i < 30; ++i)
            code += u"x = values[%1] + 1; // \"sum\" <b>\n"_s.arg(i);
        const QString head = u"Intro\n\n```cpp\n"_s;
        MessageMarkdown blocks;
        blocks.setSource(head + code);
        CodeChunks chunks;
        chunks.setLinesPerChunk(kPer);
        chunks.setSource(&blocks);
        chunks.setSourceRow(1);
        // The chunks as cut from the whole highlighted code: its opening line, kPer lines
        // each, its closing.
        const auto cutWhole = [&] {
            const QString html =
                blocks.data(blocks.index(1), markdown::MarkdownBlockModel::TextRole).toString();
            const qsizetype opening = html.indexOf(u'\n') + 1;
            const QString closing = u"\n</div>"_s;
            const QStringList lines = html.mid(opening, html.size() - opening - closing.size()).split(u'\n');
            QStringList out;
            for (qsizetype i = 0; i < lines.size(); i += kPer)
                out << html.first(opening) + lines.mid(i, kPer).join(u'\n') + closing;
            return out;
        };
        const auto shown = [&] {
            QStringList out;
            for (int i = 0; i < chunks.rowCount(); ++i)
                out << chunks.data(chunks.index(i), CodeChunks::HtmlRole).toString();
            return out;
        };
        QCOMPARE(shown(), cutWhole());
        QCOMPARE(chunks.count(), 4); // 30 lines and the empty one being typed

        // One character at a time into the last line: only the last chunk is read and changed.
        int moved = 0;
        for (const QChar c : u"y = 2;"_s) {
            const QChar *before = blocks.shownCode(1).html.constData();
            blocks.appendText(QString(c));
            QCOMPARE(chunks.linesReadLastTime(), 31 % kPer);
            QCOMPARE(chunks.firstChangedLastTime(), 3);
            QCOMPARE(chunks.changedLastTime(), 1);
            moved += blocks.shownCode(1).html.constData() != before ? 1 : 0;
        }
        QVERIFY2(moved <= 2, qPrintable(u"the code's text moved %1 times in 6 pieces"_s.arg(moved)));
        QCOMPARE(shown(), cutWhole());

        struct Step
        {
            const char *what;
            std::function<void()> change;
            int firstChanged;
            int changed;
            int linesRead;
        };
        const QString longer = code + u"y = 2;\n"_s + QString(u"z;\n"_s).repeated(kPer);
        const QString edited = QString(longer).replace(u"values[3]"_s, u"values[three]"_s);
        const QString cut = edited.left(edited.indexOf(u"[20]"_s)); // 21 lines, the last one cut short
        const std::vector<Step> steps{
            // The code's last line break is not a line of its own: 39 lines.
            {"lines that fill a chunk and begin the next",
             [&] { blocks.appendText(u"\n"_s + u"z;\n"_s.repeated(kPer)); }, 3, 2, 39 - 3 * kPer},
            {"an earlier line edited: read from its chunk on, only that chunk differs",
             [&] { blocks.setSource(head + edited); }, 0, 1, 39},
            {"shorter: the chunks past the end go", [&] { blocks.setSource(head + cut); }, 2, 1,
             21 - 2 * kPer},
            {"the fence closes: the code is the same", [&] { blocks.setSource(head + cut + u"\n```\n"_s); },
             -1, 0, 0},
            {"another theme: every chunk anew", [&] { blocks.setDarkTheme(true); }, 0, 3, 21},
        };
        for (const Step &step : steps) {
            QSignalSpy changed(&chunks, &QAbstractItemModel::dataChanged);
            QSignalSpy inserted(&chunks, &QAbstractItemModel::rowsInserted);
            QSignalSpy removed(&chunks, &QAbstractItemModel::rowsRemoved);
            step.change();
            QCOMPARE(shown(), cutWhole());
            if (step.changed == 0) { // nothing read, nothing announced
                QCOMPARE(changed.count() + inserted.count() + removed.count(), 0);
                continue;
            }
            QVERIFY2(chunks.firstChangedLastTime() == step.firstChanged &&
                         chunks.changedLastTime() == step.changed &&
                         chunks.linesReadLastTime() == step.linesRead,
                     qPrintable(u"%1: first %2, changed %3, lines read %4"_s.arg(step.what)
                                    .arg(chunks.firstChangedLastTime())
                                    .arg(chunks.changedLastTime())
                                    .arg(chunks.linesReadLastTime())));
        }
    }

    void feedReadsItsRowAndFollowsIt()
    {
        QStandardItemModel model;
        const int content = Qt::UserRole + 1, imgUrls = Qt::UserRole + 2, other = Qt::UserRole + 3;
        model.setItemRoleNames({{content, "content"}, {imgUrls, "imgUrls"}, {other, "errMsg"}});
        auto row = [&](const QString &text, const QString &urls) {
            auto *item = new QStandardItem;
            item->setData(text, content);
            item->setData(urls, imgUrls);
            return item;
        };
        model.appendRow(row(QString(), QString()));
        model.appendRow(row(QStringLiteral("see http://h/1 here"), QStringLiteral("http://h/1 ")));

        MessageMarkdown blocks;
        blocks.setMessageText(QStringLiteral("given"));
        blocks.setFeed(&model);
        blocks.setFeedRow(1);
        QCOMPARE(blocks.content(), QStringLiteral("see http://h/1 here"));
        QCOMPARE(blocks.text(), QStringLiteral("see [Image] here"));
        blocks.setMessageText(QStringLiteral("ignored while fed"));
        QCOMPARE(blocks.content(), QStringLiteral("see http://h/1 here"));

        // Another role of the row, or another row, parses nothing again.
        const int parses = blocks.applyCount();
        model.item(1)->setData(QStringLiteral("boom"), other);
        model.item(0)->setData(QStringLiteral("other message"), content);
        QCOMPARE(blocks.applyCount(), parses);

        // A row put above moves the message; the blocks still follow it.
        model.insertRow(0, row(QStringLiteral("new first"), QString()));
        model.item(2)->setData(QStringLiteral("grown text"), content);
        QCOMPARE(blocks.content(), QStringLiteral("grown text"));
        QCOMPARE(blocks.applyCount(), parses + 1);

        // An empty message shows "...".
        blocks.setFeedRow(1);
        QCOMPARE(blocks.content(), QStringLiteral("other message"));
        model.item(1)->setData(QString(), content);
        QCOMPARE(blocks.content(), QStringLiteral("..."));
    }

    // A reply that streams on into an archived session after "New Chat" grows above the
    // separator: the list keeps the reply's row (and its blocks) through "New Chat" and keeps
    // following the end, instead of making the shown rows anew with each piece.
    void followingTheEndKeepsTheShownRows_data()
    {
        QTest::addColumn<bool>("openOnArchive");
        QTest::newRow("open through New Chat") << false;
        QTest::newRow("opened on the archived reply") << true;
    }
    void followingTheEndKeepsTheShownRows()
    {
        QFETCH(bool, openOnArchive);
        QTemporaryDir dir;
        auto store = test::openStore(dir.path(), QStringLiteral("viewer"));
        SingleChatWindow *chat = textChat(store.get(), earlierMessages(40, QString()));
        auto *controller = qobject_cast<GPTSingleChatController *>(chat->controller());
        QVERIFY(controller);

        QQuickView view;
        view.resize(900, 700);
        std::unique_ptr<QQuickItem> root;
        auto show = [&] {
            root.reset(showChatView(view, chat));
            return root != nullptr;
        };
        if (!openOnArchive)
            QVERIFY(show());
        const QString answerId = controller->message()->at(controller->createAnswer()).id();
        // The rows' blocks: list rows are items of the list, not QObject children of the view.
        auto allItems = [&] {
            QList<QQuickItem *> out, todo{root.get()};
            while (!todo.isEmpty()) {
                out << todo.takeLast();
                todo << out.last()->childItems();
            }
            return out;
        };
        auto allBlocks = [&] {
            QList<MessageMarkdown *> out;
            for (QQuickItem *item : allItems())
                for (QObject *child : item->children())
                    if (auto *blocks = qobject_cast<MessageMarkdown *>(child))
                        out << blocks;
            return out;
        };
        auto replyBlocks = [&]() -> MessageMarkdown * {
            for (auto *blocks : allBlocks())
                if (blocks->content().startsWith(QLatin1String("Line 0")))
                    return blocks;
            return nullptr;
        };
        auto stream = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                controller->lastTextListenCallback(
                    answerId, QStringLiteral("Line %1 of a long reply\n\n").arg(i).repeated(5));
                QTest::qWait(5);
            }
        };
        stream(0, 40);
        QPointer<MessageMarkdown> kept;
        if (!openOnArchive) {
            QTRY_VERIFY(replyBlocks() != nullptr);
            kept = replyBlocks();
        }
        chat->newChat(); // the reply's row stays, now in the archive
        if (openOnArchive) {
            QVERIFY(show());
            QTRY_VERIFY(replyBlocks() != nullptr);
            kept = replyBlocks();
        }
        stream(40, 160);
        QTRY_VERIFY(kept && kept->content().endsWith(QLatin1String("Line 159 of a long reply\n\n")));
        QCOMPARE(replyBlocks(), kept.data());
        // Of the long reply, only the blocks near the screen are drawn: the first ones, far
        // above, are out of the frames; the last one, at the end in view, is drawn.
        QQuickItem *replyView = nullptr;
        for (QQuickItem *item : allItems())
            if (item->objectName() == QLatin1String("markdown") &&
                item->property("blocks").value<QObject *>() == kept)
                replyView = item;
        QVERIFY(replyView);
        QTRY_VERIFY(replyView->property("hiddenCount").toInt() > 0);
        QList<QQuickItem *> blockItems;
        for (QQuickItem *child : replyView->childItems())
            if (child->height() > 0)
                blockItems << child;
        QVERIFY(!blockItems.constFirst()->isVisible());
        QTRY_VERIFY(blockItems.constLast()->isVisible());
        // A hidden block keeps its place: the blocks still lie one under the other.
        for (qsizetype i = 1; i < blockItems.size(); ++i)
            QCOMPARE(blockItems.at(i)->y(), blockItems.at(i - 1)->y() + blockItems.at(i - 1)->height() +
                                                replyView->property("spacing").toReal());
        // A selection over the whole message shows every block and copies all of it; once it
        // is gone the far blocks are hidden again.
        // The view takes the last pieces in at its next frame: selected once it shows them.
        QVariant selected;
        QTRY_VERIFY(QMetaObject::invokeMethod(replyView, "selectAll") &&
                    QMetaObject::invokeMethod(replyView, "selectedText", Q_RETURN_ARG(QVariant, selected)) &&
                    selected.toString().contains(QLatin1String("Line 159 of a long reply")));
        QTRY_COMPARE(replyView->property("hiddenCount").toInt(), 0);
        QVERIFY(blockItems.constFirst()->isVisible());
        QVERIFY2(selected.toString().startsWith(QLatin1String("Line 0 of a long reply")),
                 qPrintable(selected.toString().left(200)));
        // The usual copy shortcut copies the whole message too.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), selected.toString());
        // The focus going elsewhere in the window ends it.
        view.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        root->forceActiveFocus();
        QTRY_VERIFY(!replyView->property("hasSelection").toBool());
        QTRY_VERIFY(replyView->property("hiddenCount").toInt() > 0);
        // Only the rows on screen and near it have items.
        QVERIFY2(allBlocks().size() < 20, qPrintable(QString::number(allBlocks().size())));
        // The end is in view: the separator under the reply is shown.
        QTRY_COMPARE(root->property("distanceToEnd").toReal(), 0.0);
        const QList<QQuickItem *> items = allItems();
        QVERIFY(std::any_of(items.begin(), items.end(), [](QQuickItem *item) {
            return item->objectName() == QLatin1String("restartSeparator") && item->isVisible();
        }));
        // The rows go while the window can still free what they drew.
        root.reset();
        view.releaseResources();
        QTest::qWait(20);
        ServiceRegistry::instance().reset();
    }

    // A long reply streamed below many earlier answers of other heights keeps its end in view
    // at every frame: the list's own layout, which places the content within bounds it
    // estimates from the rows it made, does not end following when it moves the content.
    void streamedReplyKeepsItsEndInView()
    {
        QTemporaryDir dir;
        auto store = test::openStore(dir.path(), QStringLiteral("viewer"));
        SingleChatWindow *chat = textChat(
            store.get(), earlierMessages(200, QStringLiteral("| a | b |\n|---|---|\n| %1 | 2 |\n\n")));
        auto *controller = qobject_cast<GPTSingleChatController *>(chat->controller());
        QVERIFY(controller);

        QQuickView view;
        view.resize(1000, 700);
        std::unique_ptr<QQuickItem> root(showChatView(view, chat));
        QVERIFY(root);
        QTRY_COMPARE(root->property("distanceToEnd").toReal(), 0.0);
        QSignalSpy following(root.get(), SIGNAL(canAutoScrollChanged()));

        const QString answerId = controller->message()->at(controller->createAnswer()).id();
        QString reply;
        for (int section = 1; reply.size() < 6000; ++section)
            reply += QStringLiteral("### Section %1\n\nA paragraph that explains the matter step by step, with "
                                    "**strong words** and `code`, long enough to wrap.\n\n- point one\n- point two\n\n"
                                    "| key | value |\n|---|---|\n| size | %1 |\n\n```cpp\nint total = %1;\n```\n\n")
                    .arg(section);
        int frames = 0;
        connect(&view, &QQuickWindow::frameSwapped, &view, [&] { ++frames; });
        for (qsizetype at = 0; at < reply.size(); at += 30) {
            controller->lastTextListenCallback(answerId, reply.mid(at, 30));
            const int before = frames;
            QTRY_VERIFY(frames > before); // each piece in a frame of its own
            QVERIFY2(root->property("canAutoScroll").toBool(), qPrintable(QString::number(at)));
        }
        QVERIFY(following.isEmpty());
        QTRY_COMPARE(root->property("distanceToEnd").toReal(), 0.0);
        root.reset();
        view.releaseResources();
        QTest::qWait(20);
        ServiceRegistry::instance().reset();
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
