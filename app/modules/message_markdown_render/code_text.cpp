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
    document->setHtml(rich(m_text));
    ++m_changes;
    m_shown = m_text;
    m_shownPixelSize = m_pixelSize;
    const messageview::CodeLines lines = messageview::codeLinesOf(m_text);
    m_lineStarts = lines.starts;
    m_replaced = int(m_lineStarts.size());
    // Each line is one paragraph of the document, or the lines are not followed one by one.
    if (document->blockCount() != int(m_lineStarts.size()))
        m_lineStarts.clear();
}

void CodeText::show()
{
    QTextDocument *document = m_document ? m_document->textDocument() : nullptr;
    if (!document || m_pixelSize <= 0 || !m_ready)
        return;
    if (m_shown == m_text && m_shownPixelSize == m_pixelSize && !m_shown.isEmpty())
        return;
    if (m_lineStarts.empty() || m_shownPixelSize != m_pixelSize || m_shown.isEmpty() ||
        document->blockCount() != int(m_lineStarts.size())) {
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
    if (lines.starts.empty() || changed == 0) {
        showWhole(document);
        return;
    }
    const qsizetype from = lines.starts[changed];
    const QString opening = m_text.left(lines.starts.front());
    QTextDocument part;
    part.setHtml(rich(opening + m_text.sliced(from)));
    if (part.blockCount() != int(lines.starts.size() - changed)) {
        showWhole(document);
        return;
    }
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.setPosition(document->findBlockByNumber(int(changed)).position());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.insertFragment(QTextDocumentFragment(&part));
    cursor.endEditBlock();
    ++m_changes;
    m_shown = m_text;
    m_lineStarts = std::move(lines.starts);
    m_replaced = int(m_lineStarts.size() - changed);
    if (document->blockCount() != int(m_lineStarts.size()))
        showWhole(document);
}

} // namespace tolven
