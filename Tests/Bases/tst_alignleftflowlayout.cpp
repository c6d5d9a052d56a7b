/*
 * Checks a layout that fills rows from the left, using static functions that take item sizes and
 * parameters and return frames. A row breaks when the next item, with the minimum spacing before
 * it, no longer fits the width. Items within a row are then set 15 apart and centred on its
 * tallest one. The expected frames are exact, so a change to the wrapping or the packing shows up
 * as a moved rectangle.
 */
#include "Bases/AlignLeftFlowLayout.h"

#include <QTest>

using Frames = QList<QRectF>;

// The option grids' layout, as a function of sizes and container width.
class TestAlignLeftFlowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frames_data()
    {
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("spacing"); // minimum spacings; the packing gap stays 15
        QTest::addColumn<Frames>("expected");

        QTest::newRow("empty") << QList<QSizeF>{} << 361.0 << 15.0 << Frames{};
        QTest::newRow("one row, packed from the left")
            << QList<QSizeF>{{100, 40}, {80, 40}, {60, 40}} << 361.0 << 15.0
            << Frames{{0, 0, 100, 40}, {115, 0, 80, 40}, {210, 0, 60, 40}};
        // 173 + 15 + 173 = 361, so a row that ends exactly at the container's edge still fits.
        QTest::newRow("exactly full") << QList<QSizeF>{{173, 40}, {173, 40}} << 361.0 << 15.0
                                      << Frames{{0, 0, 173, 40}, {188, 0, 173, 40}};
        // One point more makes 362. The second row starts at 40 + 15 = 55.
        QTest::newRow("one point too wide wraps") << QList<QSizeF>{{173, 40}, {174, 40}} << 361.0 << 15.0
                                                  << Frames{{0, 0, 173, 40}, {0, 55, 174, 40}};
        QTest::newRow("wraps to a second row")
            << QList<QSizeF>{{150, 40}, {150, 40}, {150, 40}, {30, 40}} << 361.0 << 15.0
            << Frames{{0, 0, 150, 40}, {165, 0, 150, 40}, {0, 55, 150, 40}, {165, 55, 30, 40}};
        // An item of 400 is neither cut nor shrunk to 361, and it leaves no room for a neighbour
        // on either side of it.
        QTest::newRow("wider than the container: a row of its own")
            << QList<QSizeF>{{50, 40}, {400, 40}, {50, 40}} << 361.0 << 15.0
            << Frames{{0, 0, 50, 40}, {0, 55, 400, 40}, {0, 110, 50, 40}};
        // The minimum spacings scale with k (18 at k = 1.2) and decide the
        // rows; the packing gap stays 15 fixed points.
        QTest::newRow("k 1.0: two share a row") << QList<QSizeF>{{200, 48}, {200, 48}} << 415.0 << 15.0
                                                << Frames{{0, 0, 200, 48}, {215, 0, 200, 48}};
        // 200 + 18 + 200 = 418 exceeds 415, while 15 gave exactly 415. The line spacing grows too:
        // 48 + 18 = 66.
        QTest::newRow("k 1.2: the same two wrap") << QList<QSizeF>{{200, 48}, {200, 48}} << 415.0 << 18.0
                                                  << Frames{{0, 0, 200, 48}, {0, 66, 200, 48}};
        // The row is 60 tall, so the item of 40 starts at (60 - 40) / 2 = 10.
        QTest::newRow("taller item: the row's others centred in it")
            << QList<QSizeF>{{50, 40}, {50, 60}} << 361.0 << 15.0 << Frames{{0, 10, 50, 40}, {65, 0, 50, 60}};
    }

    void frames()
    {
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(qreal, width);
        QFETCH(qreal, spacing);
        QFETCH(Frames, expected);
        AlignLeftFlowLayout::Parameters parameters;
        parameters.containerWidth = width;
        parameters.minimumInteritemSpacing = spacing;
        // One column feeds both spacings, so a row of the table changes wrapping and line distance
        // together.
        parameters.minimumLineSpacing = spacing;
        QCOMPARE(AlignLeftFlowLayout::frames(sizes, parameters), expected);
    }

    void sectionInsetsMoveRowsAndNarrowThem()
    {
        AlignLeftFlowLayout::Parameters parameters;
        parameters.containerWidth = 200;
        parameters.sectionInset = QMarginsF(16, 8, 16, 4);
        const Frames frames = AlignLeftFlowLayout::frames({{80, 40}, {80, 40}, {80, 40}}, parameters);
        // 168 points of room: two items of 80 need 175, so each row holds one.
        QCOMPARE(frames, (Frames{{16, 8, 80, 40}, {16, 63, 80, 40}, {16, 118, 80, 40}}));
        // The last frame ends at 118 + 40 = 158, and the bottom inset of 4 is added.
        QCOMPARE(AlignLeftFlowLayout::contentHeight(frames, parameters), 162.0);
    }
};

// Only plain geometry is computed, so no application object is needed.
QTEST_APPLESS_MAIN(TestAlignLeftFlowLayout)
#include "tst_alignleftflowlayout.moc"
