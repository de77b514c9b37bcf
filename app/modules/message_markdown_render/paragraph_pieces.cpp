/*
 * Splits a long paragraph of rich text into pieces, each shown as its own text item. scanInline
 * reads the inline markup once, keeping the text a rich-text document would hold, and finds for
 * each text position the markup offset and the tags open there. cutShownText uses the text item's
 * own line layout to pick a visual line, asks scanInline where that line starts in the markup, and
 * moves the lines before it into a new model row. setText, setPixelSize and setWidth drop the rows
 * the change makes wrong, and showLast rebuilds the last piece's markup from m_lastStart and
 * m_lastOpening.
 */
#include "paragraph_pieces.h"

#include "emoji_images.h"

#include <QAbstractTextDocumentLayout>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tolven {

namespace messageview {

namespace {

// Takes the letters and digits after "<" or "</", so "<span style=…>" gives "span" and "</b>"
// gives "b".
QStringView tagName(QStringView tag)
{
    // The skip is 2 for a closing tag and 1 for any other.
    qsizetype from = tag.startsWith(u"</") ? 2 : 1;
    qsizetype to = from;
    while (to < tag.size() && tag[to].isLetterOrNumber())
        ++to;
    return tag.sliced(from, to - from);
}

// The character an entity stands for; empty for one not known here.
QString entity(QStringView name)
{
    if (name == u"lt")
        return QStringLiteral("<");
    if (name == u"gt")
        return QStringLiteral(">");
    if (name == u"amp")
        return QStringLiteral("&");
    if (name == u"quot")
        return QStringLiteral("\"");
    if (name == u"apos")
        return QStringLiteral("'");
    if (name == u"nbsp")
        return QString(QChar::Nbsp);
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint cp = name.startsWith(u"#x", Qt::CaseInsensitive) ? name.sliced(2).toUInt(&ok, 16)
                                                                    : name.sliced(1).toUInt(&ok, 10);
        if (ok && cp > 0 && cp <= 0x10FFFF)
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1);
    }
    return {};
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

} // namespace

// Positions must be in ascending order, because `next` only moves forward. A position that falls
// inside a character of more than one unit keeps at -1, and so does a position at or past the end
// of the text.
InlineScan scanInline(QStringView html, const std::vector<int> &positions, bool emojiPictures)
{
    InlineScan out;
    out.plain.reserve(html.size());
    out.cuts.resize(positions.size());
    std::vector<QStringView> open; // the tags open, as written
    size_t next = 0;
    // Rich text drops a blank at the start, after a blank and after a line break.
    bool dropBlank = true;
    const auto add = [&](qsizetype at, QStringView chars) {
        // Each position up to the current length is used up here. Only a position equal to the
        // length marks the markup offset `at` where the next characters begin.
        for (; next < positions.size() && positions[next] <= out.plain.size(); ++next) {
            if (positions[next] != out.plain.size())
                continue; // inside a character: no cut there
            out.cuts[next].at = at;
            for (const QStringView tag : open)
                out.cuts[next].open << tag.toString();
        }
        out.plain += chars;
    };
    // Each pass reads a tag, an entity, a run of blanks, an emoji picture or one character, and
    // moves i past it.
    for (qsizetype i = 0; i < html.size();) {
        const QChar c = html[i];
        if (c == u'<') {
            // A "<" with no ">" after it is not a tag; it falls through and is kept as the literal
            // character.
            const qsizetype end = html.indexOf(u'>', i);
            if (end > i) {
                const QStringView tag = html.sliced(i, end + 1 - i);
                const QStringView name = tagName(tag);
                if (tag.startsWith(u"</")) {
                    // The innermost open tag with that name, compared case-insensitively, is
                    // closed. A closing tag with no match is ignored.
                    const auto it = std::find_if(open.rbegin(), open.rend(), [&](QStringView o) {
                        return tagName(o).compare(name, Qt::CaseInsensitive) == 0;
                    });
                    if (it != open.rend())
                        open.erase(std::next(it).base());
                } else if (name.compare(u"br", Qt::CaseInsensitive) == 0) {
                    // A line break counts as the one line-separator character a rich-text document
                    // gives it.
                    add(i, QStringView(u"\u2028"));
                    dropBlank = true;
                } else if (name.compare(u"img", Qt::CaseInsensitive) == 0) {
                    add(i, QStringView(u"\uFFFC"));
                    dropBlank = false;
                } else if (!tag.endsWith(u"/>")) {
                    open.push_back(tag);
                }
                i = end + 1;
                continue;
            }
        } else if (c == u'&') {
            const qsizetype semicolon = html.indexOf(u';', i);
            // The name may be at most 9 characters. An unknown or over-long entity falls through
            // and keeps its "&" as text.
            const QString decoded = semicolon > i && semicolon - i <= 10
                                        ? entity(html.sliced(i + 1, semicolon - i - 1))
                                        : QString();
            if (!decoded.isEmpty()) {
                add(i, decoded);
                dropBlank = false;
                i = semicolon + 1;
                continue;
            }
        } else if (isBlank(c)) {
            // Runs of blanks become one space. For example "a  \n b" gives "a b".
            if (!dropBlank)
                add(i, QStringView(u" "));
            dropBlank = true;
            ++i;
            continue;
        } else if (emojiPictures) {
            const qsizetype end = emojiPictureEnd(html, i);
            if (end > i) {
                add(i, QStringView(u"\uFFFC"));
                dropBlank = false;
                i = end;
                continue;
            }
        }
        // Any other character, including a "<" or "&" that was not understood, counts as itself.
        add(i, html.sliced(i, 1));
        dropBlank = false;
        ++i;
    }
    return out;
}

} // namespace messageview

