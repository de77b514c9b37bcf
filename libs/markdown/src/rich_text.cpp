#include <tolven/markdown/rich_text.h>

namespace tolven::markdown {

namespace {

// Appends c as an entity when rich text would read it as markup; false when c is plain.
bool appendEntity(QString &out, QChar c, bool quotes)
{
    switch (c.unicode()) {
    case '<':
        out += u"&lt;";
        return true;
    case '>':
        out += u"&gt;";
        return true;
    case '&':
        out += u"&amp;";
        return true;
    case '"':
        if (!quotes)
            return false;
        out += u"&quot;";
        return true;
    case '\'':
        if (!quotes)
            return false;
        out += u"&#39;";
        return true;
    default:
        return false;
    }
}

} // namespace

void appendEscaped(QString &out, QStringView text, bool &lastWasSpace)
{
    // No reserve here: an exact reserve per run would copy the whole text for every run.
    for (const QChar c : text) {
        if (c == u' ') {
            // A run of blanks keeps its width: all but the first are non-breaking.
            out += lastWasSpace ? QStringView(u"&nbsp;") : QStringView(u" ");
            lastWasSpace = true;
            continue;
        }
        if (c == u'\'' || !appendEntity(out, c, true)) // text keeps its apostrophes
            out += c;
        lastWasSpace = false;
    }
}

QString escapeAttribute(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!appendEntity(out, c, true))
            out += c;
    }
    return out;
}

QString escapeCode(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        if (!appendEntity(out, c, false))
            out += c;
    }
    return out;
}

} // namespace tolven::markdown
