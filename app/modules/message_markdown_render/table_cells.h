#pragma once
// The cells of a Markdown table as a list, row by row (`columns` to a row, a missing cell
// empty). While a table streams in, a new cells value changes only what differs: a cell
// whose text changed is one data change, new rows are an insertion. The view's cells keep
// their items and layout; only a change of the column count rebuilds them.
// The cells come from a block model's row (`source`, `sourceRow`), read there directly so a
// long table's rows never pass through QML, or are set as `cells` and `alignments`.

#include "followed_block.h"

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
    // A MarkdownBlockModel and the row of its table block.
    Q_PROPERTY(QObject *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int sourceRow READ sourceRow WRITE setSourceRow NOTIFY sourceChanged)
public:
    enum Role { RowRole = Qt::UserRole + 1, ColumnRole, TextRole, AlignRole };

    explicit TableCells(QObject *parent = nullptr);

    QVariantList cells() const;
    void setCells(const QVariantList &cells);
    QStringList alignments() const { return m_alignments; }
    void setAlignments(const QStringList &alignments);
    int columns() const { return int(m_alignments.size()); }
    QObject *source() const { return m_source.model(); }
    void setSource(QObject *source);
    int sourceRow() const { return m_source.row(); }
    void setSourceRow(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void cellsChanged();
    void alignmentsChanged();
    void sourceChanged();

private:
    void setRows(const QList<QStringList> &rows);
    void setColumns(const QStringList &alignments);
    void readSource();
    int count() const { return int(m_rows.size()) * columns(); }

    QList<QStringList> m_rows;
    QStringList m_alignments;
    int m_count = 0; // cells shown
    messageview::FollowedBlock m_source;
};

} // namespace tolven
