// The message view's rules that are not drawing: text to render, thumbnails, the translation
// box, the selection copy, the bubble's outline, the program-clock timer for QML, the frame
// batching of streamed text, and the forwarding of the result grid's buttons.

#include "chat_test_util.h"
#include "test_env.h"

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

using namespace tolven;
using namespace Qt::StringLiterals;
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
        auto *windows = putService(new WindowFreamworkController(store.get()));
        SingleChatWindow *chat = windows->createWindowFromConfig(test::makeConfig(QStringLiteral("gptKey")));
        auto *controller = qobject_cast<GPTSingleChatController *>(chat->controller());
        QVERIFY(controller);
        MessageList earlier;
        for (int i = 0; i < 40; ++i) {
            MessageMap m;
            m.insert(msgkey::id, newMessageId());
            m.insert(msgkey::role, i % 2 ? QStringLiteral("assistant") : QStringLiteral("user"));
            m.insert(msgkey::content, i % 2
                     ? QStringLiteral("## Answer %1\n\n- one\n- two\n\n```cpp\nint x = %1;\n```\n").arg(i)
                     : QStringLiteral("Question %1").arg(i));
            earlier << m;
        }
        controller->message()->setMessages(earlier);

        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.resize(900, 700);
        std::unique_ptr<QQuickItem> root;
        auto show = [&] {
            QQmlComponent component(view.engine());
            component.setData("import window_freamwork\nSingleChatWindowView {}", QUrl());
            root.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
                {{QStringLiteral("window"), QVariant::fromValue(chat)}})));
            if (!root)
                return false;
            root->setParentItem(view.contentItem());
            root->setSize(view.size());
            view.show();
            return QTest::qWaitForWindowExposed(&view);
        };
        if (!openOnArchive)
            QVERIFY(show());
        const QString answerId = controller->message()->at(controller->createAnswer()).value(msgkey::id);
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
