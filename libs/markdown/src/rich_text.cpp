#include <tolven/markdown/rich_text.h>

namespace tolven::markdown {

void appendEscaped(QString &out, QStringView text, bool &lastWasSpace)
{
    out.reserve(out.size() + text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<':
            out += u"&lt;";
            break;
        case '>':
            out += u"&gt;";
            break;
        case '&':
            out += u"&amp;";
            break;
        case '"':
            out += u"&quot;";
            break;
        case ' ':
            if (lastWasSpace) {
                out += u"&nbsp;";
                continue; // still a blank
            }
            out += c;
            lastWasSpace = true;
            continue;
        default:
            out += c;
            break;
        }
        lastWasSpace = false;
    }
}

QString escapeAttribute(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<':
            out += u"&lt;";
            break;
        case '>':
            out += u"&gt;";
            break;
        case '&':
            out += u"&amp;";
            break;
        case '"':
            out += u"&quot;";
            break;
        case '\'':
            out += u"&#39;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

QString escapeCode(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<':
            out += u"&lt;";
            break;
        case '>':
            out += u"&gt;";
            break;
        case '&':
            out += u"&amp;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

} // namespace tolven::markdown
