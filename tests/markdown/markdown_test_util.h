/*
 * Spells one markdown block as a single line: its type name, then each non-zero or non-empty
 * attribute after a colon, then a bar and the content its type uses. The list overload does this
 * block by block, so documents compare as string lists with readable failures.
 */
#pragma once
// A block written as one line, so whole documents compare as lists in tests.

#include <tolven/markdown/blocks.h>

#include <QStringList>

namespace tolven::markdown::test {

inline QString describe(const Block &b)
{
    QString s = blockTypeName(b.type);
    if (b.level)
        s += QStringLiteral(":h%1").arg(b.level);
    if (b.indent)
        s += QStringLiteral(":i%1").arg(b.indent);
    if (b.quoteLevel)
        s += QStringLiteral(":q%1").arg(b.quoteLevel);
    if (!b.marker.isEmpty())
        s += u':' + b.marker;
    if (b.checked >= 0)
        s += QStringLiteral(":x%1").arg(b.checked);
    s += u'|';
    switch (b.type) {
    case BlockType::CodeBlock:
        s += b.language + u'|' + b.code;
        break;
    case BlockType::Image:
        s += b.destination + u'|' + b.description;
        break;
    // Rows are written as cells joined by slashes, each row ended by a semicolon, then the
    // alignments joined by commas; cells {{a,b},{1,2}} give a/b;1/2; before the alignments.
    case BlockType::Table:
        for (const QStringList &row : b.cells)
            s += row.join(u'/') + u';';
        s += b.alignments.join(u',');
        break;
    default:
        s += b.text;
        break;
    }
    return s;
}

inline QStringList describe(const QList<Block> &blocks)
{
    QStringList out;
    for (const Block &b : blocks)
        out.append(describe(b));
    return out;
}

} // namespace tolven::markdown::test
