#include <tolven/markdown/blocks.h>
#include <tolven/markdown/rich_text.h>

#include "example_syntax.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
// The parser's table of link references, which the public interface does not show.
#include <cmark-gfm/parser.h>

#include <tolven/core/log.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace tolven::markdown {

QString blockTypeName(BlockType type)
{
    switch (type) {
    case BlockType::Paragraph:
        return u"paragraph"_s;
    case BlockType::Heading:
        return u"heading"_s;
    case BlockType::ListItem:
        return u"listItem"_s;
    case BlockType::CodeBlock:
        return u"codeBlock"_s;
    case BlockType::Table:
        return u"table"_s;
    case BlockType::ThematicBreak:
        return u"thematicBreak"_s;
    case BlockType::Image:
        return u"image"_s;
    }
    return QString();
}

namespace {

QString utf8(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

bool isType(cmark_node *n, const char *name) { return std::strcmp(cmark_node_get_type_string(n), name) == 0; }

// Set while a parse runs on this thread: whether it found link reference definitions.
thread_local bool *t_referencesFound = nullptr;

// Looks at the parser's reference table once the document is read (the table is emptied
// right after).
cmark_syntax_extension *referenceProbe()
{
    static cmark_syntax_extension *ext = [] {
        cmark_syntax_extension *e = cmark_syntax_extension_new("tolven-reference-probe");
        cmark_syntax_extension_set_postprocess_func(
            e, [](cmark_syntax_extension *, cmark_parser *parser, cmark_node *) -> cmark_node * {
                if (t_referencesFound && parser->refmap && parser->refmap->refs)
                    *t_referencesFound = true;
                return nullptr;
            });
        return e;
    }();
    return ext;
}

bool isTableSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Columns of the table delimiter row ("| :-- | --: |") that fills line from `from` on, as
// the table extension reads one; 0 when the line is something else.
int delimiterColumns(const unsigned char *line, int from, int len)
{
    auto cell = [&](int i) { // blanks, an optional ":", dashes, an optional ":", blanks
        while (i < len && isTableSpace(line[i]))
            ++i;
        if (i < len && line[i] == ':')
            ++i;
        const int dashes = i;
        while (i < len && line[i] == '-')
            ++i;
        if (i == dashes)
            return -1;
        if (i < len && line[i] == ':')
            ++i;
        while (i < len && isTableSpace(line[i]))
            ++i;
        return i;
    };
    int i = from < len && line[from] == '|' ? from + 1 : from;
    i = cell(i);
    if (i < 0)
        return 0;
    int columns = 1;
    while (i < len && line[i] == '|') {
        const int next = cell(i + 1);
        if (next < 0) { // the closing pipe
            ++i;
            break;
        }
        i = next;
        ++columns;
    }
    while (i < len && isTableSpace(line[i]))
        ++i;
    const bool lineEnd =
        i < len && (line[i] == '\n' || (line[i] == '\r' && i + 1 < len && line[i + 1] == '\n'));
    return lineEnd ? columns : 0;
}

// Asked before the table extension: a delimiter row wider than kMaxTableColumns under a
// paragraph stays that paragraph's text, as when the header row does not match, for the
// extension pads every later row to the header's width.
cmark_node *keepWideTableAsText(cmark_syntax_extension *, int indented, cmark_parser *parser,
                                cmark_node *container, unsigned char *input, int len)
{
    if (indented || cmark_node_get_type(container) != CMARK_NODE_PARAGRAPH)
        return nullptr;
    return delimiterColumns(input, cmark_parser_get_first_nonspace(parser), len) > kMaxTableColumns
               ? container
               : nullptr;
}

cmark_syntax_extension *tableWidthLimit()
{
    static cmark_syntax_extension *ext = [] {
        cmark_syntax_extension *e = cmark_syntax_extension_new("table_width_limit");
        cmark_syntax_extension_set_open_block_func(e, keepWideTableAsText);
        return e;
    }();
    return ext;
}

cmark_parser *newParser()
{
    static const bool registered = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return true;
    }();
    Q_UNUSED(registered);
    cmark_parser *parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    cmark_parser_attach_syntax_extension(parser, tableWidthLimit()); // asked first
    for (const char *name : {"table", "strikethrough", "autolink", "tasklist"}) {
        if (cmark_syntax_extension *ext = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, ext);
    }
    cmark_parser_attach_syntax_extension(parser, ExampleSyntax::extension());
    cmark_parser_attach_syntax_extension(parser, referenceProbe());
    return parser;
}

// Visits root and everything under it in document order with the tree's own links, so deep
// nesting costs no stack. enter(node) returns whether to go into node's children; exit(node)
// follows for every node that was entered so.
template <typename Enter, typename Exit>
void walk(cmark_node *root, Enter &&enter, Exit &&exit)
{
    cmark_node *node = root;
    for (;;) {
        if (enter(node)) {
            if (cmark_node *child = cmark_node_first_child(node)) {
                node = child;
                continue;
            }
            exit(node);
        }
        while (node != root && !cmark_node_next(node)) {
            node = cmark_node_parent(node);
            exit(node);
        }
        if (node == root)
            return;
        node = cmark_node_next(node);
    }
}

// The text of an image description or of anything shown without its markup.
void appendPlain(QString &out, cmark_node *node)
{
    walk(
        node,
        [&](cmark_node *c) {
            switch (cmark_node_get_type(c)) {
            case CMARK_NODE_TEXT:
            case CMARK_NODE_CODE:
            case CMARK_NODE_HTML_INLINE:
                out += utf8(cmark_node_get_literal(c));
                return false;
            case CMARK_NODE_SOFTBREAK:
            case CMARK_NODE_LINEBREAK:
                out += u' ';
                return false;
            default:
                return true;
            }
        },
        [](cmark_node *) {});
}

struct Inline
{
    QString html;
    QList<Link> links;
    bool lastWasSpace = true; // a blank that opens the block would be dropped
    bool hasContent = false;  // anything other than blanks
    bool inCell = false;      // table cells get the "#" rule applied to their text
    // Open <i>, <b> and <s> runs: nested ones add nothing but depth for the rich-text reader.
    int emphasis = 0;
    int strong = 0;
    int struck = 0;

