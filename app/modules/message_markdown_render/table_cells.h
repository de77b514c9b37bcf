#pragma once
// The cells of a Markdown table as a list, row by row (`columns` to a row, a missing cell
// empty). While a table streams in, a new cells value changes only what differs: a cell
// whose text changed is one data change, new rows are an insertion. The view's cells keep
// their items and layout; only a change of the column count rebuilds them.

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class TableCells : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // A list of rows, each a list of cell texts (the block model's "cells").
    Q_PROPERTY(QVariantList cells READ cells WRITE setCells NOTIFY cellsChanged)
    // One per column: "left", "center", "right" or "".
    Q_PROPERTY(QStringList alignments READ alignments WRITE setAlignments NOTIFY alignmentsChanged)
    Q_PROPERTY(int columns READ columns NOTIFY alignmentsChanged)
public:
    enum Role { RowRole = Qt::UserRole + 1, ColumnRole, TextRole, AlignRole };

    explicit TableCells(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    QVariantList cells() const { return m_cells; }
    void setCells(const QVariantList &cells);
    QStringList alignments() const { return m_alignments; }
    void setAlignments(const QStringList &alignments);
    int columns() const { return int(m_alignments.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void cellsChanged();
    void alignmentsChanged();

private:
    struct Cell
    {
        int row = 0;
        int column = 0;
        QString text;
        QString align;
        bool operator==(const Cell &) const = default;
    };
    QList<Cell> layOut() const;
    void update();

    QVariantList m_cells;
    QStringList m_alignments;
    QList<Cell> m_items;
};

} // namespace tolven
