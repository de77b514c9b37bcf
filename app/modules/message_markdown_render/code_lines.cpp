/*
 * Finds where each line of a code block's highlighted text begins, taking the starts of lines
 * before `first` from `known` and scanning only the rest.
 */
#include "code_lines.h"

namespace tolven::messageview {

CodeLines codeLinesOf(QStringView text, const std::vector<qsizetype> &known, size_t first)
{
    CodeLines out;
    if (!text.startsWith(u"<div") || !text.endsWith(kCodeClosing))
        return out;
    out.end = text.size() - kCodeClosing.size();
    qsizetype at = 0;
    // The opening tag's line feed ends the tag; the first line starts after it.
    if (first == 0 || first > known.size()) {
        at = text.indexOf(u'\n') + 1;
        if (at <= 0 || at > out.end)
            return {};
    } else {
        out.starts.assign(known.begin(), known.begin() + qsizetype(first));
        // The line before the first one read anew ends where it ended before.
        at = text.indexOf(u'\n', known[first - 1]) + 1;
        if (at <= 0 || at > out.end)
            return {};
    }
    // For "<div>\na\nb\n</div>" this gives starts 6 and 8, end 9.
    while (true) {
        out.starts.push_back(at);
        const qsizetype next = text.indexOf(u'\n', at);
        // A line feed at `end` or beyond belongs to the closing tag.
        if (next < 0 || next >= out.end)
            break;
        at = next + 1;
    }
    return out;
}

} // namespace tolven::messageview