    void text(QStringView t)
    {
        appendEscaped(html, t, lastWasSpace);
        if (!t.trimmed().isEmpty())
            hasContent = true;
    }
    void markup(QStringView tag) { html += tag; }
    void styled(const char *color, QStringView t)
    {
        html += u"<span style=\"color:"_s + QLatin1String(color) + u"\">"_s;
        text(t);
        html += u"</span>"_s;
    }
};

void cellText(Inline &out, QStringView text)
{
    qsizetype done = 0;
    for (qsizetype i = text.indexOf(u'#'); i >= 0; i = text.indexOf(u'#', i + 1)) {
        const qsizetype end = ExampleSyntax::matchEnd(text, i);
        if (end < 0)
            continue;
        out.text(text.mid(done, i - done));
        out.styled(kExampleColor, text.mid(i + 1, end - i - 1));
        done = end;
        i = end - 1;
    }
    out.text(text.mid(done));
}

// A run beside an image: blanks at its ends would only show as a gap.
QString trimBlanks(QString html)
{
    static const QString nbsp = QStringLiteral("&nbsp;");
    for (bool more = true; more;) {
        more = false;
        if (html.endsWith(u' ')) {
            html.chop(1);
            more = true;
        } else if (html.endsWith(nbsp)) {
            html.chop(nbsp.size());
            more = true;
        }
    }
    qsizetype from = 0;
    while (true) {
        if (html.mid(from, 1) == u" "_s)
            from += 1;
        else if (QStringView(html).mid(from).startsWith(nbsp))
            from += nbsp.size();
        else
            break;
    }
    return html.mid(from);
}

bool isStrikethrough(cmark_node *node) { return isType(node, "strikethrough"); }

// Opens node's markup or writes it when it has no children; false when its children are done.
bool enterInline(Inline &out, cmark_node *node)
{
    const cmark_node_type type = cmark_node_get_type(node);
    if (type == ExampleSyntax::nodeType()) {
        out.markup(u"<span style=\"color:"_s + QLatin1String(kExampleColor) + u"\">"_s);
        return true;
    }
    switch (type) {
    case CMARK_NODE_TEXT:
        if (out.inCell)
            cellText(out, utf8(cmark_node_get_literal(node)));
        else
            out.text(utf8(cmark_node_get_literal(node)));
        return false;
    case CMARK_NODE_HTML_INLINE: // shown as written
        out.text(utf8(cmark_node_get_literal(node)));
        return false;
    case CMARK_NODE_CODE:
        out.styled(kCodeSpanColor, utf8(cmark_node_get_literal(node)));
        return false;
    case CMARK_NODE_SOFTBREAK:
        out.text(u" ");
        return false;
    case CMARK_NODE_LINEBREAK:
        out.markup(u"<br>");
        out.lastWasSpace = true; // a blank after a line break would be dropped
        return false;
    case CMARK_NODE_EMPH:
        if (out.emphasis++ == 0)
            out.markup(u"<i>");
        return true;
    case CMARK_NODE_STRONG:
        if (out.strong++ == 0)
            out.markup(u"<b>");
        return true;
    case CMARK_NODE_LINK: {
        Link link{utf8(cmark_node_get_url(node)), utf8(cmark_node_get_title(node))};
        out.markup(u"<a href=\""_s + escapeAttribute(link.target) + u'"' +
                   (link.title.isEmpty() ? QString() : u" title=\""_s + escapeAttribute(link.title) + u'"') +
                   u'>');
        out.links.append(std::move(link));
        return true;
    }
    case CMARK_NODE_IMAGE: { // an image that cannot stand alone (in a link, heading, cell)
        QString alt;
        appendPlain(alt, node);
        out.text(alt);
        return false;
    }
    default:
        if (isStrikethrough(node) && out.struck++ == 0)
            out.markup(u"<s>");
        return true; // an unknown inline shows its content
    }
}

void exitInline(Inline &out, cmark_node *node)
{
    const cmark_node_type type = cmark_node_get_type(node);
    if (type == ExampleSyntax::nodeType())
        out.markup(u"</span>");
    else if (type == CMARK_NODE_EMPH && --out.emphasis == 0)
        out.markup(u"</i>");
    else if (type == CMARK_NODE_STRONG && --out.strong == 0)
        out.markup(u"</b>");
    else if (type == CMARK_NODE_LINK)
        out.markup(u"</a>");
    else if (isStrikethrough(node) && --out.struck == 0)
        out.markup(u"</s>");
}

void renderInline(Inline &out, cmark_node *node)
{
    walk(
        node, [&](cmark_node *n) { return enterInline(out, n); }, [&](cmark_node *n) { exitInline(out, n); });
}

void renderChildren(Inline &out, cmark_node *node)
{
    for (cmark_node *c = cmark_node_first_child(node); c; c = cmark_node_next(c))
        renderInline(out, c);
}

struct Context
{
    int indent = 0;
    int quoteLevel = 0;
};

bool isBreak(cmark_node *node)
{
    const cmark_node_type type = cmark_node_get_type(node);
    return type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK;
}

// The inline after the first line break among node and its next siblings.
cmark_node *afterFirstBreak(cmark_node *node)
{
    while (node && !isBreak(node))
        node = cmark_node_next(node);
    return node ? cmark_node_next(node) : nullptr;
}

class Builder
{
public:
    QList<Block> blocks;
    // The first row of this block or list item is noted in watchedRow.
    cmark_node *watched = nullptr;
    int watchedRow = -1;
    // This list numbers its items from renumberedFrom on.
    cmark_node *renumbered = nullptr;
    int renumberedFrom = 1;
    // The first block goes on a paragraph whose first line is a lead of ours: its rows show
    // what follows that line. wentOn tells whether it is such a paragraph, text only.
    bool goesOnParagraph = false;
    bool wentOn = true;

