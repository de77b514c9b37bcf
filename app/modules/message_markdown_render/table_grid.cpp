#include "table_grid.h"

#include <QQuickWindow>

#include <algorithm>

namespace tolven {

TableGrid::TableGrid(QQuickItem *parent)
    : QQuickItem(parent)
    , m_near(this, [this] {
        // Only a table tall enough to hide rows, or one hiding some, cares where the list is.
        if (m_near.list() && m_hiddenRows == 0 && !m_near.hidesFarParts(implicitHeight()))
            return;
        polish();
    })
{
    // The list it lies in comes after it is made, and a window may show it only later.
    connect(this, &QQuickItem::parentChanged, this, &QQuickItem::polish);
    connect(this, &QQuickItem::windowChanged, this, &QQuickItem::polish);
}

TableGrid::~TableGrid()
{
    // The item's own destructor takes its children away, after this part of it is gone.
    disconnect(this, nullptr, this, nullptr);
    for (const Cell &cell : std::as_const(m_cells))
        for (const auto &c : cell.connections)
            disconnect(c);
}

void TableGrid::setShowAll(bool on)
{
    if (m_showAll == on)
        return;
    m_showAll = on;
    Q_EMIT showAllChanged();
    if (on)
        cullRows(); // at once: a selection is being made
    else
        polish();
}

void TableGrid::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem *item = value.item;
    if (change == ItemChildAddedChange && item->metaObject()->indexOfProperty("row") >= 0 &&
        item->metaObject()->indexOfProperty("column") >= 0) {
        Cell cell;
        cell.connections = {connect(item, &QQuickItem::implicitWidthChanged, this, &TableGrid::cellResized),
                            connect(item, &QQuickItem::implicitHeightChanged, this, &TableGrid::cellResized)};
        m_cells.insert(item, cell);
        m_stale << item; // placed once made: its row and column are set by then
        polish();
    } else if (change == ItemChildRemovedChange) {
        if (const auto it = m_cells.constFind(item); it != m_cells.cend()) {
            for (const auto &c : it->connections)
                disconnect(c);
            unplace(item, *it);
            m_cells.erase(it);
            m_stale.removeOne(item);
            polish();
        }
    }
    QQuickItem::itemChange(change, value);
}

void TableGrid::cellResized()
{
    auto *item = qobject_cast<QQuickItem *>(sender());
    const auto it = m_cells.find(item);
    if (it == m_cells.end() || it->stale)
        return;
    it->stale = true;
    m_stale << item;
    polish();
}

// The cells made with the table are placed at once, not in the next polish: the table's
// height is then known when the message around it places its blocks.
void TableGrid::componentComplete()
{
    QQuickItem::componentComplete();
    layout();
}

void TableGrid::updatePolish()
{
    layout();
    cullRows();
}

bool TableGrid::place(QQuickItem *item, Cell &cell)
{
    bool rowOk = false;
    bool columnOk = false;
    const int r = item->property("row").toInt(&rowOk);
    const int c = item->property("column").toInt(&columnOk);
    if (!rowOk || !columnOk || r < 0 || c < 0)
        return false;
    cell.row = r;
    cell.column = c;
    if (size_t(c) >= m_columns.size())
        m_columns.resize(c + 1);
    if (size_t(r) >= m_rows.size())
        m_rows.resize(r + 1);
    Row &row = m_rows[r];
    if (size_t(c) >= row.items.size())
        row.items.resize(c + 1);
    if (QQuickItem *was = std::exchange(row.items[c], item)) {
        // The one there was taken from the model and waits for its deletion.
        if (const auto it = m_cells.find(was); it != m_cells.end())
            it->row = kReplaced;
    } else {
        ++row.cells;
        ++m_columns[c].cells;
    }
    m_firstMovedColumn = std::min(m_firstMovedColumn, c);
    m_firstMovedRow = std::min(m_firstMovedRow, r);
    if (!rowShown(r)) // hidden as its row is (see cullRows())
        item->setVisible(false);
    return true;
}

void TableGrid::unplace(QQuickItem *item, const Cell &cell)
{
    if (cell.row < 0 || size_t(cell.row) >= m_rows.size())
        return;
    Row &row = m_rows[cell.row];
    if (size_t(cell.column) >= row.items.size() || row.items[cell.column] != item)
        return;
    row.items[cell.column] = nullptr;
    --row.cells;
    --m_columns[cell.column].cells;
    if (!row.remeasure) {
        row.remeasure = true;
        m_remeasureRows.push_back(cell.row);
    }
    Line &column = m_columns[cell.column];
    if (!column.remeasure) {
        column.remeasure = true;
        m_remeasureColumns.push_back(cell.column);
    }
}

namespace {

// A cell of `line` measures `now` across it, `was` before: the line grows with it, or is to be
// measured again when the cell was its largest and shrank.
template <typename L>
void resizeIn(L &line, int index, qreal now, qreal was, std::vector<int> &remeasure, int &firstMoved)
{
    if (now > line.size) {
        line.size = now;
        firstMoved = std::min(firstMoved, index);
    } else if (now < was && was >= line.size && !line.remeasure) {
        line.remeasure = true;
        remeasure.push_back(index);
    }
}

// A line measured again is as large as its largest cell.
template <typename L>
void settle(L &line, int index, qreal largest, int &firstMoved)
{
    line.remeasure = false;
    if (largest != line.size) {
        line.size = largest;
        firstMoved = std::min(firstMoved, index);
    }
}

} // namespace

