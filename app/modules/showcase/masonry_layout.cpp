/*
 * Works out the gallery's tile rectangles in two layers. MasonryPlacer keeps, for each column,
 * where its next tile would start, and puts each new tile at the top of the shortest column; it
 * can be restarted from tiles it placed, so only the later tiles are placed again. MasonryModel
 * wraps a source list model, keeps one picture size and one tile per source row, and re-places
 * from the first row a change touches: an insertion, a removal, a new width or a picture size
 * learnt after loading. Views read the tiles as extra roles and hear through dataChanged only of
 * rows that moved.
 */
#include "masonry_layout.h"

#include <algorithm>
#include <cmath>

namespace tolven {

// ---------------------------------------------------------------- MasonryPlacer

int MasonryPlacer::columnsFor(qreal width)
{
    // At 1000 px: floor(984 / 205) = 4 columns. Anything under 221 px, including zero, negative or
    // NaN widths, gives one column.
    const qreal n = std::floor((width - kGap) / kColumnStep);
    return n >= 1 && std::isfinite(n) ? int(n) : 1;
}

MasonryPlacer::MasonryPlacer(qreal width) : m_width(std::isfinite(width) ? qMax<qreal>(0, width) : 0)
{
    const int n = columnsFor(m_width);
    // There is a gap left of every column and one right of the last: at 1000 px, (1000 − 16 × 5) /
    // 4 = 230 px per column. Every column starts at the top margin.
    m_columnWidth = qMax<qreal>(0, (m_width - kGap * (n + 1)) / n);
    m_ends.fill(kGap, n);
}

qreal MasonryPlacer::tileHeight(QSizeF picture) const
{
    // Zero, negative, infinite or NaN sides all count as unknown and give a square.
    if (!(picture.width() > 0) || !(picture.height() > 0) || !std::isfinite(picture.width()) ||
        !std::isfinite(picture.height()))
        return m_columnWidth;
    // A 400×300 picture in a 230 px column is 230 × 300 / 400 = 172.5 px high.
    return m_columnWidth * picture.height() / picture.width();
}

QRectF MasonryPlacer::place(QSizeF picture)
{
    // The first of the columns that end nearest the top, so ties fill from the left.
    const auto shortest = std::min_element(m_ends.begin(), m_ends.end());
    const int column = int(shortest - m_ends.begin());
    // At 1000 px, column 2 starts at x = 16 + 2 × 246 = 508.
    const QRectF tile(kGap + column * (m_columnWidth + kGap), *shortest, m_columnWidth, tileHeight(picture));
    *shortest = tile.bottom() + kGap;
    m_empty = false;
    return tile;
}

qreal MasonryPlacer::contentHeight() const
{
    // m_empty tells a fresh placer, whose ends all sit at the top margin, from one holding tiles;
    // the largest end already includes the gap below the last tile.
    return m_empty ? 0 : *std::max_element(m_ends.begin(), m_ends.end());
}

void MasonryPlacer::restart(const QList<QRectF> &placed)
{
    m_ends.fill(kGap);
    for (const QRectF &tile : placed) {
        // The column comes back from x: (508 − 16) / 246 = 2. Rounding absorbs floating error, and
        // a column outside the placer's range is ignored.
        const int column = int(std::lround((tile.x() - kGap) / (m_columnWidth + kGap)));
        if (column >= 0 && column < m_ends.size())
            m_ends[column] = qMax(m_ends.at(column), tile.bottom() + kGap);
    }
    m_empty = placed.isEmpty();
}

QList<QRectF> placeMasonry(qreal width, const QList<QSizeF> &pictures)
{
    MasonryPlacer placer(width);
    QList<QRectF> tiles;
    tiles.reserve(pictures.size());
    for (const QSizeF &picture : pictures)
        tiles.append(placer.place(picture));
    return tiles;
}

// ---------------------------------------------------------------- MasonryModel

MasonryModel::MasonryModel(QObject *parent) : QIdentityProxyModel(parent) {}

void MasonryModel::setSourceModel(QAbstractItemModel *source)
{
    // A new source replaces the old one, so the old source's handlers must stop placing rows here.
    for (const auto &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    // Connected before the base class forwards the source's signals, so a view that reads
    // the new rows finds them placed.
    if (source) {
        m_sourceConnections << connect(source, &QAbstractItemModel::rowsInserted, this,
                                       [this](const QModelIndex &parent, int first, int last) {
                                           if (parent.isValid())
                                               return;
                                           const int count = last - first + 1;
                                           m_pictures.insert(first, count, QSizeF());
                                           placeFrom(first);
                                       });
        m_sourceConnections << connect(
            source, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (parent.isValid())
                    return;
                // The count is clamped to the sizes held; placeFrom then resizes the sizes to the
                // source's row count in any case.
                if (first < m_pictures.size())
                    m_pictures.remove(first, qMin<qsizetype>(last - first + 1, m_pictures.size() - first));
                placeFrom(first);
            });
        // Views read every row again after these, so the tiles are simply placed anew.
        m_sourceConnections << connect(source, &QAbstractItemModel::modelReset, this,
                                       [this, source] { placeAll(source->rowCount()); });
        m_sourceConnections << connect(source, &QAbstractItemModel::layoutChanged, this,
                                       [this, source] { placeAll(source->rowCount()); });
    }
    // Placed before the base class takes the source, so views that read rows on the reset find
    // tiles already there.
    placeAll(source ? source->rowCount() : 0);
    QIdentityProxyModel::setSourceModel(source);
}

void MasonryModel::placeAll(int rows)
{
    const qreal oldHeight = m_placer.contentHeight();
    m_pictures.fill(QSizeF(), rows);
    m_tiles.clear();
    m_placer.restart(m_tiles);
    for (int row = 0; row < rows; ++row)
        m_tiles.append(m_placer.place(QSizeF()));
    // 1 is added to both sides because qFuzzyCompare cannot compare against zero; without it, 0
    // against 0 would count as a change.
    if (!qFuzzyCompare(1 + oldHeight, 1 + m_placer.contentHeight()))
        Q_EMIT contentHeightChanged();
}

QVariant MasonryModel::data(const QModelIndex &index, int role) const
{
    switch (role) {
    case TileXRole:
        return tile(index.row()).x();
    case TileYRole:
        return tile(index.row()).y();
    case TileWidthRole:
        return tile(index.row()).width();
    case TileHeightRole:
        return tile(index.row()).height();
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QHash<int, QByteArray> MasonryModel::roleNames() const
{
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    names.insert(TileXRole, "tileX");
    names.insert(TileYRole, "tileY");
    names.insert(TileWidthRole, "tileWidth");
    names.insert(TileHeightRole, "tileHeight");
    return names;
}

void MasonryModel::setWidth(qreal width)
{
    if (qFuzzyCompare(1 + width, 1 + m_placer.width()))
        return;
    // A new placer forgets no picture sizes, but every tile is placed again from an empty placer,
    // because placeFrom(0) restarts from no tiles.
    m_placer = MasonryPlacer(width);
    placeFrom(0);
    Q_EMIT geometryChanged();
}

void MasonryModel::setPictureSize(int row, qreal w, qreal h)
{
    if (row < 0 || row >= m_pictures.size())
        return;
    const QSizeF size(w, h);
    const QSizeF old = m_pictures.at(row);
    // Only a change in tile height moves anything. A 400×400 picture that was unknown still gives
    // a square, so its size is stored and nothing is placed again.
    if (qFuzzyCompare(m_placer.tileHeight(size), m_placer.tileHeight(old))) {
        m_pictures[row] = size;
        return;
    }
    m_pictures[row] = size;
    placeFrom(row);
}

void MasonryModel::placeFrom(int first)
{
    const qreal oldHeight = m_placer.contentHeight();
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    m_pictures.resize(rows);
    first = qBound(0, first, rows);
    // Appending goes on from where the placer stands; anything else starts again after the
    // tiles that stay.
    QList<QRectF> before;
    // When first is at or past the old tiles, as on an append, the placer carries on from where it
    // stands and no earlier tile is placed again.
    if (first < m_tiles.size()) {
        before = m_tiles.mid(first);
        m_tiles.resize(first);
        m_placer.restart(m_tiles);
    }
    for (int row = first; row < rows; ++row)
        m_tiles.append(m_placer.place(m_pictures.at(row)));

    // Rows that are new to views get their tiles with their insertion; tell only of moves.
    const int known = int(qMin<qsizetype>(before.size(), rows - first));
    int from = -1;
    // Each run of consecutive moved rows gets one dataChanged, and the extra pass at i == known
    // closes a run that reaches the end: flags F,T,T,F,T give first+1..first+2, then first+4.
    for (int i = 0; i <= known; ++i) {
        const bool moved = i < known && before.at(i) != m_tiles.at(first + i);
        if (moved && from < 0)
            from = i;
        if (!moved && from >= 0) {
            Q_EMIT dataChanged(index(first + from, 0), index(first + i - 1, 0),
                               {TileXRole, TileYRole, TileWidthRole, TileHeightRole});
            from = -1;
        }
    }
    if (!qFuzzyCompare(1 + oldHeight, 1 + m_placer.contentHeight()))
        Q_EMIT contentHeightChanged();
}

} // namespace tolven