    // The blocks of one top-level node and all it holds.
    void build(cmark_node *top)
    {
        m_levels = {Level()};
        m_item.reset();
        walk(
            top, [this](cmark_node *node) { return enter(node); }, [this](cmark_node *node) { exit(node); });
    }

private:
    // A block quote or list being walked through: what its blocks get.
    struct Level
    {
        Context ctx;
        int number = 0; // lists: the next item's number
        bool ordered = false;
        QString delim{};
    };

    // Writes node's blocks; true when its children are blocks to walk into.
    bool enter(cmark_node *node)
    {
        // Every block, list and list item passes here: its first row is the next one written.
        if (node == watched)
            watchedRow = int(blocks.size());
        const Context ctx = m_levels.back().ctx;
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_BLOCK_QUOTE:
            m_levels.append(Level{{ctx.indent, ctx.quoteLevel + 1}});
            return true;
        case CMARK_NODE_LIST: {
            Level list{{ctx.indent + 1, ctx.quoteLevel}};
            list.number = node == renumbered ? renumberedFrom : cmark_node_get_list_start(node);
            list.ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
            list.delim = cmark_node_get_list_delim(node) == CMARK_PAREN_DELIM ? u")"_s : u"."_s;
            m_levels.append(std::move(list));
            return true;
        }
        default:
            break;
        }
        cmark_node *parent = cmark_node_parent(node);
        if (parent && cmark_node_get_type(parent) == CMARK_NODE_LIST) {
            item(node);
            return true;
        }
        const bool into = block(node, ctx, m_item ? &*m_item : nullptr);
        m_item.reset();
        return into;
    }

    void exit(cmark_node *node)
    {
        const cmark_node_type type = cmark_node_get_type(node);
        if (type == CMARK_NODE_BLOCK_QUOTE || type == CMARK_NODE_LIST)
            m_levels.removeLast();
    }

