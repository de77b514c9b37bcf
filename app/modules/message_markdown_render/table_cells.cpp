/*
 * Turns a Markdown table, given as rows of cell texts and one alignment for each column, into a
 * flat list model in which cell r, c has index r × columns + c. Cells come either from setCells
 * and setAlignments or from m_source, whose callback runs readSource. setColumns resets the model
 * only when the column count changes; otherwise it reports the cells whose alignment changed.
 * setRows compares the old rows with the new ones, reports changed cells, and inserts or removes
 * rows only at the end.
 */
#include "table_cells.h"

#include <tolven/markdown/block_model.h>

namespace tolven {

using markdown::MarkdownBlockModel;

TableCells::TableCells(QObject *parent)
    : QAbstractListModel(parent)
    , m_source(this, {MarkdownBlockModel::CellsRole, MarkdownBlockModel::AlignmentsRole},
               [this] { readSource(); })
{}

QVariantList TableCells::cells() const
{
    QVariantList out;
    out.reserve(m_rows.size());
    for (const QStringList &row : m_rows)
        out.append(QVariant(row));
    return out;
}

void TableCells::setCells(const QVariantList &cells)
{
    QList<QStringList> rows;
    rows.reserve(cells.size());
    for (const QVariant &row : cells)
        rows.append(row.toStringList());
    setRows(rows);
}

void TableCells::setAlignments(const QStringList &alignments)
{
    if (m_alignments == alignments)
        return;
    setColumns(alignments);
}

void TableCells::setColumns(const QStringList &alignments)
{
    // When the column count changes, every cell's index r × columns + c changes, so only a reset
    // keeps the view consistent.
    const bool reshaped = alignments.size() != m_alignments.size();
    const QStringList before = std::exchange(m_alignments, alignments);
    if (reshaped) {
        beginResetModel();
        m_count = count();
        endResetModel();
    } else if (m_count > 0) {
        for (int c = 0; c < columns(); ++c) {
            if (before.at(c) == m_alignments.at(c))
                continue;
            // Walks down one column. With 3 columns, column 1 and 4 rows, the indices are 1, 4, 7
            // and 10.
            for (int i = c; i < m_count; i += columns())
                Q_EMIT dataChanged(index(i), index(i), {AlignRole});
        }
    }
    Q_EMIT alignmentsChanged();
}

// Rows shared with the last ones compare at the cost of a pointer each: a streamed table's
// unchanged rows cost next to nothing.
void TableCells::setRows(const QList<QStringList> &rows)
{
    if (m_rows == rows)
        return;
    const int columns = this->columns();
    const qsizetype common = std::min(rows.size(), m_rows.size());
    const QList<QStringList> before = std::exchange(m_rows, rows);
    // Only rows present before and after are compared. With no columns there are no cells to
    // report.
    for (qsizetype r = 0; r < common && columns > 0; ++r) {
        const QStringList &was = before.at(r);
        const QStringList &now = m_rows.at(r);
        if (was == now)
            continue;
        for (int c = 0; c < columns; ++c) {
            // value() gives an empty text for a missing cell, so a short row compares as if it
            // were padded.
            if (was.value(c) == now.value(c))
                continue;
            const QModelIndex at = index(int(r) * columns + c);
            Q_EMIT dataChanged(at, at, {TextRole});
        }
    }
    const int next = count();
    // For example, with 2 columns, going from 3 to 5 rows changes the count from 6 to 10 and
    // inserts cells 6 to 9.
    if (next > m_count) {
        beginInsertRows({}, m_count, next - 1);
        m_count = next;
        endInsertRows();
    } else if (next < m_count) {
        beginRemoveRows({}, next, m_count - 1);
        m_count = next;
        endRemoveRows();
    }
    Q_EMIT cellsChanged();
}

void TableCells::setSource(QObject *source)
{
    if (!m_source.setModel(source))
        return;
    readSource();
    Q_EMIT sourceChanged();
}

void TableCells::setSourceRow(int row)
{
    if (!m_source.setRow(row))
        return;
    readSource();
    Q_EMIT sourceChanged();
}

void TableCells::readSource()
{
    const markdown::Block *block = m_source.block(markdown::BlockType::Table);
    // Without a table block, the cells shown stay as they are.
    if (!block)
        return;
    // The columns are set first, so that setRows compares and counts with the new column count.
    if (block->alignments != m_alignments)
        setColumns(block->alignments);
    setRows(block->cells);
}

int TableCells::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_count; }

QVariant TableCells::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int r = index.row() / columns();
    const int c = index.row() % columns();
    switch (role) {
    case RowRole:
        return r;
    case ColumnRole:
        return c;
    case TextRole:
        // A row shorter than the column count shows empty cells.
        return m_rows.at(r).value(c);
    case AlignRole:
        return m_alignments.at(c);
    default:
        return {};
    }
}

QHash<int, QByteArray> TableCells::roleNames() const
{
    return {{RowRole, "row"}, {ColumnRole, "column"}, {TextRole, "text"}, {AlignRole, "align"}};
}

} // namespace tolven
