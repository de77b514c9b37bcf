#pragma once
// The gallery's masonry: columns of equal width, each tile as high as its picture at that
// width and put into the column whose end is nearest the top; 16 px between columns and
// tiles and around the grid.

#include <QIdentityProxyModel>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace tolven {

class MasonryPlacer
{
public:
    static constexpr qreal kGap = 16;
    static constexpr qreal kColumnStep = 205;

    // floor((width - 16) / 205), at least one.
    static int columnsFor(qreal width);

    explicit MasonryPlacer(qreal width = 0);

    qreal width() const { return m_width; }
    int columns() const { return int(m_ends.size()); }
    qreal columnWidth() const { return m_columnWidth; }
    // The tile of a picture of that size at the column width; a size not known yet gives a
    // square.
    qreal tileHeight(QSizeF picture) const;

    // Places the next tile; earlier tiles stay where they are.
    QRectF place(QSizeF picture);
    // Where the tiles so far end, the bottom margin included; 0 without tiles.
    qreal contentHeight() const;
    // Starts again after the given tiles, which this placer (same width) placed.
    void restart(const QList<QRectF> &placed);

private:
    qreal m_width = 0;
    qreal m_columnWidth = 0;
    QList<qreal> m_ends; // per column: where its next tile goes
    bool m_empty = true;
};

// Places all pictures at once (QML-free callers, tests).
QList<QRectF> placeMasonry(qreal width, const QList<QSizeF> &pictures);

// The rows of a list model with their tiles: every role of the source plus "tileX",
// "tileY", "tileWidth", "tileHeight". Rows appended to the source are placed after the
// others without moving them; a picture size learnt later moves only its row and the ones
// after it.
class MasonryModel : public QIdentityProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY geometryChanged)
    Q_PROPERTY(int columns READ columns NOTIFY geometryChanged)
    Q_PROPERTY(qreal columnWidth READ columnWidth NOTIFY geometryChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentHeightChanged)
public:
    enum Role {
        TileXRole = Qt::UserRole + 1000,
        TileYRole,
        TileWidthRole,
        TileHeightRole,
    };
    Q_ENUM(Role)

    explicit MasonryModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    qreal width() const { return m_placer.width(); }
    void setWidth(qreal width);
    int columns() const { return m_placer.columns(); }
    qreal columnWidth() const { return m_placer.columnWidth(); }
    qreal contentHeight() const { return m_placer.contentHeight(); }
    QRectF tile(int row) const { return row >= 0 && row < m_tiles.size() ? m_tiles.at(row) : QRectF(); }

    // The picture of that row turned out to be w × h (its loaded size).
    Q_INVOKABLE void setPictureSize(int row, qreal w, qreal h);

Q_SIGNALS:
    void geometryChanged();
    void contentHeightChanged();

private:
    // Places rows from `first` to the end of the source again; tells views of moved tiles.
    void placeFrom(int first);
    // Places `rows` rows of pictures not known yet, telling no view (resets).
    void placeAll(int rows);

    MasonryPlacer m_placer;
    QList<QSizeF> m_pictures;
    QList<QRectF> m_tiles;
    QList<QMetaObject::Connection> m_sourceConnections;
};

} // namespace tolven