    // An item's first paragraph, which comes next, carries its marker.
    void item(cmark_node *node)
    {
        Level &list = m_levels.back();
        Block head = base(BlockType::ListItem, list.ctx);
        if (list.ordered)
            head.marker = QString::number(list.number) + list.delim;
        else
            head.marker = list.ctx.indent == 1 ? u"•"_s : list.ctx.indent == 2 ? u"◦"_s : u"▪"_s;
        ++list.number;
        if (isType(node, "tasklist"))
            head.checked = cmark_gfm_extensions_get_tasklist_item_checked(node) ? 1 : 0;
        cmark_node *first = cmark_node_first_child(node);
        if (first && cmark_node_get_type(first) == CMARK_NODE_PARAGRAPH)
            m_item = std::move(head);
        else
            blocks.append(std::move(head));
    }

    // Writes a block that holds no blocks; true for a node of another kind, whose children
    // are walked into.
    bool block(cmark_node *node, Context ctx, Block *item)
    {
        const bool goesOn = std::exchange(goesOnParagraph, false);
        if (goesOn && (cmark_node_get_type(node) != CMARK_NODE_PARAGRAPH || item))
            wentOn = false;
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH:
            paragraph(node, ctx, item, goesOn && wentOn);
            return false;
        case CMARK_NODE_HEADING: {
            Inline in;
            renderChildren(in, node);
            Block b = base(BlockType::Heading, ctx);
            b.level = cmark_node_get_heading_level(node);
            b.text = std::move(in.html);
            b.links = std::move(in.links);
            blocks.append(std::move(b));
            return false;
        }
        case CMARK_NODE_CODE_BLOCK: {
            Block b = base(BlockType::CodeBlock, ctx);
            b.code = utf8(cmark_node_get_literal(node));
            if (b.code.endsWith(u'\n'))
                b.code.chop(1);
            const QString info = utf8(cmark_node_get_fence_info(node)).trimmed();
            b.language = info.section(u' ', 0, 0).section(u'\t', 0, 0);
            blocks.append(std::move(b));
            return false;
        }
        case CMARK_NODE_HTML_BLOCK: { // shown as written, never interpreted
            QString literal = utf8(cmark_node_get_literal(node));
            while (literal.endsWith(u'\n'))
                literal.chop(1);
            Inline in;
            const QStringList lines = literal.split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0) {
                    in.markup(u"<br>");
                    in.lastWasSpace = true;
                }
                in.text(lines.at(i));
            }
            Block b = base(BlockType::Paragraph, ctx);
            b.text = std::move(in.html);
            blocks.append(std::move(b));
            return false;
        }
        case CMARK_NODE_THEMATIC_BREAK:
            blocks.append(base(BlockType::ThematicBreak, ctx));
            return false;
        default:
            if (!isType(node, "table"))
                return true;
            table(node, ctx);
            return false;
        }
    }

    static Block base(BlockType type, Context ctx)
    {
        Block b;
        b.type = type;
        b.indent = ctx.indent;
        b.quoteLevel = ctx.quoteLevel;
        return b;
    }

    // Text runs and the images between them; an item's first run carries its marker. A
    // paragraph that goes on another shows what follows its lead, even when that is blank.
    void paragraph(cmark_node *node, Context ctx, Block *item, bool goesOn)
    {
        Inline in;
        bool nearImage = false;
        auto flush = [&] {
            if (nearImage)
                in.html = trimBlanks(std::move(in.html));
            if (item) {
                Block b = *item;
                b.text = std::move(in.html);
                b.links = std::move(in.links);
                blocks.append(std::move(b));
                item = nullptr;
            } else if (in.hasContent || std::exchange(goesOn, false)) {
                Block b = base(BlockType::Paragraph, ctx);
                b.text = std::move(in.html);
                b.links = std::move(in.links);
                blocks.append(std::move(b));
            }
            in = Inline();
        };
        cmark_node *c = cmark_node_first_child(node);
        if (goesOn) {
            c = afterFirstBreak(c);
            wentOn = c != nullptr;
        }
        for (; c; c = cmark_node_next(c)) {
            if (cmark_node_get_type(c) != CMARK_NODE_IMAGE) {
                renderInline(in, c);
                continue;
            }
            // Blanks next to an image are trimmed from the run before it, which began earlier.
            if (goesOn)
                wentOn = false;
            nearImage = true;
            flush();
            Block b = base(BlockType::Image, ctx);
            b.destination = utf8(cmark_node_get_url(c));
            b.title = utf8(cmark_node_get_title(c));
            appendPlain(b.description, c);
            blocks.append(std::move(b));
        }
        flush();
    }

    void table(cmark_node *node, Context ctx)
    {
        Block b = base(BlockType::Table, ctx);
        const int columns = cmark_gfm_extensions_get_table_columns(node);
        const uint8_t *align = cmark_gfm_extensions_get_table_alignments(node);
        for (int i = 0; i < columns; ++i) {
            const char a = align ? char(align[i]) : 0;
            b.alignments.append(a == 'l'   ? u"left"_s
                                : a == 'c' ? u"center"_s
                                : a == 'r' ? u"right"_s
                                           : QString());
        }
        for (cmark_node *row = cmark_node_first_child(node); row; row = cmark_node_next(row)) {
            QStringList cells;
            for (cmark_node *cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell)) {
                Inline in;
                in.inCell = true;
                renderChildren(in, cell);
                cells.append(std::move(in.html));
                b.links.append(in.links);
            }
            b.cells.append(std::move(cells));
        }
        blocks.append(std::move(b));
    }

    QList<Level> m_levels;
    std::optional<Block> m_item; // a list item whose first paragraph is next
};

