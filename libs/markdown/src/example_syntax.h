#pragma once
// ExampleSyntax: the "#word" inline syntax as a cmark-gfm syntax extension. At a "#" it takes
// the shortest run of characters other than "#" (at least one) that is followed by white
// space or the end of the inline text, and makes an inline node of type "example" holding
// that run without the "#".

#include <cmark-gfm-extension_api.h>

#include <QStringView>

namespace tolven::markdown {

class ExampleSyntax
{
public:
    // The extension, created and registered once per process.
    static cmark_syntax_extension *extension();
    // The node type of "example" elements.
    static cmark_node_type nodeType();
    // Inside table cells the table extension drops custom nodes (and joins adjacent text),
    // so there a match stays plain text and the cell's builder applies the rule to its text:
    // the end of the match that begins with the "#" at pos, or -1.
    static qsizetype matchEnd(QStringView text, qsizetype pos);
};

} // namespace tolven::markdown
