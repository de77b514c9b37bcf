// The block model while a reply streams: piece-by-piece parsing gives what one parse gives,
// finished blocks keep their rows without change signals, a change names only the roles
// that changed, and parsing restarts near the end of the text.

#include "markdown_test_util.h"

#include <tolven/markdown/block_model.h>

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace tolven::markdown;
using namespace Qt::Literals::StringLiterals;
using namespace tolven::markdown::test;

namespace {

// A fence whose body holds a triple-quoted string and a comment in non-Latin script, between
// paragraphs with inline code and a tag, so piece boundaries fall inside the fence at many points.
const QString kFence = QStringLiteral(
    "Intro with `code` and #tag.\n\n```python\ndef f(x):\n    \"\"\"doc\n    more\"\"\"\n    return x  # 注释\n```\n\nAfter the fence.\n");
// An ordered list whose second item has an indented continuation line and nested bullets, one with
// an emoji of two UTF-16 units, then a task list and a closing paragraph with no final newline.
const QString kList =
    QStringLiteral(
    "Steps:\n\n1. first\n2. second with **bold**\n   continued\n   - nested 😀\n   - nested two\n3. third\n\n- [x] done\n- [ ] open\n\nEnd.");
// A table that begins straight after a paragraph line, with aligned columns, inline code and CJK
// cells, then a one-column table that ends the text without a newline.
const QString kTable = QStringLiteral(
    "Before\n| name | #tag |\n|:--|--:|\n| a | `b` |\n| 猫 | #c d |\n\nAfter the table.\n\n| x |\n|---|\n| 1 |");
// Wider than a table may be: its lines stay a paragraph, the narrow table after it is one.
const QString kWideTable =
    u'|' + QStringLiteral("h|").repeated(kMaxTableColumns + 1) + u'\n' + u'|' +
                          QStringLiteral(":-|").repeated(kMaxTableColumns + 1) +
                                         QStringLiteral("\nx\ny\n\n| a | b |\n|---|---|\n| c | d |\n");
// One of each kind of block: ATX and setext headings, nested quotes, a reference used before its
// definition, backtick and tilde fences with and without a language, an image-job reply, raw HTML
// and a thematic break.
const QString kMixed = QStringLiteral(
    "# Title\n\n> quoted\n> > deeper\n\nSetext\n---\n\n[ref] link\n\n[ref]: http://r.example \"R\"\n\n"
    "```\nno language\n```\n~~~js\nlet a = `x`;\n~~~\n\n"
    "Prompt: ```a cat``` \n\nProcess:`100%`  ![MjImage K1 J0b1 4 512 512](http://h/p.png)\n\n<div>raw</div>\n\n***\n");

// Link reference definitions that reach across blocks, and lines that only look like one.
const QString kLabelOverLines = QStringLiteral(
    "See [the guide] here.\n\nmiddle\n\n[The\nguide]: http://g.example \"G\"\n\nand [the guide] again.\n\nlast\n");
// A label holding an escaped bracket, used before and after its definition.
const QString kEscapedLabel =
    QStringLiteral("[x\\]y] first\n\nmiddle\n\n[x\\]y]: http://e.example\n\nthen [x\\]y]\n\nlast\n");
// The same shape of use, definition and later use, with lone carriage returns as the only line
// endings.
const QString kAfterCarriageReturn =
    QStringLiteral("[r] used\r\rmiddle\r\r[r]: http://c.example\r\rafter [r]\r\rlast\r");
// Bold text, a list item and a quote each begin with a bracketed label and a colon.
const QString kLookAlikes = QStringLiteral(
    "**[Note]:** read this\n\n- [Optional]: pass it when needed\n- two\n\n> [Quote]: not an address\n\n[Note] stays text");
// Long single blocks, which streaming splits inside.
const QString kLongList =
    QStringLiteral("Steps:\n\n1. one\n1. two [link](http://l.example)\n   - inner\n   - inner two\n\n"
                                        "1. three, after a blank\n7. four\n   ```sh\n   ls\n   ```\n1. five\n"
                                        "- [x] other list\n- [ ] open\n  lazy\ncontinued\n\n  - deeper\n\nEnd.");
// A quote holding a paragraph, a bullet list, a list numbered with parentheses, a nested quote, a
// fence and a table, then a line without the marker straight after the table, and a paragraph
// after a blank line.
const QString kLongQuote =
    QStringLiteral("> a\n> b\n>\n> - x\n> - y\n>\n> 3) p\n> 4) q\n>\n> > inner\n> > more\n>\n"
                                         "> ```js\n> let a;\n> let b;\n> ```\n>\n> | h | [k](http://k) |\n> |---|---|\n"
                                         "> | 1 | [l](http://l) |\n> | 2 | 3 |\nlazy\n\nafter");
// A Python fence whose string holds a double backtick and a CRLF, with an indented line that
// starts with three backticks plus text; then a four-tilde fence holding a three-tilde line, ended
// by a five-tilde line, and a last line without a newline.
const QString kLongCode = QStringLiteral("```python\ndef f():\n    s = \"\"\"open\n    ``\n    still\"\"\"\r\n\n  ```not a close\n    return 1\n"
                                        "```\n\n~~~~\nplain ~~~\n~~~\nx\n~~~~~\ntail");
// Fences whose lines end in a mix of lone CR, CRLF and LF, including an empty fence and one inside
// a quote.
const QString kCarriageReturnFences =
    QStringLiteral("```\r\r\n```\r\n\n~~~\rx\n\ny\n~~~\n\n> ```\r> \r\n> y\r\n");
// A quoted table whose header row is a lazy line, without the quote's marker.
const QString kLazyHeader =
    QStringLiteral("> |---|\n> | t |\nv\n> |---|\n> i\n> | t |\n> | u |\n> | w |\n\nafter\n");
// Long paragraphs, which streaming splits between lines, and what reaches back across lines.
const QString kSetextAfterParagraph = QStringLiteral("One **line** of text\nanother `line`\na third\na fourth\n===\n\nNext *one*\nand more\n---\n");
// Paragraph lines followed by a table header and delimiter row, then a one-cell header under text
// whose delimiter row has two cells.
const QString kTableAfterParagraph = QStringLiteral("Some text\nmore text\n| a | b |\n|---|---|\n| 1 | 2 |\n\nText\n| c |\n|---|---|\nstill text\n");
// A definition that opens a paragraph and is followed by text lines, and a later bracketed line
// whose colon is followed by words rather than a lone destination.
const QString kDefinitionStartsParagraph = QStringLiteral("[ref]: http://r.example\nthen [ref] text\nmore\nlast\n\n[not]: a definition here\nmore\n");
// Hard breaks by two and by three trailing spaces and by a trailing backslash, a line ending in an
// escaped backslash, and the same breaks inside a quote.
const QString kHardBreaks =
    QStringLiteral("one  \ntwo\\\nthree\nfour\\\\\nfive   \nsix\n\n> q  \n> r\\\n> s\n");
// Emphasis, code spans, links whose destination and title are split over lines, an HTML tag and a
// comment over lines, a stray # and *, an intraword underscore and strikethrough; then the same
// inside a quote with unmarked lines, and an image with two trailing spaces between lines.
const QString kAcrossLines = QStringLiteral(
    "a *b\nc\nd* e **f\ng** h\ni `j\nk` l\nm [n\no](http://o.example\n\"t\") p\nq [r](\nhttp://r.example) s\n"
    "t <span\nclass=\"u\"> v <!-- w\nx --> y #\nz 2 * 3 snake_case ~~a\nb~~ `c` d\n\n"
    "> a *b\n> c\nd* e\n> f\n> g `h\ni` j\n\nimage\nbetween\n![i](http://i.example)  \nlines\n");
// One line of sentences, long enough to be split inside, then what reaches back to its start.
QString longLine(const QString &sentence, int count)
{
    // Joins count copies of the sentence into one line with no break, each with every %1 set to
    // its number: longLine("S%1. ", 2) gives "S1. S2. ".
    QString out;
    for (int i = 1; i <= count; ++i)
        out += sentence.arg(i);
    return out;
}
// Long lines, each followed by something that reaches back to them: a one-column delimiter row, a
// setext underline, a two-column delimiter row under a line holding pipes, and emphasis opened in
// one sentence and closed twenty sentences later, before 40 more.
const QString kLongLineThenTable = longLine(
    QStringLiteral("Sentence %1 has **bold**, `code` and a [link](http://l.example/%1). "), 12) +
    QStringLiteral("\n|---|\n| row |\n\n") +
        longLine(QStringLiteral("Then %1 *a. B* and `c. D` and [e. F](http://f.example). "), 12) +
                 QStringLiteral("\n===\n\n") +
                                longLine(QStringLiteral("More %1 with a | pipe. "), 20) +
                                         QStringLiteral("\n|---|---|\n\n") +
                                                        longLine(QStringLiteral("Open %1 *here. "), 20) +
                                                                 QStringLiteral("closed* at last. ") +
                                                                                longLine(QStringLiteral("Plain %1. "), 40);
// A table whose rows have fewer and more cells than the header, a row without pipes, an escaped
// pipe and a pipe in a code span, then a one-column table followed by a quote line.
const QString kLongTable = QStringLiteral("Intro\n| [h](http://h) | b | c |\n|:-|:-:|-:|\n| 1 | [a](http://a) | x |\n| 2 |\n"
                                         "| 3 | 4 | 5 | 6 |\nno pipes\n| [b](http://b) | `c|d` | \\| |\n\n| x |\n|---|\n| y |\n> z");

// Every role of every row, as the view sees it.
QStringList snapshot(const MarkdownBlockModel &m)
{
    // Each role is written as name=value;length, the length being that of the value read as a
    // list, so list-valued roles are compared at least by size; the cells, a list of lists, are
    // then written out in full.
    QStringList out;
    const QList<int> roles = m.roleNames().keys();
    for (int r = 0; r < m.rowCount(); ++r) {
        QString row;
        for (int role : roles)
            row += QString::fromLatin1(m.roleNames().value(role)) + u'=' +
                   QVariant(m.data(m.index(r), role)).toString() + u';' +
                   QString::number(m.data(m.index(r), role).toList().size()) + u' ';
        for (const QVariant &cells : m.data(m.index(r), MarkdownBlockModel::CellsRole).toList())
            row += cells.toStringList().join(u'/') + u';';
        out.append(row);
    }
    return out;
}

// Cuts the text into pieces of size UTF-16 units, stretching a piece by one unit when it would end
// on a high surrogate: "ab😀c" by 3 gives "ab😀" and "c".
QStringList pieces(const QString &text, int size)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); i += size) {
        qsizetype n = std::min<qsizetype>(size, text.size() - i);
        if (text.at(i + n - 1).isHighSurrogate() && i + n < text.size())
            ++n; // a piece never splits a character
        out.append(text.mid(i, n));
        // Together with the loop's own += size, this moves i on by exactly n, so the next piece
        // starts right after a stretched one.
        i += n - size;
    }
    return out;
}

