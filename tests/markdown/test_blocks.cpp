// Markdown into blocks: the "#word" syntax, where it must not apply, raw HTML shown as
// written, the block structure the view draws, and rich text that Qt reads back as the
// text the user sees.

#include "markdown_test_util.h"

#include <tolven/markdown/blocks.h>

#include <QTest>
#include <QTextDocument>

using namespace tolven::markdown;
using namespace tolven::markdown::test;

namespace {

// Wrapper the parser puts around a "#word" example; %1 takes the escaped word, so the expected
// HTML below is built from this string rather than written out.
const QString ex = QStringLiteral("<span style=\"color:#212121\">%1</span>");
// Wrapper for inline code spans: the "inline code is not a tag" row shows that a "#" inside
// backticks stays in this span and gets no example wrapper.
const QString code = QStringLiteral("<span style=\"color:#1c8102\">%1</span>");

// Returns the text a QTextDocument displays for the given rich text, with tags dropped and
// entities resolved. Qt's whitespace handling applies, which is why some rows skip the comparison.
QString visible(const QString &html)
{
    // A fresh document on each call, so nothing carries over from one row to the next.
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

} // namespace

// Qt Test runs each private slot as a test; a slot with a matching "_data" slot runs once per row
// added there and reads that row's columns by name with QFETCH.
class TestBlocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exampleSyntax_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown"); // "" leaves Qt's white-space handling out
        QTest::newRow("word") << "see #topic here"
                              << "see " + ex.arg("topic") + " here"
                              << "see topic here";
        // A space right after "#" does not end the example: it becomes &nbsp; inside the span and
        // the next word follows. Once Nbsp is turned back into a space, the visible text "x  y z"
        // has two spaces.
        QTest::newRow("blank after the hash") << "x # y z"
                                              << "x " + ex.arg("&nbsp;y") + " z"
                                              << "x  y z";
        QTest::newRow("at the end") << "tagged #end"
                                    << "tagged " + ex.arg("end") << "tagged end";
        QTest::newRow("punctuation stays in") << "#done." << ex.arg("done.") << "done.";
        // The first "#" stays plain text, and the example starts at the second.
        QTest::newRow("double hash starts one later") << "##foo"
                                                      << "#" + ex.arg("foo") << "#foo";
        // With "#a#b", everything up to the last hash stays plain, and only "b" is wrapped. The
        // visible text "#ab c" shows the second hash is consumed.
        QTest::newRow("hash inside the word") << "#a#b c"
                                              << "#a" + ex.arg("b") + " c"
                                              << "#ab c";
        // A "#" with nothing after it yields no span.
        QTest::newRow("lone hash") << "end #"
                                   << "end #"
                                   << "end #";
        QTest::newRow("tab ends it") << "#a\tb" << ex.arg("a") + "\tb"
                                     << "";
        // A soft line break ends the example and becomes a plain space in the HTML.
        QTest::newRow("line break ends it") << "#a\nb" << ex.arg("a") + " b"
                                            << "a b";
        // The emoji is a surrogate pair in QString, and it stays whole inside the span.
        QTest::newRow("wide characters") << "话题 #猫咪😀 好"
                                         << "话题 " + ex.arg("猫咪😀") + " 好"
                                         << "话题 猫咪😀 好";
        // The ideographic space U+3000 counts as whitespace and ends the example.
        QTest::newRow("ideographic space ends it") << "#猫　狗" << ex.arg("猫") + "　狗"
                                                   << "";
        QTest::newRow("inline code is not a tag")
            << "`#code` #tag" << code.arg("#code") + " " + ex.arg("tag") << "#code tag";
        // A "#" inside a link target or a bare address is part of the address, not an example.
        QTest::newRow("address fragment in a link") << "[x](http://a.b/p#frag)"
                                                    << "<a href=\"http://a.b/p#frag\">x</a>"
                                                    << "x";
        QTest::newRow("address fragment in a bare address")
            << "see http://a.b/p#frag"
            << "see <a href=\"http://a.b/p#frag\">http://a.b/p#frag</a>"
            << "see http://a.b/p#frag";
        // Markup inside the example is escaped, so Qt shows it as text.
        QTest::newRow("markup in the tag is text") << "#a<b>c" << ex.arg("a&lt;b&gt;c") << "a<b>c";
    }

    // Each row must parse to exactly one block whose HTML matches exactly. When "shown" is set,
    // the Qt-rendered text must also match after non-breaking spaces are turned back into spaces.
    void exampleSyntax()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, html);
        QFETCH(QString, shown);
        const ParsedBlocks parsed = parseBlocks(markdown);
        QCOMPARE(parsed.blocks.size(), 1);
        QCOMPARE(parsed.blocks.first().text, html);
        if (!shown.isEmpty()) // what Qt shows for the text
            QCOMPARE(visible(parsed.blocks.first().text).replace(QChar::Nbsp, u' '), shown);
    }

    // The heading text still gets examples, because the leading "# " is the heading marker. Fenced
    // and indented code keep "#" literal, and a fence with no info string gives an empty language
    // field.
    void hashIsNotATagInCodeBlocksOrHeadings()
    {
        const ParsedBlocks parsed =
            parseBlocks(u"# Title #x\n\n```sh\n# comment #tag\n```\n\n    #indented"_qs);
        QCOMPARE(describe(parsed.blocks),
                 QStringList({"heading:h1|Title " + ex.arg("x"), "codeBlock|sh|# comment #tag",
                              "codeBlock||#indented"}));
    }

    // Table cells cannot hold custom elements: the "#" rule is applied when the cell is built.
    void tagsInTableCells()
    {
        const ParsedBlocks parsed =
            parseBlocks(u"| #head | plain |\n|:--|--:|\n| a #b c | `#no` |\n| ##x | # y |"_qs);
        // The whole table is one block. Its alignments come from the delimiter row: ":--" gives
        // left and "--:" gives right.
        QCOMPARE(parsed.blocks.size(), 1);
        const Block &t = parsed.blocks.first();
        QCOMPARE(t.type, BlockType::Table);
        QCOMPARE(t.alignments, QStringList({"left", "right"}));
        // The three rows include the header row at index 0; the delimiter row is not stored.
        QCOMPARE(t.cells.size(), 3);
        QCOMPARE(t.cells.at(0), QStringList({ex.arg("head"), "plain"}));
        QCOMPARE(t.cells.at(1), QStringList({"a " + ex.arg("b") + " c", code.arg("#no")}));
        // Cells follow the paragraph rules: "##x" keeps its first hash, and "# y" gives a span
        // holding &nbsp;y.
        QCOMPARE(t.cells.at(2), QStringList({"#" + ex.arg("x"), ex.arg("&nbsp;y")}));
    }

    // Only the visible text is compared, and it equals the source, so the tags show as literal
    // text instead of being rendered.
    void rawHtmlShowsAsWritten_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("shown");
        QTest::newRow("inline") << "a <b>bold</b> <img src=\"file:///etc/passwd\">"
                                << "a <b>bold</b> <img src=\"file:///etc/passwd\">";
        QTest::newRow("block") << "<div onclick=\"x()\">\n<script>alert(1)</script>\n</div>"
                               << "<div onclick=\"x()\">\n<script>alert(1)</script>\n</div>";
        // Entities in the markdown show as the characters they name, not as a bold tag.
        QTest::newRow("entities stay text") << "&lt;b&gt; &amp;"
                                            << "<b> &";
        QTest::newRow("comment") << "<!-- hidden -->"
                                 << "<!-- hidden -->";
    }

    void rawHtmlShowsAsWritten()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, shown);
        const ParsedBlocks parsed = parseBlocks(markdown);
        QCOMPARE(parsed.blocks.size(), 1);
        QCOMPARE(visible(parsed.blocks.first().text).replace(QChar::Nbsp, u' '), shown);
    }

    // Each expected string is the block type, then ":"-joined details, then "|" and the content.
    // Details include the heading level, i<n> list depth, q<n> quote depth, the list marker and
    // x1/x0 task state.
    void blockStructure_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("blocks");
        QTest::newRow("headings and rule")
            << "## Two\n\ntext\n\n---\n\nSet\n==="
            << QStringList{"heading:h2|Two", "paragraph|text", "thematicBreak|", "heading:h1|Set"};
        // Bullet glyphs change with depth. Ordered items keep their delimiter, "." or ")". "more"
        // is a continuation paragraph at depth 1.
        QTest::newRow("nested lists")
            << "- a\n  - b\n    1. c\n- d\n\n  more\n\n3) x\n4) y"
            << QStringList{"listItem:i1:•|a",   "listItem:i2:◦|b",  "listItem:i3:1.|c", "listItem:i1:•|d",
                           "paragraph:i1|more", "listItem:i1:3)|x", "listItem:i1:4)|y"};
        // Numbering follows the first item: 7 then 8, even though the source says 1.
        QTest::newRow("numbers count from the start")
            << "7. a\n1. b" << QStringList{"listItem:i1:7.|a", "listItem:i1:8.|b"};
        QTest::newRow("task list") << "- [x] done\n- [ ] open"
                                   << QStringList{"listItem:i1:•:x1|done", "listItem:i1:•:x0|open"};
        // An item that opens with a fence gives an empty item, followed by a code block at the
        // same depth.
        QTest::newRow("item starting with code")
            << "- ```\n  c\n  ```" << QStringList{"listItem:i1:•|", "codeBlock:i1||c"};
        QTest::newRow("quotes") << "> a\n>\n> > b\n>\n> ```js\n> x\n> ```"
                                << QStringList{"paragraph:q1|a", "paragraph:q2|b", "codeBlock:q1|js|x"};
        // Images are split out as blocks of their own, which cuts the paragraph in two. The
        // description loses its emphasis markup and the title "T".
        QTest::newRow("images leave the paragraph")
            << "before ![alt *x*](http://h/a.png \"T\") after\n\n![](data:image/png;base64,AA==)"
            << QStringList{"paragraph|before", "image|http://h/a.png|alt x", "paragraph|after",
                           "image|data:image/png;base64,AA==|"};
        // A triple-backtick pair on one line is inline code. The image after "Process:" is split
        // into its own block, and the two spaces before it leave nothing in the paragraph.
        QTest::newRow("image job reply")
            << "Prompt: ```a cat``` \n\nProcess:`100%`  ![MjImage K1 J0b1 4 512 512](http://h/p.png)"
            << QStringList{"paragraph|Prompt: " + code.arg("a cat"), "paragraph|Process:" + code.arg("100%"),
                           "image|http://h/p.png|MjImage K1 J0b1 4 512 512"};
        // An image inside a link stays inline, and its alt text becomes the link text.
        QTest::newRow("image in a link stays text") << "[![logo](http://h/l.png)](http://h)"
                                                    << QStringList{"paragraph|<a href=\"http://h\">logo</a>"};
        // Only the first word of the info string becomes the language. An unclosed fence runs to
        // the end of the input.
        QTest::newRow("fence language word")
            << "```C++ linenos\nx\n```\n```\ny" << QStringList{"codeBlock|C++|x", "codeBlock||y"};
        // Two trailing spaces before the newline give <br>.
        QTest::newRow("strike, strong, hard break")
            << "~~s~~ **b**  \n*i*" << QStringList{"paragraph|<s>s</s> <b>b</b><br><i>i</i>"};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void blockStructure()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, blocks);
        QCOMPARE(describe(parseBlocks(markdown).blocks), blocks);
    }

    // Nesting as deep as the text allows: parsed without exhausting the stack, nothing lost.
    // Nested emphasis of one kind opens its tag once.
    void deepNesting_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("head"); // how the first block begins
        QTest::addColumn<QString>("tail"); // how the last block ends
        // 15000 ">" markers give a single paragraph at quote depth 15000, so first and last are
        // the same block.
        QTest::newRow("quotes") << QString(15000, u'>') + u" a"_qs << 1 << "paragraph:q15000|a"
                                << "paragraph:q15000|a";
        // Each "- " opens an item one level deeper, and only the innermost item, at depth 20000,
        // holds the text.
        QTest::newRow("bullets") << u"- "_qs.repeated(20000) + u'a' << 20000 << "listItem:i1:•|"
                                 << "listItem:i20000:▪|a";
        QTest::newRow("numbers") << u"1. "_qs.repeated(15000) + u'a' << 15000 << "listItem:i1:1.|"
                                 << "listItem:i15000:1.|a";
        QTest::newRow("quoted items") << u"> - "_qs.repeated(8000) + u'a' << 8000 << "listItem:i1:q1:•|"
                                      << "listItem:i8000:q8000:▪|a";
        // 20000 stars on each side collapse into a single <b>.
        QTest::newRow("emphasis") << QString(20000, u'*') + u'a' + QString(20000, u'*') << 1
                                  << "paragraph|<b>a</b>"
                                  << "paragraph|<b>a</b>";
        // Only the two ends of the output are checked: one <i> opens before the first "a" and
        // closes after "b".
        QTest::newRow("open emphasis")
            << u"*a "_qs.repeated(20000) + u"b"_qs + u"*"_qs.repeated(20000) << 1 << "paragraph|<i>a a "
            << " a b</i>";
        // Worked count: "b c c " plus 9997 "c " plus the final "c" gives 10000 "c" words, one per
        // closing "~~" run, all inside a single <s>.
        QTest::newRow("strikethrough")
            << u"~~a "_qs.repeated(10000) + u"b"_qs + u" c~~"_qs.repeated(10000) << 1 << "paragraph|<s>a a "
            << "b c c " + u"c "_qs.repeated(9997) + "c</s>";
        // 100000 stars around "b" leave no trace in the image description "a b".
        QTest::newRow("image description")
            << u"![a "_qs + QString(100000, u'*') + u'b' + QString(100000, u'*') + u"](http://h/i.png)"_qs
            << 1 << "image|http://h/i.png|a b"
            << "image|http://h/i.png|a b";
        QTest::newRow("table cell") << u"| h |\n|---|\n| "_qs + QString(20000, u'*') + u'a' +
                                           QString(20000, u'*') + u" |"_qs
                                    << 1 << "table|h;<b>a</b>;"
                                    << "table|h;<b>a</b>;";
    }

    // Only the block count and the start of the first and end of the last description are checked.
    // On failure, the message prints at most 80 characters of the description.
    void deepNesting()
    {
        QFETCH(QString, markdown);
        QFETCH(int, count);
        QFETCH(QString, head);
        QFETCH(QString, tail);
        const QList<Block> blocks = parseBlocks(markdown).blocks;
        QCOMPARE(blocks.size(), count);
        QVERIFY2(describe(blocks.first()).startsWith(head), qPrintable(describe(blocks.first()).left(80)));
        QVERIFY2(describe(blocks.last()).endsWith(tail), qPrintable(describe(blocks.last()).right(80)));
    }

    // A table's rows are all as wide as its header: one wider than the limit stays text.
    void wideTables_data()
    {
        // row(3, "h") gives "|h|h|h|".
        const auto row = [](int columns, const QString &cell) {
            return u'|' + (cell + u'|').repeated(columns);
        };
        // Builds a header row, a delimiter row of "-" cells, then the body text as given.
        const auto table = [&](int columns, const QString &body) {
            return row(columns, u"h"_qs) + u'\n' + row(columns, u"-"_qs) + u'\n' + body;
        };
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("kinds"); // block types, tables with their column count
        // Exactly kMaxTableColumns columns still parse as a table.
        QTest::newRow("at the limit") << table(kMaxTableColumns, u"x\n"_qs.repeated(3))
                                      << QStringList{u"table:%1"_qs.arg(kMaxTableColumns)};
        QTest::newRow("one column more")
            << table(kMaxTableColumns + 1, u"x\n"_qs.repeated(3)) << QStringList{"paragraph"};
        // Without outer pipes, "h|" repeated N times plus "h" gives N+1 header cells, one over the
        // limit, so the text stays a paragraph.
        QTest::newRow("no outer pipes, aligned")
            << u"h|"_qs.repeated(kMaxTableColumns) + u"h\n"_qs + u" :-: |"_qs.repeated(kMaxTableColumns) +
                   u"--: \nx"_qs
            << QStringList{"paragraph"};
        QTest::newRow("in a quote") << u"> "_qs +
                                           table(kMaxTableColumns + 1, u"x"_qs).replace(u"\n"_qs, u"\n> "_qs)
                                    << QStringList{"paragraph"};
        // The expected paragraph shows 100 columns is over the limit, and the two-column table
        // after the blank line still parses.
        QTest::newRow("text goes on after it")
            << table(100, u"x\n\n| a | b |\n|---|---|\n| c | d |"_qs) << QStringList{"paragraph", "table:2"};
        // The 200-cell body row does not widen the table. The check in wideTables then requires
        // every row to have exactly 2 cells.
        QTest::newRow("wide row in a narrow table")
            << u"| a | b |\n|---|---|\n"_qs + row(200, u"-"_qs) << QStringList{"table:2"};
        // Inside a fence, table syntax is not parsed at all.
        QTest::newRow("wide row in code") << u"```\n"_qs + table(200, u"```"_qs) << QStringList{"codeBlock"};
        // 1000 columns with 10000 body lines still give a single paragraph.
        QTest::newRow("1,000 columns, 10,000 lines")
            << table(1000, u"x\n"_qs.repeated(10000)) << QStringList{"paragraph"};
    }

    // Records each block's type name, with ":" and the column count for tables. It also checks
    // that every row of a table, header included, has as many cells as the table has alignments.
    void wideTables()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, kinds);
        QStringList got;
        for (const Block &b : parseBlocks(markdown).blocks) {
            got.append(blockTypeName(b.type));
            if (b.type == BlockType::Table) {
                got.last() += u':' + QString::number(b.alignments.size());
                for (const QStringList &cells : b.cells)
                    QCOMPARE(cells.size(), b.alignments.size());
            }
        }
        QCOMPARE(got, kinds);
    }

    void linksCarryTargetAndTitle()
    {
        // The first link has a title with escaped quotes; the second is an autolink in angle
        // brackets, whose title is empty.
        const ParsedBlocks parsed =
            parseBlocks(u"[a](javascript:alert(1) \"say \\\"hi\\\"\") and <https://x.y/?q=1&r=2>"_qs);
        QCOMPARE(parsed.blocks.size(), 1);
        const Block &b = parsed.blocks.first();
        // Link targets are carried as written, whatever their scheme. Backslash escapes in the
        // title are resolved.
        QCOMPARE(b.links, (QList<Link>{{"javascript:alert(1)", "say \"hi\""}, {"https://x.y/?q=1&r=2", ""}}));
        // In the HTML, quotes in the title and "&" in the address and link text are escaped as
        // entities.
        QCOMPARE(b.text, "<a href=\"javascript:alert(1)\" title=\"say &quot;hi&quot;\">a</a> and "
                         "<a href=\"https://x.y/?q=1&amp;r=2\">https://x.y/?q=1&amp;r=2</a>");
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestBlocks)
#include "test_blocks.moc"
