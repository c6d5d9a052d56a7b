#include "Bases/AssetImageProvider.h"
#include "Bases/ShadowImageProvider.h"
#include "Services/Image/ThumbnailStore.h"
#include "Views/Home/PhotoThumbnailProvider.h"

#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTest>

// The pictures drawn in C++ in place of offscreen effect layers: the nine-patch
// shadow and the strip's rounded thumbnails.
class TestDrawnImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The splash picture is 393 x 500: fitted, covered, one side given, none.
    void assetIsDrawnAtTheAskedSize_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("its own size") << "splash_image" << QSize() << QSize(393, 500);
        QTest::newRow("fitted in a wide box") << "splash_image" << QSize(200, 100) << QSize(79, 100);
        QTest::newRow("fitted in a tall box") << "splash_image" << QSize(100, 400) << QSize(100, 127);
        QTest::newRow("covering a wide box") << "splash_image?crop" << QSize(200, 100) << QSize(200, 254);
        QTest::newRow("width only") << "splash_image" << QSize(786, 0) << QSize(786, 1000);
        QTest::newRow("height only") << "splash_image" << QSize(0, 50) << QSize(39, 50);
        QTest::newRow("a square icon, 2x") << "icon_back" << QSize(80, 80) << QSize(80, 80);
    }
    void assetIsDrawnAtTheAskedSize()
    {
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        AssetImageProvider provider;
        QSize natural;
        const QImage image = provider.requestImage(id, &natural, requested);
        QCOMPARE(image.size(), expected);
        QCOMPARE(natural, id.startsWith(QLatin1String("icon")) ? QSize(40, 40) : QSize(393, 500));

        // The pixels Qt's own SVG reader gives at that size (what an Image
        // reading the file showed).
        QImageReader reader(QStringLiteral(":/images/%1.svg").arg(id.section(QLatin1Char('?'), 0, 0)), "svg");
        reader.setScaledSize(expected);
        const QImage reference = reader.read();
        QVERIFY2(!reference.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 reference.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void assetNamesAreTheAppsPicturesOnly_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        QTest::newRow("no such picture") << "no_such_picture" << QSize(20, 20);
        QTest::newRow("a path out of the folder") << "../qt/qml/Quillora/Main" << QSize(20, 20);
        QTest::newRow("a nested path") << "sub/icon_back" << QSize(20, 20);
        QTest::newRow("empty") << "" << QSize(20, 20);
        QTest::newRow("beyond any screen") << "icon_back" << QSize(100000, 100000);
    }
    void assetNamesAreTheAppsPicturesOnly()
    {
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        AssetImageProvider provider;
        QSize natural;
        QVERIFY(provider.requestImage(id, &natural, requested).isNull());
    }

    // Lettering in the artwork is outlined: an SVG <text> is laid out with
    // whatever font the desktop resolves (the language icon's "A" came out in
    // DejaVu Sans Bold, and loaded that font for one letter).
    void assetsCarryNoText()
    {
        QDirIterator assets(QStringLiteral(":/images"), {QStringLiteral("*.svg")}, QDir::Files);
        int seen = 0;
        while (assets.hasNext()) {
            QFile file(assets.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("<text"), qPrintable(file.fileName()));
            ++seen;
        }
        QVERIFY(seen > 10);
    }

    void shadowIsANinePatch_data()
    {
        QTest::addColumn<double>("corner");
        QTest::addColumn<double>("blur");
        QTest::newRow("button") << 20.0 << 10.0;
        QTest::newRow("square, sharp") << 0.0 << 0.0;
        QTest::newRow("round, wide blur") << 30.0 << 40.0;
        QTest::newRow("fractional corner") << 17.25 << 3.0;
    }
    void shadowIsANinePatch()
    {
        QFETCH(double, corner);
        QFETCH(double, blur);
        const QColor color = QColor::fromRgbF(0.5, 0.2, 1.0, 0.25);
        const QImage image = ShadowImageProvider::render(corner, blur, color);
        const int border = ShadowImageProvider::border(corner, blur);
        const int margin = ShadowImageProvider::margin(blur);
        QCOMPARE(image.width(), 2 * border + 2);
        QCOMPARE(image.height(), image.width());

        // The stretched middle is flat: every row is constant across it and
        // every column constant down it, so any size draws without seams.
        for (int y = 0; y < image.height(); ++y)
            QCOMPARE(image.pixel(border, y), image.pixel(image.width() - border - 1, y));
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, border), image.pixel(x, image.height() - border - 1));

        // Inside the rectangle it has the colour's full strength, and it fades
        // to nothing at the image's edge.
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        QCOMPARE(middle.alpha(), color.alpha());
        QVERIFY(qAbs(middle.red() - color.red()) <= 1 && qAbs(middle.blue() - color.blue()) <= 1);
        QVERIFY2(qAlpha(image.pixel(0, image.height() / 2)) <= 2, "the edge should be clear");
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        // Symmetric: a shadow offset only where the item places it.
        QCOMPARE(image.pixel(margin, image.height() / 2), image.pixel(image.width() - 1 - margin, image.height() / 2));
        QCOMPARE(image.pixel(image.width() / 2, margin), image.pixel(image.width() / 2, image.height() - 1 - margin));
    }

    void shadowRequestsOutsideTheirBoundsGetNothing()
    {
        ShadowImageProvider provider;
        QSize size;
        QVERIFY(!provider.requestImage(QStringLiteral("20/10/40aa00ff"), &size, {}).isNull());
        QCOMPARE(size, QSize(2 * ShadowImageProvider::border(20, 10) + 2, 2 * ShadowImageProvider::border(20, 10) + 2));
        for (const QString &id : {QStringLiteral("20/10"), QStringLiteral("20/10/nocolour"), QStringLiteral("-1/10/40aa00ff"),
                                  QStringLiteral("20/100000/40aa00ff"), QStringLiteral("1e9/1/40aa00ff"), QString()}) {
            QVERIFY2(provider.requestImage(id, &size, {}).isNull(), qPrintable(id));
            QVERIFY(size.isEmpty());
        }
    }

    void thumbnailsGetRoundedCornersWhenAsked()
    {
        ThumbnailStore store;
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        store.insert(QStringLiteral("p1"), picture);
        PhotoThumbnailProvider provider(store);
        QSize size;

        const QImage plain = provider.requestImage(QStringLiteral("p1"), &size, QSize(100, 100));
        QCOMPARE(size, QSize(150, 100)); // filled to cover the tile, as the cell crops it
        QCOMPARE(plain.pixelColor(0, 0).alpha(), 255);

        const QImage rounded = provider.requestImage(QStringLiteral("p1?corner=0.2"), &size, QSize(100, 100));
        QCOMPARE(size, QSize(150, 100));
        QCOMPARE(rounded.pixelColor(0, 0).alpha(), 0);                 // cut away
        QCOMPARE(rounded.pixelColor(149, 99).alpha(), 0);
        QCOMPARE(rounded.pixelColor(75, 50), QColor(200, 40, 40));      // the picture
        QCOMPARE(rounded.pixelColor(30, 0).alpha(), 255);               // past the 30-pixel corner
        QCOMPARE(rounded.pixelColor(0, 30).alpha(), 255);

        // An unknown photo stays empty; a broken query is the plain picture.
        QVERIFY(provider.requestImage(QStringLiteral("gone?corner=0.2"), &size, QSize(100, 100)).isNull());
        QCOMPARE(provider.requestImage(QStringLiteral("p1?corner=x"), &size, QSize(100, 100)).pixelColor(0, 0).alpha(), 255);
    }
};

QTEST_MAIN(TestDrawnImages)
#include "tst_drawnimages.moc"