// Documents drawn at random from lines, streamed in pieces of random size: after every piece
// the model shows what one parse of the text so far gives.
void streamDrawnLines(const QStringList &lines, quint32 seed, int rounds)
{
    // Line feeds are drawn three times in five, CRLF and lone CR once each.
    const QStringList breaks{"\n", "\n", "\n", "\r\n", "\r"};
    QRandomGenerator random(seed);
    for (int round = 0; round < rounds; ++round) {
        QString text;
        // Between 5 and 39 lines per document.
        const int count = random.bounded(5, 40);
        for (int i = 0; i < count; ++i)
            text += lines.at(random.bounded(lines.size())) + breaks.at(random.bounded(breaks.size()));
        // Half the documents lose their last character, so they may end mid-line, or with a lone
        // CR where a CRLF was drawn.
        if (random.bounded(2))
            text.chop(1);
        MarkdownBlockModel streamed;
        QString sofar;
        for (qsizetype i = 0; i < text.size();) {
            // Pieces of 1 to 10 units; mid shortens the last piece at the end of the text.
            const QString piece = text.mid(i, random.bounded(1, 11));
            i += piece.size();
            streamed.appendText(piece);
            sofar += piece;
            // A fresh model parses the whole text so far in one go, as the reference for the
            // streamed one.
            MarkdownBlockModel reference;
            reference.setText(sofar);
            // The text is logged with its line breaks escaped before the comparison fails, so a
            // failing document can be copied back in as a fixed case.
            if (snapshot(streamed) != snapshot(reference))
                qWarning().noquote() << QString(sofar).replace(u'\n', u"\\n"_s).replace(u'\r', u"\\r"_s);
            QCOMPARE(snapshot(streamed), snapshot(reference));
        }
    }
}

} // namespace

class TestBlockModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void piecesEqualOneParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pieceSize");
        // Whether the rows are read after every piece (as a view does once per frame); code is
        // coloured when it is read, so a model read only at the end colours it in one go.
        QTest::addColumn<bool>("readEachPiece");
        // Two texts that are read only at the end, in pieces of 3 and 17, so all their code is
        // coloured in one go and must still match one parse.
        for (int size : {3, 17}) {
            QTest::addRow("long code read at the end, by %d", size) << kLongCode << size << false;
            QTest::addRow("mixed read at the end, by %d", size) << kMixed << size << false;
        }
        // The short texts in pieces of 1, 3 and 17 units; size 1 puts a boundary between every
        // pair of characters.
        for (int size : {1, 3, 17}) {
            QTest::addRow("fence by %d", size) << kFence << size << true;
            QTest::addRow("list by %d", size) << kList << size << true;
            QTest::addRow("table by %d", size) << kTable << size << true;
            QTest::addRow("mixed by %d", size) << kMixed << size << true;
            QTest::addRow("label over lines by %d", size) << kLabelOverLines << size << true;
            QTest::addRow("escaped label by %d", size) << kEscapedLabel << size << true;
            QTest::addRow("after a carriage return by %d", size) << kAfterCarriageReturn << size << true;
            QTest::addRow("look-alike definitions by %d", size) << kLookAlikes << size << true;
        }
        // The long single blocks in pieces of 2 and 7, so boundaries fall inside list items, quote
        // lines, code lines and table rows.
        for (int size : {2, 7}) {
            QTest::addRow("long list by %d", size) << kLongList << size << true;
            QTest::addRow("long quote by %d", size) << kLongQuote << size << true;
            QTest::addRow("long code by %d", size) << kLongCode << size << true;
            QTest::addRow("long table by %d", size) << kLongTable << size << true;
        }
        for (int size : {1, 4}) {
            QTest::addRow("setext after a paragraph by %d", size) << kSetextAfterParagraph << size << true;
            QTest::addRow("table after a paragraph by %d", size) << kTableAfterParagraph << size << true;
            QTest::addRow("definition starts a paragraph by %d", size)
                << kDefinitionStartsParagraph << size << true;
            QTest::addRow("hard line breaks by %d", size) << kHardBreaks << size << true;
            QTest::addRow("inlines across lines by %d", size) << kAcrossLines << size << true;
            QTest::addRow("long line, then a table by %d", size) << kLongLineThenTable << size << true;
        }
        for (int size : {1, 3}) {
            QTest::addRow("fences with CR by %d", size) << kCarriageReturnFences << size << true;
            QTest::addRow("lazy header row by %d", size) << kLazyHeader << size << true;
        }
        QTest::addRow("wide table by 7") << kWideTable << 7 << true;
    }

    void piecesEqualOneParse()
    {
        QFETCH(QString, text);
        QFETCH(int, pieceSize);
        QFETCH(bool, readEachPiece);
        // Parsing never has to fall back to an earlier point, and lines read alone as in the whole.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("did not go on|read otherwise alone")));
        MarkdownBlockModel whole;
        whole.setText(text);

        MarkdownBlockModel streamed;
        // The tester checks the streamed model's rows and signals for consistency as they change,
        // reporting through QtTest.
        QAbstractItemModelTester tester(&streamed, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QString sofar;
        for (const QString &piece : pieces(text, pieceSize)) {
            streamed.appendText(piece);
            sofar += piece;
            // Without a read after each piece, only the final comparisons touch the streamed
            // model.
            if (!readEachPiece)
                continue;
            // The streamed rows must match a fresh parse of the text so far, not only of the whole
            // text at the end.
            MarkdownBlockModel reference;
            reference.setText(sofar);
            QCOMPARE(snapshot(streamed), snapshot(reference));
        }
        // The pieces, put back together, must give the text itself.
        QCOMPARE(streamed.text(), text);
        QCOMPARE(snapshot(streamed), snapshot(whole));
    }

    // Streaming paragraphs and a code block: only the last row ever changes, and its change
    // names exactly the roles whose values changed; earlier rows get no signal at all.
    void finishedRowsStayQuiet()
    {
        MarkdownBlockModel m;
        QSignalSpy changed(&m, &MarkdownBlockModel::dataChanged);
        QSignalSpy inserted(&m, &MarkdownBlockModel::rowsInserted);
        QSignalSpy removed(&m, &MarkdownBlockModel::rowsRemoved);
        const QString text =
            QStringLiteral("one two\n\nthree four\n\n```cpp\nint a;\nint b;\n```\n\nfive six");
        const QList<int> roles = m.roleNames().keys();
        auto values = [&](int row) {
            QMap<int, QVariant> v;
            for (int role : roles)
                v.insert(role, m.data(m.index(row), role));
            return v;
        };
        // Pieces of two characters, so every block grows over many appends.
        for (const QString &piece : pieces(text, 2)) {
            changed.clear();
            inserted.clear();
            removed.clear();
            // The row that was last before this piece, or -1 while the model is empty; its roles
            // are saved to compare with after the append.
            const int last = m.rowCount() - 1;
            const QMap<int, QVariant> before = last >= 0 ? values(last) : QMap<int, QVariant>();
            m.appendText(piece);
            // At most one dataChanged for each piece.
            QVERIFY(changed.count() <= 1);
            // Only a last row that turns into another kind of block is made anew.
            for (const QList<QVariant> &args : removed) {
                // rowsRemoved carries parent, first and last; both must be the old last row.
                QCOMPARE(args.at(1).toInt(), last);
                QCOMPARE(args.at(2).toInt(), last);
                QVERIFY(before.value(MarkdownBlockModel::TypeRole) !=
                        m.data(m.index(last), MarkdownBlockModel::TypeRole));
            }
            for (const QList<QVariant> &args : changed) {
                const QModelIndex at = args.at(0).toModelIndex();
                // A change covers a single row, and that row is the old last one.
                QCOMPARE(at, args.at(1).toModelIndex());
                QCOMPARE(at.row(), last);
                const QMap<int, QVariant> after = values(last);
                QList<int> differing;
                for (int role : roles) {
                    if (before.value(role) != after.value(role))
                        differing.append(role);
                }
                // Both role lists are sorted, so the signal may name the roles in any order but
                // must name exactly those whose values differ.
                std::sort(differing.begin(), differing.end());
                QList<int> named = args.at(2).value<QList<int>>();
                std::sort(named.begin(), named.end());
                QCOMPARE(named, differing);
            }
            // Rows may only be added from the old last row on.
            for (const QList<QVariant> &args : inserted)
                QVERIFY(args.at(1).toInt() >= last);
        }
        // At the end the four blocks are the two paragraphs, the code block and the final
        // paragraph.
        QCOMPARE(describe(QList<Block>{m.block(0), m.block(1), m.block(2), m.block(3)}),
                 QStringList({"paragraph|one two", "paragraph|three four", "codeBlock|cpp|int a;\nint b;",
                              "paragraph|five six"}));
    }

    // A row whose block changes kind is removed and inserted again, so views make it with the
    // delegate of its new kind; a dataChanged of the type would leave the old one on screen.
    void changedKindMakesTheRowAnew_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("kind");
        QTest::newRow("placeholder to heading") << "..."
                                                << "## Packing list"
                                                << "heading";
        // A lone pipe row is a paragraph until a delimiter row follows it.
        QTest::newRow("paragraph to table") << "| a | b |\n"
                                            << "| a | b |\n|---|---|\n| 1 | 2 |"
                                            << "table";
        QTest::newRow("paragraph to setext heading") << "Title\n"
                                                     << "Title\n---\n"
                                                     << "heading";
        // Two backticks stay a paragraph; three with a language open a fence that is still
        // unclosed.
        QTest::newRow("paragraph to code") << "``"
                                           << "```sh\nls"
                                           << "codeBlock";
    }
    void changedKindMakesTheRowAnew()
    {
        QFETCH(QString, first);
        QFETCH(QString, then);
        QFETCH(QString, kind);
        MarkdownBlockModel m;
        m.setText(first);
        // Each first text must parse as a single paragraph.
        QCOMPARE(m.data(m.index(0), MarkdownBlockModel::TypeRole).toInt(), int(BlockType::Paragraph));
        QSignalSpy removed(&m, &MarkdownBlockModel::rowsRemoved);
        QSignalSpy inserted(&m, &MarkdownBlockModel::rowsInserted);
        QSignalSpy changed(&m, &MarkdownBlockModel::dataChanged);
        m.setText(then);
        // Still one row, but of the new kind, got by one removal and one insertion at row 0, with
        // no dataChanged.
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(blockTypeName(BlockType(m.data(m.index(0), MarkdownBlockModel::TypeRole).toInt())), kind);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(changed.count(), 0);
    }

    // However long the reply, and however long its last block, a piece parses again only
    // from near the end: from the last block, list item, quoted block, table row or code line.
    void parsingRestartsNearTheEnd_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("unit");
        // Each row gives an opening, appended once, and a unit with %1 for its number, appended 40
        // times in pieces of 5.
        QTest::newRow("paragraphs") << ""
                                    << "Paragraph %1 with *some* text.\n\n";
        QTest::newRow("list") << ""
                              << "%1. item with **bold**\n   - nested %1\n";
        QTest::newRow("quote") << ""
                               << "> quoted %1 with *some* text\n>\n";
        QTest::newRow("list in a quote") << "> intro\n>\n"
                                         << "> - quoted item %1\n";
        QTest::newRow("code") << "```cpp\n"
                              << "int v%1 = 0; /* some code */\n";
        QTest::newRow("code in a quote") << "> ~~~\n"
                                         << "> code line %1\n";
        QTest::newRow("table") << "| a | b |\n|---|---|\n"
                               << "| %1 | [link](http://e.example/%1) |\n";
        QTest::newRow("look-alike definitions") << "**[Note]:** first\n\n- [Optional]: a value\n\n"
                                                << "Paragraph %1 with *some* text.\n\n";
        QTest::newRow("paragraph") << "A paragraph\n"
                                   << "line %1 with **bold**, `code` and a [link](http://e.example/%1).\n";
        QTest::newRow("paragraph of one line") << ""
                                               << "Sentence %1 has **bold words**, some `code` and a "
                                                  "[link](http://e.example/%1), and it goes on "
                                                  "for a while longer before it ends at last. ";
        QTest::newRow("paragraph in a quote") << ""
                                              << "> line %1 with *some* text\n";
        // Header and delimiter rows one column wider than kMaxTableColumns, followed by two-cell
        // rows.
        QTest::newRow("table too wide") << u'|' + u"h|"_s.repeated(kMaxTableColumns + 1) + u"\n|"_s +
                                               u"-|"_s.repeated(kMaxTableColumns + 1) + u'\n'
                                        << "| %1 | a |\n";
    }
    void parsingRestartsNearTheEnd()
    {
        QFETCH(QString, opening);
        QFETCH(QString, unit);
        MarkdownBlockModel m;
        m.appendText(opening);
        QString text = opening;
        for (int i = 1; i <= 40; ++i) {
            const QString more = unit.arg(i);
            for (const QString &piece : pieces(more, 5)) {
                m.appendText(piece);
                text += piece;
                // lastParseStart is where the last append began parsing again; its distance from
                // the end may not exceed the opening plus two units. In the paragraphs row a unit
                // is 31 or 32 characters, so the restart stays within 64 of the end while the text
                // grows to 1271.
                QVERIFY2(text.size() - m.lastParseStart() <= opening.size() + 2 * more.size(),
                         qPrintable(QStringLiteral("%1 of %2").arg(m.lastParseStart()).arg(text.size())));
            }
        }
        // The restarts must still leave what one parse gives.
        MarkdownBlockModel whole;
        whole.setText(text);
        QCOMPARE(snapshot(m), snapshot(whole));
    }

    // An image job's reply is rewritten as the job moves on: rows before the change stay.
    void rewrittenReply()
    {
        const QString running = QStringLiteral("Prompt: ```a cat``` \n\nProcess:`45%`  ![MjImage K1 J 4 512 512](http://h/p.png)");
        MarkdownBlockModel m;
        // A waiting message of one row, then a running reply of three rows: the prompt, the
        // progress text and the image.
        m.setText(QStringLiteral("Got message. Please wait... 😄"));
        QCOMPARE(m.rowCount(), 1);
        m.setText(running);
        QCOMPARE(m.rowCount(), 3);
        QSignalSpy changed(&m, &MarkdownBlockModel::dataChanged);
        QString done = running;
        done.replace(QStringLiteral("45%"), QStringLiteral("100%"));
        m.setText(done);
        // Only the percentage changes, so row 1 alone gets a dataChanged; row 2 keeps its network
        // image and URL.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(m.data(m.index(2), MarkdownBlockModel::ImageKindRole).toString(), QStringLiteral("network"));
        QCOMPARE(m.data(m.index(2), MarkdownBlockModel::ImageUrlRole).toUrl(), QUrl("http://h/p.png"));

        QSignalSpy removed(&m, &MarkdownBlockModel::rowsRemoved);
        // Going from three rows to one takes a single rowsRemoved.
        m.setText(QStringLiteral("Task timed out, please try again"));
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(removed.count(), 1);
        // Empty text leaves no rows.
        m.setText(QString());
        QCOMPARE(m.rowCount(), 0);
    }

    // Long blocks in pieces of sizes up to 13, with the theme switched halfway and the
    // reply rewritten inside its blocks afterwards: always what one parse gives.
    void anyPieceSize()
    {
        const QString text =
            kLongList + u"\n\n"_s + kLongQuote + u"\n\n"_s + kLongCode + u"\n\n"_s + kLongTable;
        MarkdownBlockModel whole;
        whole.setDarkTheme(true);
        whole.setText(text);
        // Piece sizes 2, 5, 8 and 11.
        for (int size = 2; size <= 13; size += 3) {
            MarkdownBlockModel streamed;
            const QStringList parts = pieces(text, size);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                // The dark theme is switched on at the middle piece, so code parsed before the
                // switch must still end up coloured as in the dark model.
                if (i == parts.size() / 2)
                    streamed.setDarkTheme(true);
                streamed.appendText(parts.at(i));
            }
            QCOMPARE(snapshot(streamed), snapshot(whole));
            // Each edit starts from the original text and puts a paragraph, a blank line and a
            // one-cell delimiter line before the first match of the marker; setText on the
            // streamed model must then match a fresh dark parse.
            for (const QString &from : {u"inner two"_s, u"let b;"_s, u"still"_s, u"| 2 |"_s, u"x"_s}) {
                QString edited = text;
                edited.replace(edited.indexOf(from), from.size(), u"e\n\n|-|\n"_s + from);
                streamed.setText(edited);
                MarkdownBlockModel reference;
                reference.setDarkTheme(true);
                reference.setText(edited);
                QCOMPARE(snapshot(streamed), snapshot(reference));
            }
        }
    }

    // Documents drawn at random from lines that open, go on and close lists, quotes, fences
    // and tables, streamed in pieces of random size: after every piece what one parse gives.
    void randomDocuments()
    {
        // Lines that open, continue or close lists, quotes, fences and tables; the empty string is
        // listed twice, so blank lines are drawn more often.
        const QStringList lines{
            "- a",
            "- [ ] b",
            "1. c",
            "1. [d](http://d)",
            "3) e",
            "   - f",
            "  g",
            "    h",
            "> i",
            "> - j",
            "> 2. k",
            ">",
            "> > l",
            "> ```",
            "> m",
            "```js",
            "~~~",
            "```",
            "n `o`",
            "| p | q |",
            "|---|:-:|",
            "| r | [s] |",
            "> | t |",
            "> |---|",
            "# u",
            "v",
            "---",
            "***",
            "",
            "",
            "[s]: http://s",
            "w [x]",
            "<div>",
            "y #z",
            "- ```",
            "  ```",
            "1.",
            "-",
            "    - deep",
            "> > - deeper",
        };
        // A fixed seed, so each run streams the same ten documents.
        streamDrawnLines(lines, 20261215, 10);
    }

    // Paragraphs drawn at random from lines whose inlines open in one line and close in a later
    // one, or reach back (underlines, delimiter rows, hard breaks), streamed in pieces of random
    // size: after every piece what one parse gives.
    void randomParagraphs()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("did not go on|read otherwise alone")));
        const QStringList lines{
            "a *b",
            "c* d",
            "**e",
            "f**",
            "g _h",
            "i_ j",
            "~~k",
            "l~~",
            "`m",
            "n`",
            "``o",
            "p``",
            "[q",
            "](http://q)",
            "[r](",
            "http://r)",
            "<span",
            "class=\"s\">",
            "<!-- t",
            "u -->",
            "v #",
            "w  ",
            "x\\",
            "y &amp; z",
            "2 * 3",
            "snake_case",
            "===",
            "---",
            "| a | b |",
            "|---|---|",
            "> c",
            "> *d",
            "e",
            "f",
            "g",
            "",
            "![h](http://h)",
            "[i]: http://i",
            "    j",
            "&#42;k",
        };
        // Twenty documents from another fixed seed.
        streamDrawnLines(lines, 20261216, 20);
    }

    // A link reference defined later still turns the earlier text into a link.
    void laterReferenceDefinition()
    {
        // The reference is used in block 0 and defined two blocks later.
        const QString text = QStringLiteral("[docs] first\n\nmiddle\n\n[docs]: http://d.example\n\nlast");
        MarkdownBlockModel streamed;
        for (const QString &piece : pieces(text, 4))
            streamed.appendText(piece);
        // Streamed in pieces of 4, block 0 still gets the later definition's destination, with an
        // empty title.
        QCOMPARE(streamed.block(0).links, QList<Link>({{"http://d.example", ""}}));
        MarkdownBlockModel whole;
        whole.setText(text);
        QCOMPARE(snapshot(streamed), snapshot(whole));
    }

    void themeChangesOnlyCode()
    {
        MarkdownBlockModel m;
        // Two code blocks, one with a language and one without, between paragraphs.
        m.setText(QStringLiteral("text\n\n```cpp\nint a;\n```\n\nmore\n\n```\nplain\n```"));
        const QString light = m.data(m.index(1), MarkdownBlockModel::TextRole).toString();
        QSignalSpy changed(&m, &MarkdownBlockModel::dataChanged);
        m.setDarkTheme(true);
        // Switching the theme sends exactly two changes, one for each code block, each naming only
        // TextRole; the paragraphs get none.
        QCOMPARE(changed.count(), 2);
        for (const QList<QVariant> &args : changed) {
            QCOMPARE(m.block(args.at(0).toModelIndex().row()).type, BlockType::CodeBlock);
            QCOMPARE(args.at(2).value<QList<int>>(), QList<int>({MarkdownBlockModel::TextRole}));
        }
        // Row 1, the cpp block, gets a different text with the theme.
        QVERIFY(m.data(m.index(1), MarkdownBlockModel::TextRole).toString() != light);
        MarkdownBlockModel dark;
        dark.setDarkTheme(true);
        dark.setText(m.text());
        // A model switched to dark after parsing must match one parsed dark from the start.
        QCOMPARE(snapshot(m), snapshot(dark));
    }
};

// Runs under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestBlockModel)
#include "test_block_model.moc"