bool breaksLine(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    return c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text.at(i + 1) != u'\n'));
}

// Links that a table's cells list (an image's description lists none).
int countLinks(cmark_node *node)
{
    int links = 0;
    int inImage = 0;
    std::unique_ptr<cmark_iter, void (*)(cmark_iter *)> it(cmark_iter_new(node), cmark_iter_free);
    for (cmark_event_type ev; (ev = cmark_iter_next(it.get())) != CMARK_EVENT_DONE;) {
        const cmark_node_type type = cmark_node_get_type(cmark_iter_get_node(it.get()));
        if (type == CMARK_NODE_IMAGE)
            inImage += ev == CMARK_EVENT_ENTER ? 1 : -1;
        else if (type == CMARK_NODE_LINK && ev == CMARK_EVENT_ENTER && !inImage)
            ++links;
    }
    return links;
}

// Where parsing may begin again. Only points whose text parses alone just as it did in the
// whole are taken: a block after a closed one at the top or inside block quotes (the quotes'
// markers stand on every line), the next item of a list there (numbered on), the lines of an
// open fenced code block there (after its fence line), the rows of a table there (after
// its header and delimiter lines) and the lines of a paragraph there (see closedLines).
struct RestartPoint
{
    cmark_node *node = nullptr; // the block or list item whose first row it begins
    int line = 0;
    int leadFrom = 0, leadTo = 0; // lines parsed in front (tailLead)
    int listNumber = -1;
    int codeLines = -1; // code lines before the point
    int cellsBefore = -1, linksBefore = -1, headerLinks = -1;
    // Paragraphs: characters into the line, the lead, and the rich text and links of the
    // lines before the point.
    qsizetype column = 0;
    QString lead{};
    QString html{};
    QList<Link> links{};
};

// A paragraph line that continues any paragraph and heads no table: only a delimiter row too
// wide for a table has as many columns as it has cells. Behind quoteLevel quote markers.
QString paragraphLead(int quoteLevel)
{
    return u"> "_s.repeated(quoteLevel) + u'x' + u"|x"_s.repeated(kMaxTableColumns) + u'\n';
}

// Characters that leave a literal behind when what they open is not closed (emphasis,
// strikethrough, code spans, links and images, raw HTML and autolinks): any such opener may
// still be closed by text that follows.
bool mayOpen(cmark_node *text)
{
    const char *literal = cmark_node_get_literal(text);
    return literal && std::strpbrk(literal, "*_~`[<") != nullptr;
}

