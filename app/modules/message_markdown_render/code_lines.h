#pragma once
// The lines of a code block's highlighted code as the block model makes it: an opening tag and
// a line feed, the code's lines apart by line feeds, a line feed and the closing tag.

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <vector>

namespace tolven::messageview {

inline constexpr QLatin1String kCodeClosing("\n</div>");

struct CodeLines
{
    std::vector<qsizetype> starts; // where each line begins; none when the text is not made so
    qsizetype end = 0;             // where the last line ends
};

// The lines of text. When first > 0, the text is known to begin as the one whose lines began at
// known, up to and including the line feed before line first: those lines are taken from known
// and only the text from there on is read.
CodeLines codeLinesOf(QStringView text, const std::vector<qsizetype> &known = {}, size_t first = 0);

// Where line `line` of lines ends (before its line feed).
inline qsizetype codeLineEnd(const CodeLines &lines, size_t line)
{
    return line + 1 < lines.starts.size() ? lines.starts[line + 1] - 1 : lines.end;
}

} // namespace tolven::messageview
