#pragma once
// A Markdown text as a flat list of typed blocks for the message view. Parsed by cmark-gfm
// with the GFM extensions (tables, strikethrough, autolinks, task lists) and the "#word"
// syntax; inline content becomes our own escaped rich text, raw HTML shows as written.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tolven::markdown {
Q_NAMESPACE

// Reaches QML as an enum through the block model's "type" role.
enum class BlockType {
    Paragraph, // also raw HTML blocks, shown as written
    Heading,
    ListItem, // the item's marker and its first paragraph; the rest of the item follows indented
    CodeBlock,
    Table,
    ThematicBreak,
    Image, // an image of a paragraph, taken out of the text around it
};
Q_ENUM_NS(BlockType)

// "paragraph", "heading", "listItem", "codeBlock", "table", "thematicBreak", "image".
QString blockTypeName(BlockType type);

struct Link
{
    QString target;
    QString title;
    bool operator==(const Link &) const = default;
};

struct Block
{
    BlockType type = BlockType::Paragraph;
    QString text;             // rich text of paragraphs, headings and list items
    QString code;             // code blocks: the code, without the last line feed
    QString language;         // code blocks: the fence's first word as written ("" when none)
    int level = 0;            // headings: 1 to 6
    int indent = 0;           // list nesting: 1 for a top-level item and what belongs to it
    int quoteLevel = 0;       // block quotes around the block
    QString marker;           // list items: "•", "◦", "▪" or the number with "." or ")"
    int checked = -1;         // task items: 1 done, 0 open; -1 for other blocks
    QList<QStringList> cells; // tables: rows of cells as rich text, the header row first
    QStringList alignments;   // tables: "left", "center", "right" or "" per column
    QString destination;      // images: the address as written
    QString description;      // images: the alternative text
    QString title;            // images: the title
    QList<Link> links;        // links in the text, in order (each <a href> carries its target)

    bool operator==(const Block &) const = default;
};

// A table whose delimiter row has more columns stays paragraph text: every row of a table
// holds as many cells as its header, so wider ones would cost the text's lines times this.
inline constexpr int kMaxTableColumns = 64;

struct ParsedBlocks
{
    QList<Block> blocks;
    // Where parsing may begin again once more text is appended: everything before this block
    // row and this line (1-based) of the parsed text is final. tailLine is 0 when no such
    // point lies after the start. The point may lie inside the last block: between the
    // children of a block quote, between the items of a list, inside an open fenced code
    // block, between the rows of a table or between two lines of a paragraph.
    int tailRow = 0;
    int tailLine = 0;
    qsizetype tailColumn = 0; // characters into tailLine (a point inside a paragraph's line)
    // Parsed in front of the text from tailLine on, so that it reads in the same context: an
    // open fence's line, a table's header and delimiter lines, or a paragraph line of our own.
    QString tailLead;
    // The list item at the point is numbered this in the parsed text (its list goes on from
    // there); -1 when the point begins no list item.
    int tailListNumber = -1;
    // The part of the block at tailRow that lies before the point, when the point lies inside
    // a code block (characters of its code), a table (rows of cells and the links in them,
    // header included, and the links of the header alone) or a paragraph (characters of its
    // rich text and its links); -1 otherwise.
    qsizetype tailCodeBefore = -1;
    qsizetype tailTextBefore = -1;
    int tailCellsBefore = -1;
    int tailLinksBefore = -1;
    int tailHeaderLinks = -1;
    // The text defines link references (which reach every block, before and after them).
    bool definesReferences = false;
    // Parsed as going on a paragraph (ParseFrom::InsideParagraph): whether its first block is
    // the rest of that paragraph, text only. A paragraph that turned into a heading, or one
    // that shows an image, has to be parsed from its beginning.
    bool wentOn = true;
};

enum class ParseFrom {
    Start,           // a block or list item begins the text
    InsideParagraph, // the text is the rest of a paragraph behind the lead a point gave
};

// Where line (1-based) begins, as the parser counts lines (\n, \r\n and \r end a line).
qsizetype lineOffset(QStringView text, int line);

// firstListNumber, when not -1, numbers the first list of the text from it on (the text goes
// on a list whose earlier items were parsed before). A point between two lines of the last
// paragraph costs a parse of the lines since the paragraph's start or its last point; it is
// looked for only when linesCompleted (a line was completed since the last parse). A point
// inside a long last line is looked for whenever the line has grown long since the last one.
ParsedBlocks parseBlocks(QStringView markdown, int firstListNumber = -1, ParseFrom from = ParseFrom::Start,
                         bool linesCompleted = true);

} // namespace tolven::markdown