// The rich text and links of lines that a paragraph holds, when later lines cannot change
// how they read. probe is paragraphLead(quoteLevel), the lines, and "x": the lines then
// continue a paragraph (as in the whole, where they follow its earlier lines), and the line
// break after them reads as it does in the whole. Their reading is final when nothing in them
// stays open: no inline spans the break, and no opener was left as literal text. midLine: the
// lines end inside a line, after a blank that a letter follows (the "x" stands for it).
std::optional<RestartPoint> closedLines(const QString &probe, int quoteLevel, bool midLine)
{
    const QByteArray bytes = probe.toUtf8();
    std::unique_ptr<cmark_parser, void (*)(cmark_parser *)> parser(newParser(), cmark_parser_free);
    cmark_parser_feed(parser.get(), bytes.constData(), size_t(bytes.size()));
    std::unique_ptr<cmark_node, void (*)(cmark_node *)> doc(cmark_parser_finish(parser.get()),
                                                            cmark_node_free);
    cmark_node *para = doc.get();
    for (int level = 0; level <= quoteLevel; ++level) {
        cmark_node *child = cmark_node_first_child(para);
        if (!child || child != cmark_node_last_child(para))
            return std::nullopt;
        para = child;
        const cmark_node_type want = level < quoteLevel ? CMARK_NODE_BLOCK_QUOTE : CMARK_NODE_PARAGRAPH;
        if (cmark_node_get_type(para) != want)
            return std::nullopt;
    }
    cmark_node *first = afterFirstBreak(cmark_node_first_child(para));
    cmark_node *last = cmark_node_last_child(para);
    if (!first || cmark_node_get_type(last) != CMARK_NODE_TEXT)
        return std::nullopt;
    const char *lastText = cmark_node_get_literal(last);
    if (midLine) {
        const size_t length = std::strlen(lastText);
        if (length < 2 || std::strcmp(lastText + length - 2, " x") != 0)
            return std::nullopt;
    } else {
        cmark_node *lastBreak = cmark_node_previous(last);
        if (first == last || !lastBreak || !isBreak(lastBreak) || std::strcmp(lastText, "x") != 0)
            return std::nullopt;
    }
    Inline in;
    bool open = false;
    for (cmark_node *c = first; c != (midLine ? nullptr : last); c = cmark_node_next(c)) {
        if (cmark_node_get_type(c) == CMARK_NODE_IMAGE) // taken out of the paragraph's text
            return std::nullopt;
        walk(
            c,
            [&](cmark_node *n) {
                if (cmark_node_get_type(n) == CMARK_NODE_TEXT && mayOpen(n))
                    open = true;
                return !open;
            },
            [](cmark_node *) {});
        if (open)
            return std::nullopt;
        renderInline(in, c);
    }
    if (midLine)
        in.html.chop(1); // the "x"
    if (!in.hasContent)
        return std::nullopt;
    RestartPoint p;
    p.html = std::move(in.html);
    p.links = std::move(in.links);
    return p;
}

class RestartSearch
{
public:
    // text is what was parsed; goesOnParagraph: its first line is a paragraph lead.
    RestartSearch(QStringView text, int completeLines, bool goesOnParagraph, bool linesCompleted)
        : m_text(text)
        , m_complete(completeLines)
        , m_goesOnParagraph(goesOnParagraph)
        , m_linesCompleted(linesCompleted)
    {}

    RestartPoint find(cmark_node *doc)
    {
        RestartPoint best;
        int quoteLevel = 0;
        for (cmark_node *container = doc; container;) {
            cmark_node *last = cmark_node_last_child(container);
            for (cmark_node *c = last; c && cmark_node_previous(c); c = cmark_node_previous(c)) {
                if (closedBefore(cmark_node_previous(c), c)) {
                    best = RestartPoint{c, cmark_node_get_start_line(c)};
                    break;
                }
            }
            if (!last)
                break;
            container = nullptr;
            if (cmark_node_get_type(last) == CMARK_NODE_BLOCK_QUOTE) {
                container = last;
                ++quoteLevel;
            } else if (cmark_node_get_type(last) == CMARK_NODE_PARAGRAPH)
                paragraphLine(last, quoteLevel, best);
            else if (cmark_node_get_type(last) == CMARK_NODE_LIST)
                listItem(last, best);
            else if (cmark_node_get_type(last) == CMARK_NODE_CODE_BLOCK)
                codeLine(last, best);
            else if (isType(last, "table"))
                tableRow(last, best);
        }
        return best;
    }

private:
    // next begins on a complete line after before has ended. The table extension gives a
    // table (and the paragraph it splits off) the wrong lines, so neither is taken.
    bool closedBefore(cmark_node *before, cmark_node *next) const
    {
        const int start = cmark_node_get_start_line(next);
        return !isType(next, "table") && start >= 1 && start <= m_complete &&
               cmark_node_get_start_line(before) >= 1 && cmark_node_get_end_line(before) < start;
    }

    void listItem(cmark_node *list, RestartPoint &best) const
    {
        int index = 0;
        for (cmark_node *c = cmark_node_first_child(list); c; c = cmark_node_next(c))
            ++index;
        for (cmark_node *c = cmark_node_last_child(list); c && cmark_node_previous(c);
             c = cmark_node_previous(c), --index) {
            if (closedBefore(cmark_node_previous(c), c)) {
                best = RestartPoint{c, cmark_node_get_start_line(c)};
                best.listNumber = cmark_node_get_list_start(list) + index - 1;
                return;
            }
        }
    }

    // An open fence's complete lines are final (a closing fence ends the block for good).
    void codeLine(cmark_node *code, RestartPoint &best) const
    {
        const int fence = cmark_node_get_start_line(code);
        int length = 0, offset = 0;
        char mark = 0;
        if (!cmark_node_get_fenced(code, &length, &offset, &mark) || fence < 1)
            return;
        const char *literal = cmark_node_get_literal(code);
        int lines = 0; // each line of the literal ends with a line feed
        for (const char *p = literal; p && *p; ++p)
            lines += *p == '\n';
        // Restart at the last complete line of code, so that its part is never empty.
        const int line = std::min(fence + lines, m_complete);
        if (line <= fence)
            return;
        best = RestartPoint{code, line, fence, fence};
        best.codeLines = line - fence - 1;
    }