void ParagraphPieces::setText(const QString &text)
{
    if (m_text == text)
        return;
    // The cut has to use the old text, whose layout the text item still holds.
    cutShownText(); // the layout at hand is that of the text shown now
    const QString old = std::exchange(m_text, text);
    if (!m_pieces.empty()) {
        const qsizetype guard = m_pieces.back().guard;
        // The last piece's guard covers every earlier piece. If the text up to it is unchanged,
        // every piece stays.
        if (guard > old.size() || guard > text.size() ||
            QStringView(old).first(guard) != QStringView(text).first(guard)) {
            const qsizetype n = std::min(old.size(), text.size());
            // The length of the common prefix. For example, with guards 100 and 220 and a first
            // difference at offset 150, row becomes 1: the first piece stays and the last piece
            // starts again at the second piece's start.
            const qsizetype same =
                std::mismatch(old.cbegin(), old.cbegin() + n, text.cbegin()).first - old.cbegin();
            int row = 0;
            while (row < int(m_pieces.size()) && m_pieces[size_t(row)].guard <= same)
                ++row;
            dropFrom(row);
        }
    }
    showLast();
    Q_EMIT textChanged();
}

void ParagraphPieces::setPixelSize(int pixelSize)
{
    if (m_pixelSize == pixelSize)
        return;
    m_pixelSize = pixelSize;
    // Every piece's html was built by rich() with the old pixel size, so all of them are made
    // again.
    dropFrom(0);
    showLast();
    Q_EMIT pixelSizeChanged();
}

void ParagraphPieces::setWidth(qreal width)
{
    if (qFuzzyCompare(m_width, width))
        return;
    m_width = width;
    if (!m_pieces.empty()) { // cut for another width: the whole text is wrapped anew
        dropFrom(0);
        showLast();
    }
    Q_EMIT widthChanged();
}

void ParagraphPieces::setTextItem(QQuickItem *item)
{
    if (m_textItem == item)
        return;
    m_textItem = item;
    Q_EMIT textItemChanged();
}

void ParagraphPieces::componentComplete()
{
    // While the component is still being built, showLast does nothing. The last piece is built
    // once here, after the initial properties have been set.
    m_completing = false;
    showLast();
}

void ParagraphPieces::setLinesPerPiece(int lines)
{
    // A value changed here affects only cuts made later. Pieces already made keep their size.
    lines = std::max(2, lines); // a cut needs the line after it
    if (m_linesPerPiece == lines)
        return;
    m_linesPerPiece = lines;
    Q_EMIT linesPerPieceChanged();
}

