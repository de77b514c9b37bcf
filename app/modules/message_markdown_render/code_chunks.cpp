/*
 * Cuts the shown code of one markdown code block into chunks of a set number of lines and serves
 * them as a list model with one role. Text changes on the watched row call read(false), while
 * setSource, setSourceRow and setLinesPerChunk force read(true). read gets the html and line
 * marks, uses its stamp to find the first line made since the last read, and passes the chunk
 * holding that line to cut. cut rebuilds the chunks from there and reports updates, inserts and
 * removals.
 */
#include "code_chunks.h"

#include "code_lines.h"

#include <algorithm>

namespace tolven {

using markdown::MarkdownBlockModel;

CodeChunks::CodeChunks(QObject *parent)
    : ListModelBase(parent)
    , m_source(this, {MarkdownBlockModel::TextRole}, [this] { read(false); })
{}

void CodeChunks::setSource(QObject *source)
{
    if (!m_source.setModel(source))
        return;
    read(true);
    Q_EMIT sourceChanged();
}

void CodeChunks::setSourceRow(int row)
{
    if (!m_source.setRow(row))
        return;
    read(true);
    Q_EMIT sourceChanged();
}

void CodeChunks::setLinesPerChunk(int lines)
{
    // Values below 1 become 1, which keeps the chunk-index division and the line step in cut above
    // zero.
    lines = std::max(1, lines);
    if (m_linesPerChunk == lines)
        return;
    m_linesPerChunk = lines;
    read(true);
    Q_EMIT linesPerChunkChanged();
}

void CodeChunks::read(bool whole)
{
    // The change record is cleared first, so a read that returns early reports no change.
    m_firstChanged = -1;
    m_changed = 0;
    m_linesRead = 0;
    if (!m_source.block(markdown::BlockType::CodeBlock))
        return;
    const MarkdownBlockModel::ShownCode code = m_source.blocks()->shownCode(m_source.at());
    const size_t count = code.lines.starts.size();
    // Lines before the first one made since the last read are as they were, in place.
    const size_t first = whole ? 0 : std::min(code.lines.firstMadeAfter(m_stamp), count);
    if (first == count && count == m_lines)
        return;
    m_stamp = code.lines.latest();
    m_lines = count;
    cut(int(first / size_t(m_linesPerChunk)), code.html, code.lines);
}

void CodeChunks::cut(int firstChunk, QStringView html, const markdown::CodeLineMarks &lines)
{
    QStringList fresh;
    const size_t count = lines.starts.size();
    // Without line marks, or without the expected closing, the html becomes a single chunk and the
    // comparison starts from chunk 0.
    if (count == 0 || !html.endsWith(messageview::kCodeClosing)) {
        firstChunk = 0;
        fresh << html.toString(); // not made of lines: one chunk as it is
    } else {
        // Each chunk repeats the html before the first line and ends with the closing, so it can
        // be shown on its own.
        const QStringView opening = html.first(lines.starts.front());
        const qsizetype end = html.size() - messageview::kCodeClosing.size();
        const size_t per = size_t(m_linesPerChunk);
        for (size_t line = size_t(firstChunk) * per; line < count; line += per) {
            const size_t next = std::min(line + per, count);
            const qsizetype from = lines.starts[line];
            // A line ends one before the next line's start, which drops the separator between
            // chunks. For example, with starts {5, 12, 20} and 2 lines per chunk, chunk 0 takes
            // [5, 19) and chunk 1 runs from 20 to the closing.
            const qsizetype to = next < count ? lines.starts[next] - 1 : end;
            QString chunk;
            chunk.reserve(opening.size() + to - from + messageview::kCodeClosing.size());
            chunk.append(opening).append(html.sliced(from, to - from)).append(messageview::kCodeClosing);
            fresh << chunk;
            m_linesRead += int(next - line);
        }
    }

    const int before = int(m_chunks.size());
    const int after = firstChunk + int(fresh.size());
    const int common = std::min(before, after);
    int run = -1; // the first of the changed chunks just before
    // Runs one past common so that a run of changed chunks reaching the end is still reported;
    // neighbouring changes share one dataChanged.
    for (int i = firstChunk; i <= common; ++i) {
        const bool differs = i < common && m_chunks.at(i) != fresh.at(i - firstChunk);
        if (differs) {
            m_chunks[i] = fresh.at(i - firstChunk);
            m_firstChanged = m_firstChanged < 0 ? i : m_firstChanged;
            ++m_changed;
            run = run < 0 ? i : run;
        } else if (run >= 0) {
            Q_EMIT dataChanged(index(run), index(i - 1), {HtmlRole});
            run = -1;
        }
    }
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_chunks.append(fresh.mid(before - firstChunk));
        endInsertRows();
        m_firstChanged = m_firstChanged < 0 ? before : m_firstChanged;
        m_changed += after - before;
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_chunks.resize(after);
        endRemoveRows();
    }
    if (after != before)
        Q_EMIT countChanged();
}

QVariant CodeChunks::dataAt(int row, int role) const
{
    return role == HtmlRole ? QVariant(m_chunks.at(row)) : QVariant();
}

QHash<int, QByteArray> CodeChunks::roleNames() const { return {{HtmlRole, "html"}}; }

} // namespace tolven
