// The texts the benchmarks show: an earlier answer, and the reply shapes streamed: the usual
// mix (in English or in Chinese with emoji), one block of a kind that grows for the whole
// reply, or the mix behind a bold note label that only looks like a link reference definition.
#pragma once

#include <QString>

#include <algorithm>

namespace tolven::bench {

// An earlier answer with the usual Markdown: heading, list, table, code.
inline QString earlierAnswer(int i)
{
    return QStringLiteral("## Answer %1\n\n"
                          "Here is what you asked for, with **bold**, *emphasis* and `inline code`.\n\n"
                          "- first point of %1\n- second point\n  - nested detail\n- third point\n\n"
                          "| name | value | note |\n|---|---:|---|\n| alpha | %1 | #tag |\n| beta | 2 | ok |\n\n"
                          "```cpp\nint answer%1(int x)\n{\n    return x * %1; // the result\n}\n```\n")
            .arg(i);
}

// A long reply: paragraphs, lists, a table and code blocks, about `chars` characters.
inline QString replyText(int chars, bool cjk)
{
    QString out;
    for (int section = 1; out.size() < chars; ++section) {
        if (cjk) {
            out += QStringLiteral("### 第 %1 节 🚀\n\n这是一段很长的回答，包含中文、表情符号 😀🎉 和 `代码`。"
                                  "我们继续解释这个问题的细节，直到它足够长。👍\n\n"
                                  "1. 第一点 ✅\n2. 第二点 🔥\n3. 第三点 🌏\n\n"
                                  "| 名称 | 数值 |\n|---|---|\n| 苹果 🍎 | %1 |\n| 香蕉 🍌 | 2 |\n\n"
                                  "```python\ndef 计算(x):\n    # 注释 ✨\n    return x * %1\n```\n\n")
                                      .arg(section);
        } else {
            out += QStringLiteral("### Section %1\n\nA longer paragraph that explains the matter step by step, "
                                  "with **strong words**, a [link](https://example.test/page#frag) and `code`. "
                                  "It goes on for a while so that the lines wrap in the bubble.\n\n"
                                  "- point one of section %1\n- point two\n- point three with more words\n\n"
                                  "| key | value |\n|---|---|\n| size | %1 |\n| kind | table |\n\n"
                                  "```cpp\nfor (int i = 0; i < %1; ++i) {\n    total += values[i]; // sum\n}\n```\n\n")
                    .arg(section);
        }
    }
    out.truncate(chars);
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

enum class Shape { Mixed, Chinese, Code, List, Table, Quote, Note, Paragraph, WideTable, ParagraphLine };

// The shape's name as a suffix of a case name ("" for the usual mix).
inline const char *shapeName(Shape shape)
{
    switch (shape) {
    case Shape::Mixed:
        return "";
    case Shape::Chinese:
        return ", Chinese+emoji";
    case Shape::Code:
        return ", one code block";
    case Shape::List:
        return ", one list";
    case Shape::Table:
        return ", one table";
    case Shape::Quote:
        return ", one quote";
    case Shape::Note:
        return ", mixed after **[Note]:**";
    case Shape::Paragraph:
        return ", one paragraph";
    case Shape::WideTable:
        return ", table too wide (text)";
    case Shape::ParagraphLine:
        return ", one paragraph, one line";
    }
    return "";
}

// `line` (with %1 for its number) repeated after `head` up to about `chars`, then `tail`.
inline QString repeated(const QString &head, const QString &line, const QString &tail, int chars)
{
    QString out = head;
    for (int i = 1; out.size() + tail.size() < chars; ++i)
        out += line.arg(i);
    out.truncate(std::max<qsizetype>(head.size(), chars - tail.size()));
    return out + tail;
}

inline QString shapedReply(int chars, Shape shape)
{
    switch (shape) {
    case Shape::Mixed:
    case Shape::Chinese:
        return replyText(chars, shape == Shape::Chinese);
    case Shape::Code:
        return repeated(QStringLiteral("```cpp\n"),
            QStringLiteral("for (int i = 0; i < %1; ++i)\n    total += values[i] * %1; // sum\n"),
                           QStringLiteral("\n```\n"), chars);
    case Shape::List:
        return repeated(
            QString(),
            QStringLiteral("- point %1 with **strong words** and `code`\n  - nested detail of %1\n"),
                           QString(), chars);
    case Shape::Table:
        return repeated(QStringLiteral("| key | value | note |\n|---|---:|---|\n"),
                                       QStringLiteral("| row %1 | %1 | a few words here |\n"), QString(),
                                                      chars);
    case Shape::Quote:
        return repeated(
            QString(),
            QStringLiteral("> A quoted line %1 with **strong words** that goes on for a while.\n>\n"),
                           QString(), chars);
    case Shape::Note: {
        const QString note = QStringLiteral("**[Note]:** ");
        return note + replyText(chars - int(note.size()), false);
    }
    case Shape::Paragraph:     // sentences with inline markup, never a blank line
    case Shape::ParagraphLine: // the same without line breaks
        return repeated(QString(),
                        QStringLiteral("Sentence %1 has **strong words**, a [link](https://example.test/%1) "
                                       "and `code`, then goes on.") +
                                       (shape == Shape::Paragraph ? u'\n' : u' '),
                                       QString(), chars);
    case Shape::WideTable: { // a header wider than a table may be: all its lines stay one paragraph
        const int columns = 80;
        return repeated(u'|' + QStringLiteral(" h |").repeated(columns) + u'\n' + u'|' +
                                              QStringLiteral("---|").repeated(columns) + u'\n',
                                                             QStringLiteral("| row %1 | a | b | c |\n"),
                                                                            QString(), chars);
    }
    }
    return {};
}

} // namespace tolven::bench
