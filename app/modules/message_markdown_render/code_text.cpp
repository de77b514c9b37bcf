#include "code_text.h"

#include "code_lines.h"
#include "emoji_images.h"

#include <QQmlEngine>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace tolven {

namespace {

// The code's lines from line `first` on, apart by line breaks (<br>) in one paragraph rather
// than a paragraph each: Qt Quick's TextEdit (6.4) gives every paragraph scene-graph nodes of
// its own (a transform, and a glyph node per colour and font), while the lines of one
// paragraph share a glyph node per colour and font. A screen of code had some 300 nodes, and
// the software renderer walks, places and clips every node in each frame the list moves.
QString oneParagraph(QStringView html, const messageview::CodeLines &lines, size_t first)
{
    const qsizetype opening = lines.starts.front();
    QString out;
    out.reserve(html.size() - lines.starts[first] + opening + 4 * qsizetype(lines.starts.size() - first));
    out.append(html.first(opening));
    for (size_t line = first; line < lines.starts.size(); ++line) {
        if (line > first)
            out.append(u"<br>");
        out.append(
            html.sliced(lines.starts[line], messageview::codeLineEnd(lines, line) - lines.starts[line]));
    }
    out.append(html.sliced(lines.end));
    return out;
}

// Where line `line` begins in a document made by oneParagraph(), or -1 when the document is
// not one paragraph of `count` lines.
int lineStartIn(const QTextDocument *document, size_t line, size_t count)
{
    if (document->blockCount() != 1)
        return -1;
    const QTextBlock block = document->firstBlock();
    const QString text = block.text();
    int start = line == 0 ? 0 : -1;
    size_t breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QChar::LineSeparator)
            continue;
        if (++breaks == line)
            start = int(i) + 1;
    }
    return breaks + 1 == count && start >= 0 ? block.position() + start : -1;
}

} // namespace

void CodeText::setDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    m_document = document;
    m_shown.clear();
    if (QTextDocument *d = document ? document->textDocument() : nullptr)
        d->setUndoRedoEnabled(false); // read-only: the replaced lines need no undo
    show();
    Q_EMIT documentChanged();
}

void CodeText::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    show();
    Q_EMIT textChanged();
}

void CodeText::setPixelSize(int pixelSize)
{
    if (m_pixelSize == pixelSize)
        return;
    m_pixelSize = pixelSize;
    show();
    Q_EMIT pixelSizeChanged();
}

void CodeText::setReady(bool ready)
{
    if (m_ready == ready)
        return;
    m_ready = ready;
    m_shown.clear();
    show();
    Q_EMIT readyChanged();
}

QString CodeText::rich(const QString &html) const
{
    messageview::EmojiImageProvider::install(qmlEngine(this));
    return messageview::withEmojiImages(html, m_pixelSize);
}

void CodeText::showWhole(QTextDocument *document)
{
    const messageview::CodeLines lines = messageview::codeLinesOf(m_text);
    document->setHtml(rich(lines.starts.empty() ? m_text : oneParagraph(m_text, lines, 0)));
    ++m_changes;
    m_shown = m_text;
    m_shownPixelSize = m_pixelSize;
    m_lineStarts = lines.starts;
    m_replaced = int(m_lineStarts.size());
    // The lines are one paragraph of the document, or they are not followed one by one.
    if (!m_lineStarts.empty() && lineStartIn(document, 0, m_lineStarts.size()) < 0)
        m_lineStarts.clear();
}

void CodeText::show()
{
    QTextDocument *document = m_document ? m_document->textDocument() : nullptr;
    if (!document || m_pixelSize <= 0 || !m_ready)
        return;
    if (m_shown == m_text && m_shownPixelSize == m_pixelSize && !m_shown.isEmpty())
        return;
    if (m_lineStarts.empty() || m_shownPixelSize != m_pixelSize || m_shown.isEmpty()) {
        showWhole(document);
        return;
    }
    // The first line that differs and the lines after it are made again.
    const qsizetype n = std::min(m_shown.size(), m_text.size());
    const qsizetype same =
        std::mismatch(m_shown.cbegin(), m_shown.cbegin() + n, m_text.cbegin()).first - m_shown.cbegin();
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), same);
    const size_t first = size_t(after - m_lineStarts.begin());
    if (first == 0) {
        showWhole(document);
        return;
    }
    const size_t changed = first - 1;
    messageview::CodeLines lines = messageview::codeLinesOf(m_text, m_lineStarts, changed);
    const int at =
        changed == 0 || lines.starts.empty() ? -1 : lineStartIn(document, changed, m_lineStarts.size());
    if (at < 0) {
        showWhole(document);
        return;
    }
    QTextDocument part;
    part.setHtml(rich(oneParagraph(m_text, lines, changed)));
    if (lineStartIn(&part, 0, lines.starts.size() - changed) < 0) {
        showWhole(document);
        return;
    }
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.setPosition(at);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.insertFragment(QTextDocumentFragment(&part));
    cursor.endEditBlock();
    ++m_changes;
    m_shown = m_text;
    m_lineStarts = std::move(lines.starts);
    m_replaced = int(m_lineStarts.size() - changed);
    if (lineStartIn(document, 0, m_lineStarts.size()) < 0)
        showWhole(document);
}

} // namespace tolven