    // Rows are one line each, the delimiter row lies right above the first body row.
    void tableRow(cmark_node *table, RestartPoint &best) const
    {
        cmark_node *header = cmark_node_first_child(table);
        cmark_node *first = header ? cmark_node_next(header) : nullptr;
        if (!first || cmark_node_get_start_line(first) < 3)
            return;
        cmark_node *at = nullptr;
        for (cmark_node *r = cmark_node_next(first); r; r = cmark_node_next(r)) {
            const int line = cmark_node_get_start_line(r);
            if (line < 1 || line > m_complete)
                break;
            at = r;
        }
        if (!at)
            return;
        RestartPoint p{table, cmark_node_get_start_line(at), cmark_node_get_start_line(first) - 2,
                       cmark_node_get_start_line(first) - 1};
        p.cellsBefore = 0;
        p.linksBefore = 0;
        p.headerLinks = countLinks(header);
        for (cmark_node *r = header; r != at; r = cmark_node_next(r)) {
            ++p.cellsBefore;
            p.linksBefore += countLinks(r);
        }
        best = p;
    }

    // The last complete line of a paragraph that the quotes (or the text) end with begins the
    // rest, when it still belongs to the paragraph and the lines before it, since the
    // paragraph's start or the lead, are closed.
    void paragraphLine(cmark_node *para, int quoteLevel, RestartPoint &best) const
    {
        const int start = cmark_node_get_start_line(para);
        const int first = m_goesOnParagraph && start == 1 ? 2 : start;
        const int end = cmark_node_get_end_line(para);
        if (start < 1 || end < first)
            return;
        for (cmark_node *c = cmark_node_first_child(para); c; c = cmark_node_next(c)) {
            if (cmark_node_get_type(c) == CMARK_NODE_IMAGE) // its runs are trimmed at the image
                return;
        }
        const qsizetype from = lineOffset(m_text, first);
        auto take = [&](qsizetype to, int line, qsizetype column) {
            QString probe = paragraphLead(quoteLevel);
            probe += m_text.mid(from, to - from);
            probe += u'x';
            std::optional<RestartPoint> p = closedLines(probe, quoteLevel, column > 0);
            if (!p)
                return false;
            p->node = para;
            p->line = line;
            p->column = column;
            p->lead = paragraphLead(quoteLevel);
            best = std::move(*p);
            return true;
        };
        // Inside a long last line (one without line breaks at all, as many replies are): after
        // a sentence, before the letter that begins the next one. No line beginning with a
        // letter begins a block. The line's part before the point holds no "|", so that the
        // rest heads a table (the paragraph then parses from its start) exactly when the whole
        // line would. None of the quotes' lines is taken (their later lines may go on lazily).
        const qsizetype lineStart = lineOffset(m_text, end);
        if (quoteLevel == 0 && m_text.size() - std::max(from, lineStart) > kLongLine &&
            !m_text.mid(lineStart).contains(u'|')) {
            for (qsizetype i = m_text.size() - 1; i >= std::max(from, lineStart) + kLongLine / 2; --i) {
                const QChar c = m_text.at(i);
                if (((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) && m_text.at(i - 1) == u' ' &&
                    m_text.at(i - 2) == u'.') {
                    if (take(i, end, i - lineStart))
                        return;
                    break;
                }
            }
        }
        const int line = m_complete;
        if (m_linesCompleted && line > first && line <= end)
            take(lineOffset(m_text, line), line, 0);
    }

    // A last line longer than this is split inside.
    static constexpr qsizetype kLongLine = 256;

    QStringView m_text;
    int m_complete;
    bool m_goesOnParagraph;
    bool m_linesCompleted;
};

// The header and delimiter lines of table make the same table when parsed alone.
bool leadsToSameTable(const QString &lead, const Block &table)
{
    const QList<Block> alone = parseBlocks(lead).blocks;
    if (alone.size() != 1)
        return false;
    const Block &t = alone.first();
    return t.type == BlockType::Table && t.quoteLevel == table.quoteLevel && t.indent == table.indent &&
           t.alignments == table.alignments && !t.cells.isEmpty() && !table.cells.isEmpty() &&
           t.cells.first() == table.cells.first();
}

// The first list of the text, when the text begins with it (inside block quotes or not).
cmark_node *leadingList(cmark_node *doc)
{
    cmark_node *n = cmark_node_first_child(doc);
    while (n && cmark_node_get_type(n) == CMARK_NODE_BLOCK_QUOTE)
        n = cmark_node_first_child(n);
    return n && cmark_node_get_type(n) == CMARK_NODE_LIST ? n : nullptr;
}

} // namespace

