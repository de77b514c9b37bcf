// The gallery's masonry: how many columns a width gives, where each tile goes, and that
// the model over a showcase list places appended rows without moving the others.

#include "masonry_layout.h"
#include "showcase_controller.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tolven;

Q_DECLARE_METATYPE(QList<QSizeF>)
Q_DECLARE_METATYPE(QList<QRectF>)

namespace {

QList<Showcase> items(int n, int from = 0)
{
    QList<Showcase> out;
    for (int i = from; i < from + n; ++i) {
        Showcase s;
        s.id = QStringLiteral("s%1").arg(i);
        s.url = QStringLiteral("http://h/%1.png").arg(i);
        s.type = QStringLiteral("Hot");
        out << s;
    }
    return out;
}

QList<QRectF> tiles(const MasonryModel &m)
{
    QList<QRectF> out;
    for (int row = 0; row < m.rowCount(); ++row) {
        const QModelIndex i = m.index(row, 0);
        out << QRectF(i.data(MasonryModel::TileXRole).toReal(), i.data(MasonryModel::TileYRole).toReal(),
                      i.data(MasonryModel::TileWidthRole).toReal(),
                      i.data(MasonryModel::TileHeightRole).toReal());
    }
    return out;
}

// The rows a dataChanged spy saw, first to last.
QList<QPair<int, int>> ranges(const QSignalSpy &spy)
{
    QList<QPair<int, int>> out;
    for (const auto &args : spy)
        out << qMakePair(args.at(0).toModelIndex().row(), args.at(1).toModelIndex().row());
    return out;
}

} // namespace

class MasonryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("columnWidth");
        QTest::newRow("1200: 5.78 gives 5") << 1200.0 << 5 << 220.8;
        QTest::newRow("1000") << 1000.0 << 4 << 230.0;
        QTest::newRow("426: exactly 2") << 426.0 << 2 << 189.0;
        QTest::newRow("221: exactly 1") << 221.0 << 1 << 189.0;
        QTest::newRow("200: none by the rule, one all the same") << 200.0 << 1 << 168.0;
        QTest::newRow("narrower than the margins") << 20.0 << 1 << 0.0;
        QTest::newRow("no width yet") << 0.0 << 1 << 0.0;
        QTest::newRow("negative") << -50.0 << 1 << 0.0;
    }

    void columns()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QFETCH(qreal, columnWidth);
        const MasonryPlacer placer(width);
        QCOMPARE(placer.columns(), columns);
        QCOMPARE(placer.columnWidth(), columnWidth);
        QCOMPARE(placer.contentHeight(), 0.0);
    }

    // Width 466: two columns of 209 px at x 16 and 241.
    void placement_data()
    {
        QTest::addColumn<QList<QSizeF>>("pictures");
        QTest::addColumn<QList<QRectF>>("expected");
        QTest::addColumn<qreal>("contentHeight");
        QTest::newRow("square, wide, unknown, wide, tall")
            << QList<QSizeF>{{512, 512}, {418, 209}, {0, 0}, {100, 50}, {209, 418}}
            << QList<QRectF>{{16, 16, 209, 209},     // first column
                             {241, 16, 209, 104.5},  // the second ends nearer the top
                             {241, 136.5, 209, 209}, // still the second (136.5 < 241); unknown: square
                             {16, 241, 209, 104.5},  // the first (241 < 361.5)
                             {16, 361.5, 209, 418}}  // a tie goes left
            << 795.5;
        QTest::newRow("one tile") << QList<QSizeF>{{300, 150}} << QList<QRectF>{{16, 16, 209, 104.5}}
                                  << 136.5;
        QTest::newRow("nothing") << QList<QSizeF>{} << QList<QRectF>{} << 0.0;
    }

    void placement()
    {
        QFETCH(QList<QSizeF>, pictures);
        QFETCH(QList<QRectF>, expected);
        QFETCH(qreal, contentHeight);
        QCOMPARE(placeMasonry(466, pictures), expected);

        // One at a time, and starting again after the first tiles, give the same places.
        MasonryPlacer placer(466);
        QList<QRectF> placed;
        for (int i = 0; i < pictures.size(); ++i) {
            if (i == 2)
                placer.restart(placed);
            placed << placer.place(pictures.at(i));
        }
        QCOMPARE(placed, expected);
        QCOMPARE(placer.contentHeight(), contentHeight);
    }

    // Whatever the width and pictures: inside the margins, no overlaps, 16 px between tiles
    // of a column.
    void noOverlapsOrHoles_data()
    {
        QTest::addColumn<qreal>("width");
        for (qreal w : {200.0, 700.0, 1200.0, 1920.0})
            QTest::newRow(qPrintable(QString::number(w))) << w;
    }

    void noOverlapsOrHoles()
    {
        QFETCH(qreal, width);
        QList<QSizeF> pictures;
        for (int i = 0; i < 45; ++i)
            pictures << QSizeF(256, 96 + (i * 37) % 200);
        const QList<QRectF> placed = placeMasonry(width, pictures);
        const int columns = MasonryPlacer::columnsFor(width);
        QHash<int, qreal> ends; // x -> bottom of the last tile there
        for (int i = 0; i < placed.size(); ++i) {
            const QRectF &t = placed.at(i);
            QVERIFY(t.left() >= 16 && t.right() <= width - 16 + 1e-9);
            QCOMPARE(t.height(), t.width() * pictures.at(i).height() / pictures.at(i).width());
            for (int j = 0; j < i; ++j)
                QVERIFY2(!t.intersects(placed.at(j)),
                         qPrintable(QStringLiteral("%1 overlaps %2").arg(i).arg(j)));
            const int x = qRound(t.x());
            QCOMPARE(t.y(), ends.contains(x) ? ends.value(x) + 16 : 16.0);
            ends.insert(x, t.bottom());
        }
        QCOMPARE(ends.size(), columns);
    }

    void modelOverAShowcaseList()
    {
        ShowcaseListModel list(QStringLiteral("Hot"));
        MasonryModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy height(&m, &MasonryModel::contentHeightChanged);
        m.setSourceModel(&list);
        m.setWidth(466);
        QVERIFY(m.roleNames().values().contains("tileY"));
        QVERIFY(m.roleNames().values().contains("isFav"));

        list.append(items(3));
        QCOMPARE(tiles(m), (QList<QRectF>{{16, 16, 209, 209}, {241, 16, 209, 209}, {16, 241, 209, 209}}));
        QCOMPARE(m.contentHeight(), 466.0);
        QCOMPARE(height.count(), 1);

        // A picture's size becomes known: its row and the rows after it move, not the ones before.
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        m.setPictureSize(1, 418, 209);
        QCOMPARE(ranges(changed), (QList<QPair<int, int>>{{1, 2}}));
        QCOMPARE(tiles(m),
                 (QList<QRectF>{{16, 16, 209, 209}, {241, 16, 209, 104.5}, {241, 136.5, 209, 209}}));
        changed.clear();
        m.setPictureSize(1, 836, 418); // the same shape: nothing moves
        QCOMPARE(changed.count(), 0);

        // A further page: placed after the others, which stay.
        const QList<QRectF> before = tiles(m);
        list.append(items(2, 3));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(tiles(m).mid(0, 3), before);
        QCOMPARE(tiles(m).mid(3), (QList<QRectF>{{16, 241, 209, 209}, {241, 361.5, 209, 209}}));

        // The source's own changes pass through.
        list.setFav(4, true);
        QCOMPARE(ranges(changed), (QList<QPair<int, int>>{{4, 4}}));
        QCOMPARE(m.index(4, 0).data(ShowcaseListModel::IsFavRole).toBool(), true);

        // A new width places everything again.
        changed.clear();
        m.setWidth(1200);
        QCOMPARE(m.columns(), 5);
        QCOMPARE(ranges(changed), (QList<QPair<int, int>>{{0, 4}}));
        QCOMPARE(tiles(m).at(4), QRectF(16 + 4 * 236.8, 16, 220.8, 220.8));
    }
};

QTEST_GUILESS_MAIN(MasonryTest)
#include "test_masonry.moc"
