#include "modules/message_markdown_render/table_cells.h"

namespace tolven {

void TableCells::setCells(const QVariantList &cells)
{
    if (m_cells == cells)
        return;
    m_cells = cells;
    update();
    Q_EMIT cellsChanged();
}

void TableCells::setAlignments(const QStringList &alignments)
{
    if (m_alignments == alignments)
        return;
    const bool reshaped = alignments.size() != m_alignments.size();
    m_alignments = alignments;
    if (reshaped) {
        beginResetModel();
        m_items = layOut();
        endResetModel();
    } else {
        update();
    }
    Q_EMIT alignmentsChanged();
}

QList<TableCells::Cell> TableCells::layOut() const
{
    QList<Cell> out;
    const int columns = this->columns();
    out.reserve(m_cells.size() * columns);
    for (int r = 0; r < m_cells.size(); ++r) {
        const QStringList row = m_cells.at(r).toStringList();
        for (int c = 0; c < columns; ++c)
            out.append({r, c, c < row.size() ? row.at(c) : QString(), m_alignments.at(c)});
    }
    return out;
}

void TableCells::update()
{
    QList<Cell> next = layOut();
    const qsizetype common = std::min(next.size(), m_items.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (next.at(i) == m_items.at(i))
            continue;
        m_items[i] = next.at(i);
        const QModelIndex at = index(int(i));
        Q_EMIT dataChanged(at, at);
    }
    if (next.size() > m_items.size()) {
        beginInsertRows({}, int(m_items.size()), int(next.size() - 1));
        m_items = std::move(next);
        endInsertRows();
    } else if (next.size() < m_items.size()) {
        beginRemoveRows({}, int(next.size()), int(m_items.size() - 1));
        m_items.resize(next.size());
        endRemoveRows();
    }
}

int TableCells::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant TableCells::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Cell &cell = m_items.at(index.row());
    switch (role) {
    case RowRole:
        return cell.row;
    case ColumnRole:
        return cell.column;
    case TextRole:
        return cell.text;
    case AlignRole:
        return cell.align;
    default:
        return {};
    }
}

QHash<int, QByteArray> TableCells::roleNames() const
{
    return {{RowRole, "row"}, {ColumnRole, "column"}, {TextRole, "text"}, {AlignRole, "align"}};
}

} // namespace tolven
