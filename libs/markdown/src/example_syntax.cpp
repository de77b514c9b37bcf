/*
 * Recognises "#word" tokens inside cmark-gfm inline parsing and turns each into an "example" node
 * that holds the word without its "#". The byte-level helpers read the parser's buffer through
 * peek_at to find where a match ends, and match() then moves the parser's offset past it. The node
 * type is registered lazily by extension(), which nodeType() calls first. Table cells get plain
 * text instead of a node, and ExampleSyntax::matchEnd applies the same rule to a QStringView so a
 * cell's builder can find matches in that text.
 */
#include "example_syntax.h"

#include <cmark-gfm.h>

#include <cstring>
#include <string>

namespace tolven::markdown {

namespace {

// Stays CMARK_NODE_NONE until extension() registers the type; typeString and canContain compare
// against it.
cmark_node_type g_exampleType = CMARK_NODE_NONE;

// Sequence length from the lead byte's high bits: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3,
// 11110xxx is 4.
int utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1; // a stray continuation byte counts alone
}

// The code point at pos (the parser hands us valid UTF-8; anything else reads as itself).
char32_t codePointAt(cmark_inline_parser *p, int pos, int len)
{
    const unsigned char lead = cmark_inline_parser_peek_at(p, pos);
    if (len == 1)
        return lead;
    // Keeps the payload bits of the lead byte. For len 2 the mask is 0x1F, so bytes 0xC3 0xA9 give
    // 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = lead & (0x7F >> len);
    for (int i = 1; i < len; ++i)
        cp = (cp << 6) | (cmark_inline_parser_peek_at(p, pos + i) & 0x3F);
    return cp;
}

// White space as a regular expression's \s reads it (ECMAScript's set).
bool isSpace(char32_t c)
{
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// peek_at does not check the end of the inline text (the paragraph's line feed lies behind
// it), so the end is asked for through the offset.
bool atEnd(cmark_inline_parser *p, int pos)
{
    const int was = cmark_inline_parser_get_offset(p);
    // The original offset is put back so that asking about pos does not move the parser.
    cmark_inline_parser_set_offset(p, pos);
    const bool end = cmark_inline_parser_is_eof(p);
    cmark_inline_parser_set_offset(p, was);
    return end;
}

bool spaceAt(cmark_inline_parser *p, int pos)
{
    const int len = utf8Length(cmark_inline_parser_peek_at(p, pos));
    return isSpace(codePointAt(p, pos, len));
}

// End of the match that starts with the "#" at start, or -1: "#[^#]+?(?=\s+|$)".
int matchEnd(cmark_inline_parser *p, int start)
{
    // Example "#ab c" with start 0: pos 1 'a' steps to 2, 'b' steps to 3, which is a space, so 3
    // is returned. "#a#b" reaches the second "#" and returns -1.
    int pos = start + 1;
    do {
        // Checked before stepping, so at least one character other than "#" follows the opening
        // "#".
        if (atEnd(p, pos) || cmark_inline_parser_peek_at(p, pos) == '#')
            return -1;
        pos += utf8Length(cmark_inline_parser_peek_at(p, pos));
    } while (!atEnd(p, pos) && !spaceAt(p, pos));
    return pos;
}

std::string bytes(cmark_inline_parser *p, int from, int to)
{
    std::string s;
    s.reserve(size_t(to - from));
    for (int i = from; i < to; ++i)
        s.push_back(char(cmark_inline_parser_peek_at(p, i)));
    return s;
}

cmark_node *match(cmark_syntax_extension *self, cmark_parser *, cmark_node *parent, unsigned char c,
                  cmark_inline_parser *p)
{
    if (c != '#')
        return nullptr;
    const int start = cmark_inline_parser_get_offset(p);
    const int end = matchEnd(p, start);
    if (end < 0)
        return nullptr;
    // Moves the parser past the match so it resumes after the word.
    cmark_inline_parser_set_offset(p, end);

    cmark_node *text = cmark_node_new(CMARK_NODE_TEXT);
    // Keeps the "#" in table cells, so the cell text is unchanged and its builder can match it
    // again.
    if (std::strcmp(cmark_node_get_type_string(parent), "table_cell") == 0) {
        cmark_node_set_literal(text, bytes(p, start, end).c_str());
        return text;
    }
    cmark_node_set_literal(text, bytes(p, start + 1, end).c_str());
    cmark_node *node = cmark_node_new_with_ext(g_exampleType, self);
    cmark_node_append_child(node, text);
    return node;
}

const char *typeString(cmark_syntax_extension *, cmark_node *node)
{
    return cmark_node_get_type(node) == g_exampleType ? "example" : "<unknown>";
}

int canContain(cmark_syntax_extension *, cmark_node *node, cmark_node_type child)
{
    return cmark_node_get_type(node) == g_exampleType && child == CMARK_NODE_TEXT;
}

} // namespace

cmark_syntax_extension *ExampleSyntax::extension()
{
    // The function-local static makes registration happen once, and that also assigns
    // g_exampleType.
    static cmark_syntax_extension *ext = [] {
        g_exampleType = cmark_syntax_extension_add_node(1);
        cmark_syntax_extension *e = cmark_syntax_extension_new("example");
        cmark_syntax_extension_set_match_inline_func(e, match);
        cmark_syntax_extension_set_get_type_string_func(e, typeString);
        cmark_syntax_extension_set_can_contain_func(e, canContain);
        cmark_llist *chars = nullptr;
        // cmark keeps the special characters as list data cast to pointers.
        chars = cmark_llist_append(cmark_get_default_mem_allocator(), chars,
                                   reinterpret_cast<void *>('#')); // NOLINT(performance-no-int-to-ptr)
        cmark_syntax_extension_set_special_inline_chars(e, chars);
        return e;
    }();
    return ext;
}

cmark_node_type ExampleSyntax::nodeType()
{
    // Called for its side effect: before the first extension() call g_exampleType is still
    // CMARK_NODE_NONE.
    extension();
    return g_exampleType;
}

qsizetype ExampleSyntax::matchEnd(QStringView text, qsizetype pos)
{
    auto spaceAt = [&](qsizetype i) {
        const char32_t c = QChar::isHighSurrogate(text.at(i).unicode()) && i + 1 < text.size()
                               ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                               : text.at(i).unicode();
        return isSpace(c);
    };
    if (pos >= text.size() || text.at(pos) != u'#')
        return -1;
    qsizetype i = pos + 1;
    do {
        if (i >= text.size() || text.at(i) == u'#')
            return -1;
        // A surrogate pair steps as one character, as a multi-byte sequence does in the byte
        // version.
        i += QChar::isHighSurrogate(text.at(i).unicode()) && i + 1 < text.size() ? 2 : 1;
    } while (i < text.size() && !spaceAt(i));
    return i;
}

} // namespace tolven::markdown