qsizetype lineOffset(QStringView text, int line)
{
    qsizetype i = 0;
    for (int current = 1; current < line && i < text.size(); ++i) {
        if (breaksLine(text, i))
            ++current;
    }
    return i;
}

ParsedBlocks parseBlocks(QStringView markdown, int firstListNumber, ParseFrom start, bool linesCompleted)
{
    ParsedBlocks parsed;
    const QByteArray bytes = markdown.toUtf8();
    std::unique_ptr<cmark_parser, void (*)(cmark_parser *)> parser(newParser(), cmark_parser_free);
    cmark_parser_feed(parser.get(), bytes.constData(), size_t(bytes.size()));
    t_referencesFound = &parsed.definesReferences;
    std::unique_ptr<cmark_node, void (*)(cmark_node *)> doc(cmark_parser_finish(parser.get()),
                                                            cmark_node_free);
    t_referencesFound = nullptr;

    // Blocks before the point are closed for good once the line that closed them is complete
    // (a partial last line may still turn into a table row or a list item).
    int completeLines = 0;
    for (qsizetype i = 0; i < markdown.size(); ++i)
        completeLines += breaksLine(markdown, i);
    const bool goesOn = start == ParseFrom::InsideParagraph;
    RestartPoint point = RestartSearch(markdown, completeLines, goesOn, linesCompleted).find(doc.get());

    Builder builder;
    builder.goesOnParagraph = goesOn;
    builder.watched = point.node;
    if (firstListNumber >= 0) {
        builder.renumbered = leadingList(doc.get());
        builder.renumberedFrom = firstListNumber;
    }
    for (cmark_node *c = cmark_node_first_child(doc.get()); c; c = cmark_node_next(c))
        builder.build(c);
    parsed.blocks = std::move(builder.blocks);
    parsed.wentOn = builder.wentOn;

    if (point.node && builder.watchedRow >= 0) {
        parsed.tailRow = builder.watchedRow;
        parsed.tailLine = point.line;
        parsed.tailColumn = point.column;
        parsed.tailListNumber = point.listNumber;
        if (point.listNumber >= 0 && cmark_node_parent(point.node) == builder.renumbered)
            parsed.tailListNumber += firstListNumber - cmark_node_get_list_start(builder.renumbered);
        if (point.leadFrom > 0) {
            const qsizetype from = lineOffset(markdown, point.leadFrom);
            // Ended by a line feed: a lone CR would join a line feed that opens the rest.
            QStringView lead = markdown.mid(from, lineOffset(markdown, point.leadTo + 1) - from);
            while (lead.endsWith(u'\n') || lead.endsWith(u'\r'))
                lead.chop(1);
            parsed.tailLead = lead.toString() + u'\n';
        }
        if (!point.lead.isEmpty()) {
            // The lines before the point read alone as they do here.
            const Block &para = parsed.blocks.at(parsed.tailRow);
            if (para.type != BlockType::Paragraph || !para.text.startsWith(point.html) ||
                para.links.size() < point.links.size() ||
                !std::equal(point.links.cbegin(), point.links.cend(), para.links.cbegin())) {
                qCWarning(lcApp) << "markdown: a paragraph's lines read otherwise alone";
                parsed.tailRow = 0;
                parsed.tailLine = 0;
                return parsed;
            }
            parsed.tailLead = std::move(point.lead);
            parsed.tailTextBefore = point.html.size();
            parsed.tailLinksBefore = int(point.links.size());
            return parsed;
        }
        if (point.codeLines >= 0) {
            const QString &code = parsed.blocks.at(parsed.tailRow).code;
            qsizetype at = 0;
            for (int n = 0; n < point.codeLines; ++n)
                at = code.indexOf(u'\n', at) + 1;
            parsed.tailCodeBefore = at;
        }
        // A header row read lazily (a quote's line without its marker) is no table alone.
        if (point.cellsBefore >= 0 && !leadsToSameTable(parsed.tailLead, parsed.blocks.at(parsed.tailRow))) {
            parsed.tailRow = 0;
            parsed.tailLine = 0;
            parsed.tailLead.clear();
            return parsed;
        }
        parsed.tailCellsBefore = point.cellsBefore;
        parsed.tailLinksBefore = point.linksBefore;
        parsed.tailHeaderLinks = point.headerLinks;
    }
    return parsed;
}

} // namespace tolven::markdown