void ParagraphPieces::cutShownText()
{
    // Its line count first: a short text's document is not asked for.
    if (!m_textItem || m_last.isEmpty() || m_textItem->property("lineCount").toInt() < 2 * m_linesPerPiece)
        return;
    const auto *quickDocument = m_textItem->property("textDocument").value<QQuickTextDocument *>();
    QTextDocument *document = quickDocument ? quickDocument->textDocument() : nullptr;
    // Only a single-block document wrapped at m_width gives lines that match the width the pieces
    // assume.
    if (!document || document->blockCount() != 1 || std::abs(document->textWidth() - m_width) > 0.5)
        return;
    const QTextBlock block = document->firstBlock();
    document->documentLayout()->blockBoundingRect(block); // laid out, as the text item has it
    const QTextLayout *layout = block.layout();
    const int lines = layout ? layout->lineCount() : 0;
    if (lines < 2 * m_linesPerPiece)
        return;
    const int line = lines - m_linesPerPiece;
    const messageview::InlineScan scan = messageview::scanInline(
        m_lastSource, {layout->lineAt(line).textStart(), layout->lineAt(line + 1).textStart()},
        m_pixelSize > 0);
    const messageview::InlineCut &cut = scan.cuts[0];
    // Not when the document shows another text than the one read here.
    if (cut.at < m_lastOpening.size() || scan.cuts[1].at < cut.at || scan.plain != document->toRawText())
        return;

    // The guard turns the next line's start in m_lastSource into an offset in m_text by taking
    // away the opening prefix. For example, with start 200, opening "<b>" and an offset of 83, the
    // guard is 280.
    Piece piece{m_lastStart, m_lastOpening, m_lastStart + scan.cuts[1].at - m_lastOpening.size(), {}, 0};
    // Alone, its last line would count the blank that ends it.
    for (int i = 0; i < line; ++i)
        piece.textWidth =
            std::max(piece.textWidth, layout->lineAt(i).x() + layout->lineAt(i).naturalTextWidth());
    QString html = m_lastSource.left(cut.at);
    // Open tags are closed innermost first. m_lastOpening then reopens them outermost first, so
    // the nesting is the same in both pieces.
    for (auto it = cut.open.crbegin(); it != cut.open.crend(); ++it)
        html.append(u"</").append(messageview::tagName(*it)).append(u'>');
    piece.html = rich(html);
    m_lastStart += cut.at - m_lastOpening.size();
    m_lastOpening = cut.open.join(QString());

    const int row = int(m_pieces.size());
    beginInsertRows({}, row, row);
    m_pieces.push_back(std::move(piece));
    endInsertRows();
    Q_EMIT countChanged();
}

void ParagraphPieces::dropFrom(int row)
{
    if (row >= int(m_pieces.size()))
        return;
    // The last piece starts again where the first dropped piece started, with that piece's open
    // tags.
    m_lastStart = m_pieces[size_t(row)].start;
    m_lastOpening = m_pieces[size_t(row)].opening;
    beginRemoveRows({}, row, int(m_pieces.size()) - 1);
    m_pieces.resize(size_t(row));
    endRemoveRows();
    Q_EMIT countChanged();
}

void ParagraphPieces::showLast()
{
    if (m_completing)
        return;
    // The opening tags are put back in front of the rest of the text. The start is clamped in case
    // the text became shorter.
    m_lastSource =
        m_lastStart == 0 && m_lastOpening.isEmpty()
            ? m_text
            : m_lastOpening + QStringView(m_text).sliced(std::min(m_lastStart, m_text.size())).toString();
    QString last = rich(m_lastSource);
    // An unchanged result emits nothing, so the text item keeps its layout.
    if (last == m_last)
        return;
    m_last = std::move(last);
    Q_EMIT lastChanged();
}

QString ParagraphPieces::rich(const QString &html) const
{
    // The pieces and the last piece both pass through here, so each one is shown with the current
    // pixel size.
    messageview::EmojiImageProvider::install(qmlEngine(this));
    return messageview::withEmojiImages(html, m_pixelSize);
}

bool ParagraphPieces::contains(const QPointF &point) const
{
    if (!m_textItem)
        return false;
    const qreal used = m_textItem->property("usedWidth").toReal();
    // A point beside a short text, past its used width, is outside the item.
    return point.x() >= 0 && point.x() <= used && point.y() >= 0 && point.y() <= m_textItem->height();
}

int ParagraphPieces::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pieces.size());
}

QVariant ParagraphPieces::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Piece &piece = m_pieces[size_t(index.row())];
    if (role == HtmlRole)
        return piece.html;
    if (role == TextWidthRole)
        return piece.textWidth;
    return {};
}

QHash<int, QByteArray> ParagraphPieces::roleNames() const
{
    return {{HtmlRole, "html"}, {TextWidthRole, "textWidth"}};
}

} // namespace tolven