void TableGrid::measure(QQuickItem *item, Cell &cell)
{
    const qreal width = item->implicitWidth();
    const qreal height = item->implicitHeight();
    resizeIn(m_columns[cell.column], cell.column, width, cell.width, m_remeasureColumns, m_firstMovedColumn);
    resizeIn(m_rows[cell.row], cell.row, height, cell.height, m_remeasureRows, m_firstMovedRow);
    cell.width = width;
    cell.height = height;
}

void TableGrid::remeasureColumn(int c)
{
    if (size_t(c) >= m_columns.size())
        return;
    qreal widest = 0;
    for (const Row &row : m_rows)
        if (size_t(c) < row.items.size() && row.items[c])
            widest = std::max(widest, m_cells.value(row.items[c]).width);
    settle(m_columns[c], c, widest, m_firstMovedColumn);
}

void TableGrid::remeasureRow(int r)
{
    if (size_t(r) >= m_rows.size())
        return;
    qreal highest = 0;
    for (QQuickItem *item : m_rows[r].items)
        if (item)
            highest = std::max(highest, m_cells.value(item).height);
    settle(m_rows[r], r, highest, m_firstMovedRow);
}

void TableGrid::layout()
{
    QList<QQuickItem *> placed;
    for (QQuickItem *item : std::exchange(m_stale, {})) {
        const auto it = m_cells.find(item);
        if (it == m_cells.end() || it->row == kReplaced)
            continue;
        it->stale = false;
        if (it->row == kUnplaced) {
            if (!place(item, *it))
                continue;
            placed << item;
        }
        measure(item, *it);
    }
    for (int c : std::exchange(m_remeasureColumns, {}))
        remeasureColumn(c);
    for (int r : std::exchange(m_remeasureRows, {}))
        remeasureRow(r);
    while (!m_columns.empty() && m_columns.back().cells == 0)
        m_columns.pop_back();
    while (!m_rows.empty() && m_rows.back().cells == 0)
        m_rows.pop_back();
    setLines();
    for (QQuickItem *item : std::as_const(placed)) {
        const Cell &cell = m_cells.value(item);
        if (cell.row < 0)
            continue;
        const Line &column = m_columns[cell.column];
        const Line &row = m_rows[cell.row];
        item->setX(column.at);
        item->setY(row.at);
        item->setSize({column.size, row.size});
    }
    const qreal width = m_columns.empty() ? 0 : m_columns.back().at + m_columns.back().size;
    const qreal height = m_rows.empty() ? 0 : m_rows.back().at + m_rows.back().size;
    setImplicitSize(width, height);
}

namespace {

// Line `index` of `lines` starts after the one before it: whether it now starts elsewhere or
// has another size than its cells were given.
template <typename L>
bool moveOn(std::vector<L> &lines, size_t index)
{
    L &line = lines[index];
    line.at = index > 0 ? lines[index - 1].at + lines[index - 1].size : 0;
    if (line.at == line.givenAt && line.size == line.givenSize)
        return false;
    line.givenAt = line.at;
    line.givenSize = line.size;
    return true;
}

} // namespace

// The columns and rows from the first that moved on start after the one before; the cells of
// one that starts elsewhere or changed its size are given the new place.
void TableGrid::setLines()
{
    for (size_t c = std::max(m_firstMovedColumn, 0); c < m_columns.size(); ++c) {
        if (!moveOn(m_columns, c))
            continue;
        for (const Row &row : m_rows) {
            if (c < row.items.size() && row.items[c]) {
                row.items[c]->setX(m_columns[c].at);
                row.items[c]->setWidth(m_columns[c].size);
            }
        }
    }
    m_firstMovedColumn = INT_MAX;
    for (size_t r = std::max(m_firstMovedRow, 0); r < m_rows.size(); ++r) {
        if (!moveOn(m_rows, r))
            continue;
        for (QQuickItem *item : m_rows[r].items) {
            if (item) {
                item->setY(m_rows[r].at);
                item->setHeight(m_rows[r].size);
            }
        }
    }
    m_firstMovedRow = INT_MAX;
}

void TableGrid::setRowHidden(int r, bool hidden)
{
    for (QQuickItem *item : m_rows[r].items)
        if (item)
            item->setVisible(!hidden);
}

// Only the rows whose state changes are touched: a scrolled frame shows a few and hides a few.
void TableGrid::cullRows()
{
    m_near.find();
    int first = 0;
    int last = INT_MAX;
    if (!m_showAll && m_near.hidesFarParts(implicitHeight())) {
        const QRectF near = m_near.near();
        first = int(std::partition_point(m_rows.begin(), m_rows.end(),
                                         [&](const Row &row) { return row.at + row.size < near.top(); }) -
                    m_rows.begin());
        last = int(std::partition_point(m_rows.begin(), m_rows.end(),
                                        [&](const Row &row) { return row.at <= near.bottom(); }) -
                   m_rows.begin()) -
               1;
    }
    const int count = int(m_rows.size());
    if (first != m_shownFirst || last != m_shownLast) {
        for (int r = std::max(m_shownFirst, 0), end = std::min(m_shownLast, count - 1); r <= end; ++r)
            if (r < first || r > last)
                setRowHidden(r, true);
        for (int r = std::max(first, 0), end = std::min(last, count - 1); r <= end; ++r)
            if (!rowShown(r))
                setRowHidden(r, false);
        m_shownFirst = first;
        m_shownLast = last;
    }
    const int hidden = count - std::max(0, std::min(last, count - 1) - std::max(first, 0) + 1);
    if (hidden != m_hiddenRows) {
        m_hiddenRows = hidden;
        Q_EMIT hiddenRowsChanged();
    }
}

} // namespace tolven
