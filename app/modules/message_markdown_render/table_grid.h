#pragma once
// The cells of a table, placed by row and column: every cell of a column as wide as the
// column's widest, every cell of a row as high as the row's highest, the cells edge to edge so
// their borders line up. Its children with "row" and "column" properties are the cells (a
// Repeater's items); a cell's size is its implicit size as it reports it.
//
// A change costs what it moves: a new or changed cell is measured against its column and its
// row, a wider or narrower column moves the cells right of it, a taller or lower row the rows
// below it. A streamed table, which grows at its last row, moves none of the cells above.
// (Qt's Grid walks every cell on every change.)
//
// A long table keeps its far rows out of the scene graph, as a message's blocks are
// (BlockColumn): when the table is taller than two screens of the list it lies in, the rows
// more than a screen away from the list's visible part are hidden; a hidden row keeps its place.

#include "near_screen.h"

#include <QHash>
#include <QList>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <climits>
#include <vector>

namespace tolven {

class TableGrid : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // Every row drawn, e.g. while a cell holds a selection (a hidden text loses its focus and
    // with it the selection).
    Q_PROPERTY(bool showAll READ showAll WRITE setShowAll NOTIFY showAllChanged)
    // Rows hidden at the moment.
    Q_PROPERTY(int hiddenRows READ hiddenRows NOTIFY hiddenRowsChanged)
public:
    explicit TableGrid(QQuickItem *parent = nullptr);
    // Its slots are not called once it is gone: the item's own teardown (taking its children
    // away) emits signals it listens to.
    ~TableGrid() override;

    bool showAll() const { return m_showAll; }
    void setShowAll(bool on);
    int hiddenRows() const { return m_hiddenRows; }

Q_SIGNALS:
    void showAllChanged();
    void hiddenRowsChanged();

private Q_SLOTS:
    void cellResized();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;

private:
    struct Cell
    {
        QList<QMetaObject::Connection> connections;
        int row = kUnplaced;
        int column = -1;
        qreal width = 0; // its implicit size as last read
        qreal height = 0;
        bool stale = true; // to be measured (and placed) again
    };
    static constexpr int kUnplaced = -1;
    static constexpr int kReplaced = -2; // another cell took its place while it waits to go
    // A column (its width) or a row (its height).
    struct Line
    {
        qreal size = 0;
        qreal at = 0;
        // What its cells were last given.
        qreal givenSize = qQNaN();
        qreal givenAt = qQNaN();
        int cells = 0;
        bool remeasure = false; // its largest cell got smaller or went
    };
    struct Row : Line
    {
        std::vector<QQuickItem *> items; // by column, null where there is none
    };

    void layout();
    bool place(QQuickItem *item, Cell &cell);
    void unplace(QQuickItem *item, const Cell &cell);
    void measure(QQuickItem *item, Cell &cell);
    void remeasureColumn(int column);
    void remeasureRow(int row);
    void setLines();
    void cullRows();
    void setRowHidden(int row, bool hidden);
    bool rowShown(int row) const { return row >= m_shownFirst && row <= m_shownLast; }

    bool m_showAll = false;
    int m_hiddenRows = 0;
    // The rows in this range are shown, the others hidden.
    int m_shownFirst = 0;
    int m_shownLast = INT_MAX;
    QHash<QQuickItem *, Cell> m_cells;
    QList<QQuickItem *> m_stale;
    std::vector<Line> m_columns;
    std::vector<Row> m_rows;
    std::vector<int> m_remeasureColumns;
    std::vector<int> m_remeasureRows;
    // From there on, the columns (rows) may start elsewhere or have another size.
    int m_firstMovedColumn = INT_MAX;
    int m_firstMovedRow = INT_MAX;
    messageview::NearScreen m_near;
};

} // namespace tolven
