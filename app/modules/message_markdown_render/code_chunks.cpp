#include "code_chunks.h"

#include "code_lines.h"

#include <algorithm>

namespace tolven {

void CodeChunks::setText(const QString &text)
{
    if (m_text == text)
        return;
    // The chunks before the one holding the first line that differs stay as they are.
    const qsizetype n = std::min(m_text.size(), text.size());
    const qsizetype same =
        std::mismatch(m_text.cbegin(), m_text.cbegin() + n, text.cbegin()).first - m_text.cbegin();
    size_t first = 0;
    const auto after = std::upper_bound(m_lineStarts.cbegin(), m_lineStarts.cend(), same);
    if (after != m_lineStarts.cbegin()) {
        const size_t line = size_t(after - m_lineStarts.cbegin()) - 1;
        first = line - line % size_t(m_linesPerChunk);
    }
    m_text = text;
    cut(first);
    Q_EMIT textChanged();
}

void CodeChunks::setLinesPerChunk(int lines)
{
    lines = std::max(1, lines);
    if (m_linesPerChunk == lines)
        return;
    m_linesPerChunk = lines;
    cut(0);
    Q_EMIT linesPerChunkChanged();
}

void CodeChunks::cut(size_t firstLine)
{
    const messageview::CodeLines lines = messageview::codeLinesOf(m_text, m_lineStarts, firstLine);
    QStringList fresh;
    int firstChunk = 0;
    if (lines.starts.empty()) {
        fresh << m_text; // not made of lines: one chunk as it is
    } else {
        firstChunk = int(firstLine / size_t(m_linesPerChunk));
        const QStringView text(m_text);
        const QStringView opening = text.first(lines.starts.front());
        const size_t count = lines.starts.size();
        for (size_t line = size_t(firstChunk) * size_t(m_linesPerChunk); line < count;
             line += size_t(m_linesPerChunk)) {
            const qsizetype from = lines.starts[line];
            const qsizetype to =
                messageview::codeLineEnd(lines, std::min(line + size_t(m_linesPerChunk), count) - 1);
            QString chunk;
            chunk.reserve(opening.size() + to - from + messageview::kCodeClosing.size());
            chunk.append(opening).append(text.sliced(from, to - from)).append(messageview::kCodeClosing);
            fresh << chunk;
        }
    }
    m_lineStarts = lines.starts;

    const int before = int(m_chunks.size());
    const int after = firstChunk + int(fresh.size());
    const int common = std::min(before, after);
    m_firstChanged = -1;
    m_changed = 0;
    int run = -1; // the first of the changed chunks just before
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

int CodeChunks::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_chunks.size());
}

QVariant CodeChunks::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        role != HtmlRole)
        return {};
    return m_chunks.at(index.row());
}

QHash<int, QByteArray> CodeChunks::roleNames() const { return {{HtmlRole, "html"}}; }

} // namespace tolven
