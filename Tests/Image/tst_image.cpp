/*
 * Drives the photo pipeline from a picked file to the JPEG data URL that is uploaded, and checks
 * each stage alone as well as the whole. Pictures are made in memory, mostly with four coloured
 * quadrants so that a wrong turn or crop shows, encoded, written to a temporary folder and given
 * to the reader or to PhotoPreparation::prepare. The resulting link is then decoded again and
 * compared by size and colour, while a console spy checks the lines printed on the way. Slots
 * ending in _data fill a table, and Qt Test runs the slot of the same name once per row. The slots
 * share the temporary folder and its file counter, but no result of one is needed by another.
 */
#include "ImageFixtures.h"
#include "Services/Image/ApiUploadImage.h"
#include "Services/Image/ImageDownscaler.h"
#include "Services/Image/ImageFit.h"
#include "Services/Image/JpegDecoder.h"
#include "Services/Image/JpegEncoder.h"
#include "Services/Image/MemoryPages.h"
#include "Services/Image/PhotoPreparation.h"
#include "Services/Image/PickedImageReader.h"
#include "Services/Image/PopulatedImage.h"
#include "Services/Image/WatchedFile.h"
#include "Support/ConsoleSpy.h"
#include "Support/TestData.h"

#include <QColorSpace>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <sys/stat.h>

using namespace ImageFixtures;

namespace {
// The named colours must stay above fourColors: objects at namespace scope in one source file are
// initialised from top to bottom, and the list copies them.
const QColor red(220, 30, 30);
const QColor green(30, 200, 60);
const QColor blue(40, 60, 220);
const QColor yellow(240, 220, 40);
// The order is top left, top right, bottom left, bottom right, the same as quadrantColors returns.
// Tests that speak of quadrants 0 to 3 index into this order.
const QList<QColor> fourColors{red, green, blue, yellow};

// An encoder that hands out prepared results in turn and notes the qualities asked for.
struct ScriptedEncoder
{
    QList<qsizetype> sizes; // -1: the encoding fails
    // Grows by one for each call, so its length is also the number of encodings made. Tests
    // compare the whole list and so notice an encoding too many as well as a wrong quality.
    QList<int> qualities;

    ApiUploadImage::Encoder function()
    {
        // The lambda keeps a pointer to this object, so the ScriptedEncoder must stay alive and in
        // place for as long as the returned function may be called.
        return [this](const QImage &, int quality) {
            qualities.append(quality);
            // The quality was appended just above, so size() - 1 is the index of the current call:
            // the first call reads sizes[0]. A call beyond the script gets the default -1 and
            // fails instead of repeating a size.
            const qsizetype size = sizes.value(qualities.size() - 1, -1);
            // An empty array is how an encoder reports failure. Otherwise only the length matters
            // to the callers, so the bytes are filler and not a JPEG.
            return size < 0 ? QByteArray() : QByteArray(size, 'j');
        };
    }
};

// Undoes the upload step: takes the JPEG out of the data URL and decodes it. If the URL can't be
// taken apart the result is a null image, whose size of 0 x 0 fails the size checks the tests
// make.
QImage decodedLink(const JpegDataUrl &link)
{
    const std::optional<QByteArray> jpeg = jpegOfDataUrl(link.url());
    return jpeg ? QImage::fromData(*jpeg, "JPEG") : QImage();
}

// The colours at the centres of the four quadrants.
QList<QRgb> quadrantColors(const QImage &image)
{
    // Samples at one and three quarters of each side. In a 300 x 200 image these are x = 75 and
    // 225, y = 50 and 150, far from the seams, where scaling and JPEG compression mix neighbouring
    // colours.
    const int w = image.width();
    const int h = image.height();
    return {image.pixel(w / 4, h / 4), image.pixel(3 * w / 4, h / 4), image.pixel(w / 4, 3 * h / 4),
            image.pixel(3 * w / 4, 3 * h / 4)};
}

// Compares the four samples with the expected colours in reading order. The tolerance takes up the
// loss of JPEG coding and scaling; 0 demands untouched pixels. The first mismatch is printed here,
// because the QVERIFY around the call can only report "false".
bool quadrantsAre(const QImage &image, const QList<QColor> &expected, int tolerance)
{
    const QList<QRgb> found = quadrantColors(image);
    for (int i = 0; i < 4; ++i) {
        if (!near(found[i], expected[i], tolerance)) {
            qWarning() << "quadrant" << i << QColor::fromRgba(found[i]) << "expected" << expected[i];
            return false;
        }
    }
    return true;
}

// Mean and largest difference over all channels of two images of one size.
std::pair<double, int> difference(const QImage &a, const QImage &b)
{
    // In premultiplied form the colour of a pixel counts by its opacity, so differences hidden
    // under full transparency don't count. The pixels are read with the bounds of the left image,
    // so both must have one size; the caller checks that first.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            for (const int d :
                 {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)}) {
                total += std::abs(d);
                largest = std::max(largest, std::abs(d));
            }
        }
    }
    // Four channels per pixel go into the mean: in a 2 x 1 image with a single channel off by 4,
    // the sum 4 is divided by 8, giving a mean of 0.5 and a largest difference of 4.
    return {total / (4.0 * left.width() * left.height()), largest};
}
} // namespace

// Test object with one private slot per behaviour. Qt Test finds the slots through the
// meta-object, so a new test only has to be added under "private Q_SLOTS"; helpers that are not
// tests belong above that line.
class TestImage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts on across slots and data rows, since they run on the same object. Thus no fixture
    // overwrites an earlier one, even when one test writes two files.
    int m_counter = 0;

    // Writes the bytes to a new file in the temporary folder and returns its path. The name has no
    // suffix, so the format can only be told from the content. A failed or short write aborts the
    // run, because the tests after it would fail for a reason that has nothing to do with the code
    // under test.
    QString writeFile(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("picked%1").arg(++m_counter));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write a fixture");
        return path;
    }

private Q_SLOTS:
    // The rows follow one rule: the factor is the smaller of box width / width and box height /
    // height, and never above 1. For 900 x 600 in 300 x 300 that is min(1/3, 1/2) = 1/3, giving
    // 300 x 200. A side of zero or less, in the box or the picture, gives no size at all.
    void fitRule_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("maxWidth");
        QTest::addColumn<double>("maxHeight");
        QTest::addColumn<QSizeF>("exact"); // empty: nothing
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("landscape, factor 1/3")
            << QSize(900, 600) << 300.0 << 300.0 << QSizeF(300, 200) << QSize(300, 200);
        QTest::newRow("portrait, factor 1/3")
            << QSize(600, 900) << 300.0 << 300.0 << QSizeF(200, 300) << QSize(200, 300);
        QTest::newRow("smaller: unchanged")
            << QSize(200, 100) << 300.0 << 300.0 << QSizeF(200, 100) << QSize(200, 100);
        QTest::newRow("exactly the box: unchanged")
            << QSize(300, 300) << 300.0 << 300.0 << QSizeF(300, 300) << QSize(300, 300);
        QTest::newRow("wider only, factor 0.6")
            << QSize(500, 100) << 300.0 << 300.0 << QSizeF(300, 60) << QSize(300, 60);
        QTest::newRow("taller only") << QSize(100, 500) << 300.0 << 300.0 << QSizeF(60, 300)
                                     << QSize(60, 300);
        // The smaller ratio wins: min(400/1000, 200/1000) = 0.2, so the height decides and the
        // picture comes out at 200 x 200 although 400 pixels of width are free.
        QTest::newRow("flat box bounds the height")
            << QSize(1000, 1000) << 400.0 << 200.0 << QSizeF(200, 200) << QSize(200, 200);
        QTest::newRow("12 MP into 1568")
            << QSize(4000, 3000) << 1568.0 << 1568.0 << QSizeF(1568, 1176) << QSize(1568, 1176);
        // The factor 0.3 makes 333 into 99.9. The exact size keeps the fraction, while the pixel
        // size rounds it to 100.
        QTest::newRow("rounded to the nearest pixel")
            << QSize(1000, 333) << 300.0 << 300.0 << QSizeF(300, 99.9) << QSize(300, 100);
        // The height of 0.3 would round to 0 and leave an image without pixels, so the pixel size
        // is held at 1 or more.
        QTest::newRow("sliver keeps one pixel")
            << QSize(1000, 1) << 300.0 << 300.0 << QSizeF(300, 0.3) << QSize(300, 1);
        QTest::newRow("zero width box") << QSize(900, 600) << 0.0 << 300.0 << QSizeF() << QSize();
        QTest::newRow("zero height box") << QSize(900, 600) << 300.0 << 0.0 << QSizeF() << QSize();
        QTest::newRow("zero box, one pixel") << QSize(1, 1) << 0.0 << 0.0 << QSizeF() << QSize();
        QTest::newRow("negative box") << QSize(10, 10) << -5.0 << 100.0 << QSizeF() << QSize();
        QTest::newRow("empty picture") << QSize(0, 10) << 300.0 << 300.0 << QSizeF() << QSize();
    }

    // Checks the exact and the pixel version of the rule against the same row, so the two can't
    // drift apart.
    void fitRule()
    {
        QFETCH(QSize, size);
        QFETCH(double, maxWidth);
        QFETCH(double, maxHeight);
        QFETCH(QSizeF, exact);
        QFETCH(QSize, pixels);
        const std::optional<QSizeF> fitted = ImageFit::fittedSize(QSizeF(size), maxWidth, maxHeight);
        const std::optional<QSize> fittedPixels = ImageFit::fittedPixelSize(size, maxWidth, maxHeight);
        // QSizeF() is -1 x -1 and counts as empty, so an empty expected size stands for "no
        // result". The pixel size uses QSize() in the same role through value_or.
        QCOMPARE(fitted.has_value(), !exact.isEmpty());
        QCOMPARE(fittedPixels.value_or(QSize()), pixels);
        if (fitted) {
            // Compared with a relative tolerance, since factors such as 0.3 have no exact binary
            // form and the products may be off in the last digits.
            QVERIFY2(qFuzzyCompare(fitted->width(), exact.width()) &&
                         qFuzzyCompare(fitted->height(), exact.height()),
                     qPrintable(QStringLiteral("%1 x %2").arg(fitted->width()).arg(fitted->height())));
        }
    }

    void resizedToFitScalesOrHandsBackTheSameImage_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("expected"); // empty: nothing
        QTest::addColumn<double>("maxWidth");
        QTest::newRow("scaled down") << QSize(900, 600) << QSize(300, 200) << 300.0;
        // 300 / 1001 times 601 is about 180.1, which rounds to 180. The factor divides neither
        // side evenly, so target pixels cover fractions of source pixels.
        QTest::newRow("scaled down, odd factor") << QSize(1001, 601) << QSize(300, 180) << 300.0;
        QTest::newRow("fits: the same image") << QSize(200, 100) << QSize(200, 100) << 300.0;
        QTest::newRow("no room") << QSize(200, 100) << QSize() << 0.0;
    }

    void resizedToFitScalesOrHandsBackTheSameImage()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, expected);
        QFETCH(double, maxWidth);
        const QImage source = quadrants(size, fourColors);
        const std::optional<QImage> resized = resizedToFit(source, maxWidth, 300.0);
        QCOMPARE(resized.has_value(), !expected.isEmpty());
        if (!resized)
            return;
        QCOMPARE(resized->size(), expected);
        // Two QImages have the same cache key when they share one pixel buffer. A picture that
        // already fits must come back as that very image, without a copy; a scaled one must have a
        // key of its own.
        QCOMPARE(resized->cacheKey() == source.cacheKey(), expected == size);
        QVERIFY(quadrantsAre(*resized, fourColors, 2));
        QVERIFY(quadrantsAre(source, fourColors, 0)); // a shared source is left alone
    }

    // Checks the averaging with numbers small enough to work out by hand: once with target pixels
    // that cover a fraction of a source pixel, once with whole 2 x 2 blocks in colour.
    void downscalerAveragesTheCoveredArea()
    {
        QImage row(3, 1, QImage::Format_Grayscale8);
        row.bits()[0] = 0;
        row.bits()[1] = 90;
        row.bits()[2] = 180;
        const QImage two = ImageDownscaler::downscaled(row, row.rect(), QSize(2, 1));
        // Each target pixel covers 1.5 source pixels.
        QCOMPARE(int(two.constScanLine(0)[0]), 30);  // (0 + 90 / 2) / 1.5
        QCOMPARE(int(two.constScanLine(0)[1]), 150); // (90 / 2 + 180) / 1.5

        QImage block(4, 2, QImage::Format_RGB32);
        const QRgb values[2][4] = {{qRgb(0, 0, 0), qRgb(100, 0, 40), qRgb(10, 20, 30), qRgb(30, 40, 50)},
                                   {qRgb(200, 0, 0), qRgb(100, 80, 40), qRgb(50, 60, 70), qRgb(70, 80, 90)}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                block.setPixel(x, y, values[y][x]);
        const QImage halved = ImageDownscaler::downscaled(std::move(block), QRect(0, 0, 4, 2), QSize(2, 1));
        QCOMPARE(halved.size(), QSize(2, 1));
        // Mean of the left 2 x 2 block, channel by channel: red (0 + 100 + 200 + 100) / 4 = 100,
        // green 80 / 4 = 20, blue (40 + 40) / 4 = 20. The right block gives 40, 50, 60 in the same
        // way.
        QCOMPARE(halved.pixel(0, 0), qRgb(100, 20, 20));
        QCOMPARE(halved.pixel(1, 0), qRgb(40, 50, 60));
    }

    void downscalerMatchesQtSmoothScaling_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<int>("format");
        QTest::newRow("RGB32, factor 1.28")
            << QSize(400, 300) << QRect(0, 0, 400, 300) << QSize(313, 235) << int(QImage::Format_RGB32);
        QTest::newRow("RGB32, factor 9")
            << QSize(97, 61) << QRect(0, 0, 97, 61) << QSize(10, 7) << int(QImage::Format_RGB32);
        QTest::newRow("grey, halved")
            << QSize(120, 80) << QRect(0, 0, 120, 80) << QSize(60, 40) << int(QImage::Format_Grayscale8);
        QTest::newRow("alpha, uneven")
            << QSize(120, 80) << QRect(0, 0, 120, 80) << QSize(59, 41) << int(QImage::Format_ARGB32);
        // The rectangle leaves 40 columns on either side of a 120-pixel square in a 200-pixel row.
        // A scaler that ignored the offset would read the wrong columns and miss the reference.
        QTest::newRow("centred square of a part")
            << QSize(200, 120) << QRect(40, 0, 120, 120) << QSize(50, 50) << int(QImage::Format_RGB32);
        // Target and source have the same size, so nothing is averaged: the step is a plain crop,
        // which still has to move the rows to the front of the buffer.
        QTest::newRow("part at its own size")
            << QSize(90, 90) << QRect(30, 20, 40, 50) << QSize(40, 50) << int(QImage::Format_RGB32);
    }

    // Scales the same part of one picture with the downscaler and with Qt, and compares the two.
    // It also holds the downscaler to working inside the buffer it is given.
    void downscalerMatchesQtSmoothScaling()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, source);
        QFETCH(QSize, target);
        QFETCH(int, format);
        const QImage original = patterned(size, QImage::Format(format));
        const QImage reference =
            original.copy(source).scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage working = original.copy(); // not shared: scaled in place
        // Noted before the image is moved away. constBits() doesn't detach, whereas bits() could
        // copy the pixels of a shared image and so change the address being watched.
        const uchar *buffer = working.constBits();
        const QImage scaled = ImageDownscaler::downscaled(std::move(working), source, target);
        QCOMPARE(scaled.size(), target);
        // The same address after scaling shows that no second buffer was allocated. This holds
        // because working is the only owner of its pixels; a shared image must not be written
        // over.
        QCOMPARE(scaled.constBits(), buffer);
        const auto [mean, largest] = difference(scaled, reference);
        // The two filters may weigh the edges of a pixel differently, so equality is not asked
        // for. The low mean catches a shift or a wrong weight over the whole picture, the looser
        // maximum a single bad pixel or edge.
        QVERIFY2(mean < 2.0 && largest <= 40,
                 qPrintable(QStringLiteral("mean %1, largest %2").arg(mean).arg(largest)));
    }

    // Base64 turns 3 bytes into 4 characters, so a line of 64 holds 48 bytes. 1000 bytes fill 20
    // lines with 960; the remaining 40 take 14 groups, the last one padded, which makes 56
    // characters.
    void dataUrlIsBase64InLinesOf64_data()
    {
        QTest::addColumn<int>("byteCount");
        QTest::addColumn<QList<int>>("lineLengths");
        QTest::newRow("one byte, padded") << 1 << QList<int>{4};
        QTest::newRow("48 bytes: one full line, no break") << 48 << QList<int>{64};
        QTest::newRow("49 bytes: 64 + 4") << 49 << QList<int>{64, 4};
        QTest::newRow("50 bytes: 64 + 4, one pad") << 50 << QList<int>{64, 4};
        QTest::newRow("96 bytes: two full lines") << 96 << QList<int>{64, 64};
        QTest::newRow("1000 bytes") << 1000 << (QList<int>(20, 64) << 56);
    }

    void dataUrlIsBase64InLinesOf64()
    {
        QFETCH(int, byteCount);
        QFETCH(QList<int>, lineLengths);
        QByteArray bytes(byteCount, Qt::Uninitialized);
        // Seeded with the length, so a row has the same bytes on each run and a failure can be
        // repeated.
        QRandomGenerator random(byteCount);
        for (char &b : bytes)
            b = char(random.bounded(256));
        // Stands in for the real encoder and ignores picture and quality, so the link holds
        // exactly these bytes. The 1 x 1 image passed below is only there to fill the argument.
        const ApiUploadImage::Encoder encoder = [&bytes](const QImage &, int) {
            return bytes;
        };

        const std::optional<JpegDataUrl> link =
            ApiUploadImage::jpegDataUrl(QImage(1, 1, QImage::Format_RGB32), 20, encoder);
        QVERIFY(link);
        const QString url = link->url();
        const QString prefix = QStringLiteral("data:image/jpeg;base64,");
        QVERIFY(url.startsWith(prefix));
        // Breaks stand between lines, not after the last one: a trailing break would add an empty
        // line to the split and a length of 0 to the list, which the row with 48 bytes would show.
        const QStringList lines = url.mid(prefix.size()).split(QStringLiteral("\r\n"));
        QList<int> lengths;
        for (const QString &line : lines) {
            QVERIFY(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
            lengths.append(int(line.size()));
        }
        QCOMPARE(lengths, lineLengths);
        // The strict option makes decoding fail on any character outside the alphabet and on wrong
        // padding, where the default would skip bad characters and hide them.
        const auto decoded = QByteArray::fromBase64Encoding(lines.join(QString()).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(decoded);
        QCOMPARE(*decoded, bytes);
        // Held as the text of a JSON string: the breaks escaped, nothing else.
        QCOMPARE(link->jsonText(), url.toLatin1().replace("\r\n", "\\r\\n"));
    }

    // The figure is the JPEG length times 4/3, divided by 1048576: 786432 x 4/3 is exactly
    // 1048576, so 1. Padding and line breaks are left out: 49 bytes count as 65.33 characters, not
    // the 68 that Base64 really needs. Small values are written out in full, without an exponent.
    void sizeLineEstimatesFromTheJpegLength_data()
    {
        QTest::addColumn<int>("byteCount");
        QTest::addColumn<QString>("line");
        QTest::newRow("three quarters of a MiB") << 786432 << "Base64-encoded size in MB: 1";
        QTest::newRow("a half") << 393216 << "Base64-encoded size in MB: 0.5";
        QTest::newRow("49 bytes") << 49 << "Base64-encoded size in MB: 0.00006230672200520833";
        QTest::newRow("a million bytes") << 1000000 << "Base64-encoded size in MB: 1.2715657552083333";
    }

    void sizeLineEstimatesFromTheJpegLength()
    {
        QFETCH(int, byteCount);
        QFETCH(QString, line);
        ConsoleSpy spy;
        // One scripted size is enough: the rows are far below the bound of 20 MB, so the first
        // encoding is accepted. A second one would fail and give no link.
        ScriptedEncoder encoder{{byteCount}, {}};
        QVERIFY(ApiUploadImage::jpegDataUrl(QImage(1, 1, QImage::Format_RGB32), 20, encoder.function()));
        QCOMPARE(spy.lines(), QStringList{line});
    }

    void qualityStepsDownWhileAboveTheBound_data()
    {
        QTest::addColumn<double>("boundMB");
        QTest::addColumn<QList<qsizetype>>("sizes"); // per encoding in turn; -1 fails
        QTest::addColumn<QList<int>>("qualities");   // asked for
        QTest::addColumn<qsizetype>("kept");         // -1: nothing
        const QList<int> allTen{100, 90, 80, 70, 60, 50, 40, 30, 20, 10};
        // A MB is 1048576 bytes here, so the bound is 20 x 1048576 = 20971520. A result of exactly
        // that size is accepted; the next row, one byte more, steps down to 90.
        QTest::newRow("exactly 20 MiB: no second encoding")
            << 20.0 << QList<qsizetype>{20971520} << QList<int>{100} << qsizetype(20971520);
        QTest::newRow("one byte more: encoded again")
            << 20.0 << QList<qsizetype>{20971521, 20971520} << QList<int>{100, 90} << qsizetype(20971520);
        // 1/1024 MB is a bound of 1024 bytes. 5000, 4000 and 3000 are above it, the fourth result
        // of 1024 meets it, so encoding stops at quality 70.
        QTest::newRow("steps until under") << 1.0 / 1024 << QList<qsizetype>{5000, 4000, 3000, 1024}
                                           << QList<int>{100, 90, 80, 70} << qsizetype(1024);
        // Ten results of 5000 bytes never meet the bound of 1024. After quality 10 there is no
        // lower step, and the last result is handed out although it is too large.
        QTest::newRow("never under: the 0.1 result is kept")
            << 1.0 / 1024 << QList<qsizetype>(10, 5000) << allTen << qsizetype(5000);
        QTest::newRow("fractional bound")
            << 0.5 << QList<qsizetype>{524289, 524288} << QList<int>{100, 90} << qsizetype(524288);
        QTest::newRow("first encoding fails")
            << 20.0 << QList<qsizetype>{-1} << QList<int>{100} << qsizetype(-1);
        // A failure after the first step gives nothing, rather than falling back on the earlier
        // result of 5000 bytes, which is known to be above the bound.
        QTest::newRow("a later encoding fails")
            << 1.0 / 1024 << QList<qsizetype>{5000, -1} << QList<int>{100, 90} << qsizetype(-1);
    }

    void qualityStepsDownWhileAboveTheBound()
    {
        QFETCH(double, boundMB);
        QFETCH(QList<qsizetype>, sizes);
        QFETCH(QList<int>, qualities);
        QFETCH(qsizetype, kept);
        ScriptedEncoder encoder{sizes, {}};
        const std::optional<QByteArray> jpeg =
            ApiUploadImage::jpegWithinBound(QImage(1, 1, QImage::Format_RGB32), boundMB, encoder.function());
        // The list of qualities is compared as a whole, which also proves that no encoding was
        // made after a result was accepted or had failed.
        QCOMPARE(encoder.qualities, qualities);
        QCOMPARE(jpeg.has_value(), kept >= 0);
        if (jpeg)
            QCOMPARE(jpeg->size(), kept);
    }

    void directEncodingGivesQtWritersBytes_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("quality");
        // Noise over a gradient, so every coefficient and Huffman code counts.
        const auto picture = [](QSize size, QImage::Format format, bool seeThrough) {
            QImage image(size, format);
            // The seed comes from the size alone, so a picture of a given size and kind is the
            // same on each run and a difference in bytes can be reproduced.
            QRandomGenerator random(quint32(size.width() * 7919 + size.height()));
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    // std::max keeps the divisor at 1 for a picture one pixel wide. The mask wraps
                    // sums above 255, for instance 255 + 39 = 294 becomes 38, which adds hard
                    // jumps in the bright part of the gradient.
                    const int r = (x * 255 / std::max(1, size.width() - 1) + int(random.bounded(40))) & 0xff;
                    const int g = (y * 255 / std::max(1, size.height() - 1) + int(random.bounded(40))) & 0xff;
                    const int a = seeThrough ? int(random.bounded(256)) : 255;
                    image.setPixelColor(x, y, QColor(r, g, int(random.bounded(256)), a));
                }
            return image;
        };
        // Carries text, a colour space and a density, three things that a JPEG writer could put
        // into the file. The row built from it shows that the direct encoder treats them just as
        // the Qt writer path does.
        QImage tagged = picture(QSize(64, 48), QImage::Format_RGB32, false);
        tagged.setText(QStringLiteral("Description"), QStringLiteral("kept out of the file"));
        tagged.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        tagged.setDotsPerMeterX(11811);
        QTest::newRow("photo-sized, best quality") << picture(QSize(1568, 1176), QImage::Format_RGB32, false) << 100;
        QTest::newRow("photo-sized, 0.9") << picture(QSize(1568, 1176), QImage::Format_RGB32, false) << 90;
        QTest::newRow("odd size, 0.5") << picture(QSize(17, 9), QImage::Format_RGB32, false) << 50;
        QTest::newRow("one pixel, 0.1") << picture(QSize(1, 1), QImage::Format_RGB32, false) << 10;
        QTest::newRow("transparent, straight alpha") << picture(QSize(33, 20), QImage::Format_ARGB32, true) << 100;
        QTest::newRow("transparent, premultiplied")
            << picture(QSize(33, 20), QImage::Format_ARGB32_Premultiplied, true) << 80;
        QTest::newRow("text, colour space and density of its own") << tagged << 100;
        // Larger than the first guess at the output's size: the buffer grows.
        QTest::newRow("pure noise, bigger than a byte a pixel")
            << picture(QSize(200, 150), QImage::Format_RGB32, true) << 100;
    }

    void directEncodingGivesQtWritersBytes()
    {
        QFETCH(QImage, image);
        QFETCH(int, quality);
        const QByteArray direct = JpegEncoder::encode(image, quality);
        // Checked first because two failed encodings would both be empty and compare as equal.
        QVERIFY(!direct.isEmpty());
        QCOMPARE(direct, JpegEncoder::encodeWithQtWriter(image, quality));
    }

    // The row writer takes exactly as many rows as its size states and gives the file once. A row
    // too many is refused, and an incomplete picture yields nothing instead of a truncated JPEG.
    void rowWriterRefusesRowsOutOfPlace()
    {
        const QImage picture = patterned(QSize(40, 8), QImage::Format_RGB32);
        {
            JpegEncoder::RowWriter writer(picture.size(), 90);
            for (int y = 0; y < picture.height(); ++y)
                QVERIFY(writer.write(picture.constScanLine(y)));
            QVERIFY(!writer.write(picture.constScanLine(0))); // past the last row
            // The row refused just before must leave no trace: the file is still byte for byte
            // what encoding the whole picture in one go gives.
            QCOMPARE(writer.finish(), JpegEncoder::encode(picture, 90));
            QVERIFY(writer.finish().isEmpty()); // once
        }
        {
            JpegEncoder::RowWriter writer(picture.size(), 90);
            QVERIFY(writer.write(picture.constScanLine(0)));
            QVERIFY(writer.finish().isEmpty()); // rows missing
        }
        // With a width of 0 there is no row that could be accepted, so both writing and finishing
        // must report failure.
        JpegEncoder::RowWriter empty(QSize(0, 8), 90);
        QVERIFY(!empty.write(picture.constScanLine(0)));
        QVERIFY(empty.finish().isEmpty());
    }

    // A decoder's buffer has its pages mapped in by another thread while the
    // first rows are written: what is already there must stay, and the rest
    // still reads as blank.
    void mappingPagesInKeepsWhatTheyHold()
    {
        QImage image = PopulatedImage::allocate(QSize(1024, 256), QImage::Format_RGB32, PopulatedImage::Pages::later);
        QVERIFY(!image.isNull());
        const QImage picture = patterned(QSize(1024, 37), QImage::Format_RGB32);
        // Copied row by row because the two images may have different strides. One row is 1024 x 4
        // = 4096 bytes, so the 37 rows cover only the first part of the buffer.
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(image.scanLine(y), picture.constScanLine(y), size_t(picture.bytesPerLine()));
        // From inside the first page (a scan line's start need not be a page's).
        QCOMPARE(MemoryPages::mapInWritable(image.bits() + 100, size_t(image.sizeInBytes()) - 100),
                 MemoryPages::canMapIn());
        QCOMPARE(image.copy(0, 0, 1024, 37), picture);
        for (int y = 37; y < image.height(); ++y) {
            // Reads the raw 32-bit values. QImage::pixel() sets the alpha of an RGB32 pixel to 255
            // and would never return 0 for a blank one.
            const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            QVERIFY2(std::all_of(row, row + image.width(), [](quint32 pixel) { return pixel == 0; }),
                     qPrintable(QStringLiteral("row %1").arg(y)));
        }
        // Nothing whole to map in.
        QVERIFY(!MemoryPages::mapInWritable(nullptr, 4096));
        QVERIFY(!MemoryPages::mapInWritable(image.bits() + 1, 100));
    }

    // The reader scales a JPEG the rest of the way (and encodes it) on a second
    // thread as the rows are decoded; what comes out is what decoding it whole,
    // then scaling, then encoding gives.
    void scalingWhileDecodingGivesTheStepByStepResult_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QSize>("target"); // upright
        QTest::addColumn<int>("scaleNumerator");
        QTest::addColumn<bool>("turned"); // EXIF orientation 6
        QTest::addColumn<bool>("encodedAlready");
        const QImage photo = patterned(QSize(1600, 1200), QImage::Format_RGB32);
        QImage srgb = photo;
        srgb.setColorSpace(QColorSpace::SRgb);
        QImage p3 = photo;
        p3.setColorSpace(QColorSpace::DisplayP3);
        // A numerator of 2 means decoding at 2/8: 1600 x 1200 becomes 400 x 300. The box width of
        // 350 gives 1200 x 350 / 1600 = 262.5, rounded to 263, so a second scaling step is left to
        // do while the rows arrive.
        QTest::newRow("2/8, then 400 x 300 to 350 x 263")
            << encoded(photo, "jpeg", 92) << QSize(350, 263) << 2 << false << true;
        QTest::newRow("large: 2/8, then 1000 x 750 to 900 x 675")
            << encoded(patterned(QSize(4000, 3000), QImage::Format_RGB32), "jpeg", 92) << QSize(900, 675) << 2
            << false << true;
        QTest::newRow("progressive") << progressiveJpeg(photo) << QSize(350, 263) << 2 << false << true;
        QTest::newRow("grey") << encoded(photo.convertToFormat(QImage::Format_Grayscale8), "jpeg", 92)
                              << QSize(350, 263) << 2 << false << true;
        QTest::newRow("sRGB profile") << encoded(srgb, "jpeg", 92) << QSize(350, 263) << 2 << false << true;
        QTest::newRow("Display P3 profile: converted later, so not encoded")
            << encoded(p3, "jpeg", 92) << QSize(350, 263) << 2 << false << false;
        // The target is given upright, 263 x 350, while the rows arrive as stored, lying on their
        // side. They can be scaled as they come, but encoding has to wait until the picture is
        // turned.
        QTest::newRow("turned: scaled, not encoded")
            << withExif(encoded(photo, "jpeg", 92), 6) << QSize(263, 350) << 2 << true << false;
        // Decoding at 2/8 already gives 400 x 300, the target itself. With no scaling left, the
        // result comes without a JPEG.
        QTest::newRow("no scaling past the DCT step: nothing streamed")
            << encoded(photo, "jpeg", 92) << QSize(400, 300) << 2 << false << false;
    }

    // Reads the file once through the combined path and once step by step with the separate
    // classes, then asks for identical pixels. The JPEG is compared too, where one was made along
    // the way.
    void scalingWhileDecodingGivesTheStepByStepResult()
    {
        QFETCH(QByteArray, file);
        QFETCH(QSize, target);
        QFETCH(int, scaleNumerator);
        QFETCH(bool, turned);
        QFETCH(bool, encodedAlready);
        const QString path = writeFile(file);

        PickedImageReader reader(path);
        QVERIFY(reader.isReadable());
        const std::optional<PickedImageReader::Encoded> read = reader.readAndEncode(target, 100);
        QVERIFY(read);

        WatchedFile whole(path);
        QVERIFY(whole.openForReading());
        JpegDecoder::Result decoded = JpegDecoder::decode(whole, scaleNumerator);
        QCOMPARE(decoded.outcome, JpegDecoder::Outcome::decoded);
        // The separate decoder works on the picture as stored and knows nothing of the turn, so
        // the upright target has to be swapped back before scaling.
        const QSize storedTarget = turned ? target.transposed() : target;
        QImage expected = ImageDownscaler::downscaled(decoded.image, decoded.image.rect(), storedTarget);
        // Turning comes after scaling here, as in the path under test. In the other order the
        // rounding of the averages could fall differently, and the comparison below is exact.
        if (turned)
            expected = expected.transformed(QTransform().rotate(90));
        QCOMPARE(read->image.size(), target);
        // Both sides are brought to RGB32 because the two paths may hand out different formats for
        // the same colours, such as grey stored in one byte.
        QCOMPARE(read->image.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
        if (encodedAlready)
            QCOMPARE(read->jpeg, JpegEncoder::encode(read->image, 100));
        else
            QVERIFY(read->jpeg.isEmpty());
    }

    void encoderTakesEveryImageFormat_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QColor>("expected");
        QImage opaque(16, 16, QImage::Format_RGB32);
        opaque.fill(green);
        // White with an alpha of 0. Multiplied by its alpha it is 0, 0, 0, hence the black
        // expected below; white would appear if the alpha were simply dropped.
        QImage transparent(16, 16, QImage::Format_ARGB32);
        transparent.fill(QColor(255, 255, 255, 0));
        QImage indexed(16, 16, QImage::Format_Indexed8);
        indexed.setColorTable({blue.rgb()});
        indexed.fill(0);
        QImage grey(16, 16, QImage::Format_Grayscale8);
        grey.fill(QColor(128, 128, 128));
        QImage deep(16, 16, QImage::Format_RGBA64);
        deep.fill(yellow);
        QTest::newRow("RGB32") << opaque << green;
        QTest::newRow("transparent comes out black") << transparent << QColor(0, 0, 0);
        QTest::newRow("indexed") << indexed << blue;
        QTest::newRow("grey") << grey << QColor(128, 128, 128);
        QTest::newRow("16 bits a channel") << deep << yellow;
    }

    // Uses the real encoder, as none is passed, and decodes the link again. The pictures are of
    // one colour, so a single pixel stands for the whole; the tolerance of 3 covers the rounding
    // of JPEG colour conversion.
    void encoderTakesEveryImageFormat()
    {
        QFETCH(QImage, image);
        QFETCH(QColor, expected);
        const std::optional<JpegDataUrl> url = ApiUploadImage::jpegDataUrl(image, 20);
        QVERIFY(url);
        const QImage decoded = decodedLink(*url);
        QCOMPARE(decoded.size(), image.size());
        QVERIFY(near(decoded.pixel(8, 8), expected, 3));
    }

    void preparesPhotoFilesIntoTheBox_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("box");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("landscape") << QSize(900, 600) << 300 << QSize(300, 200);
        QTest::newRow("portrait") << QSize(600, 900) << 300 << QSize(200, 300);
        QTest::newRow("smaller") << QSize(200, 100) << 300 << QSize(200, 100);
        QTest::newRow("the box exactly") << QSize(300, 300) << 300 << QSize(300, 300);
        QTest::newRow("wider only") << QSize(500, 100) << 300 << QSize(300, 60);
        // 601 x 300 / 1001 is about 180.1, so 180. Neither side is a multiple of 8, so no
        // eighth-step of the decoder lands exactly on the target and the rest has to be smoothed.
        QTest::newRow("odd size (no exact DCT step)") << QSize(1001, 601) << 300 << QSize(300, 180);
        // 1/8 would give 200 pixels, fewer than the 350 wanted, so 2/8 is the smallest step that
        // is large enough. 400 x 300 is then smoothed to 350 x 263.
        QTest::newRow("DCT scale 2/8 then smoothing") << QSize(1600, 1200) << 350 << QSize(350, 263);
        QTest::newRow("DCT scale 1/8 exactly") << QSize(1600, 1200) << 200 << QSize(200, 150);
    }

    void preparesPhotoFilesIntoTheBox()
    {
        QFETCH(QSize, size);
        QFETCH(int, box);
        QFETCH(QSize, expected);
        const QString path = writeFile(encoded(quadrants(size, fourColors), "jpeg", 95));
        ConsoleSpy spy;
        const std::optional<PhotoModel> photo = PhotoPreparation::prepare(path, box, box);
        QVERIFY(photo);
        const QImage sent = decodedLink(photo->link);
        QCOMPARE(sent.size(), expected);
        // The tolerance of 24 is wide because the colours have been through two lossy encodings,
        // the fixture's and the upload's, with scaling in between.
        QVERIFY(quadrantsAre(sent, fourColors, 24));
        QCOMPARE(photo->source, path);

        // Three lines in a fixed order: the size before, the size after, the estimated upload
        // size. The first gives the size of the file's picture even when the decoder has already
        // shrunk it.
        const QStringList lines = spy.lines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("Image size old: %1  %2").arg(size.width()).arg(size.height()));
        QCOMPARE(lines[1],
                 QStringLiteral("Image size new: %1  %2").arg(expected.width()).arg(expected.height()));
        QVERIFY(lines[2].startsWith(QStringLiteral("Base64-encoded size in MB: 0.")));
    }

    void largePhotoIsDecodedScaledNeverFull_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("prepared");
        QTest::newRow("JPEG: DCT scaling") << QByteArray("jpeg") << true;
        QTest::newRow("PNG: scaled row by row") << QByteArray("png") << true;
        // BMP has no scaled decoding: the same limit stops it, which shows the limit bites.
        QTest::newRow("BMP: decoded at full size") << QByteArray("bmp") << false;
    }

    void largePhotoIsDecodedScaledNeverFull()
    {
        QFETCH(QByteArray, format);
        QFETCH(bool, prepared);
        // At full size, 1600 x 1200 takes 7.3 MB; the limit allows 1 MB.
        const int savedLimit = QImageReader::allocationLimit();
        // The limit is in MB and holds for the whole process. The wanted 400 x 300 at 4 bytes a
        // pixel takes 480000 bytes and fits, both when preparing the photo and when the test
        // decodes the link.
        QImageReader::setAllocationLimit(1);
        // The guard puts the old limit back on every way out, also when a failing QCOMPARE returns
        // early. Otherwise the tests after this one would run with 1 MB.
        const auto restore = qScopeGuard([savedLimit] { QImageReader::setAllocationLimit(savedLimit); });
        const QImage picture = quadrants(QSize(1600, 1200), fourColors);

        const std::optional<PhotoModel> photo =
            PhotoPreparation::prepare(writeFile(encoded(picture, format.constData(), 90)), 400, 400);
        QCOMPARE(photo.has_value(), prepared);
        if (photo)
            QCOMPARE(decodedLink(photo->link).size(), QSize(400, 300));
    }

    void exifOrientationTurnsThePhotoUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<QSize>("upright");
        QTest::addColumn<QSize>("sent");
        // Read in the order top left, top right, bottom left, bottom right. {2, 0, 3, 1} for
        // orientation 6 says that the stored bottom left quadrant shows at the top left, as after
        // a clockwise quarter turn.
        QTest::addColumn<QList<int>>("seen"); // which stored quadrant shows where, upright
        // Stored landscape 128 x 64, quadrants 0 1 / 2 3.
        struct Turn
        {
            int orientation;
            const char *name;
            QList<int> seen;
        };
        const QList<Turn> turns{{1, "upright", {0, 1, 2, 3}},     {2, "mirrored", {1, 0, 3, 2}},
                                {3, "turned 180", {3, 2, 1, 0}},  {4, "flipped", {2, 3, 0, 1}},
                                {5, "transposed", {0, 2, 1, 3}},  {6, "turned clockwise", {2, 0, 3, 1}},
                                {7, "transversed", {3, 1, 2, 0}}, {8, "turned anticlockwise", {1, 3, 0, 2}}};
        const QSize wide(128, 64);
        for (const bool grey : {false, true}) {
            // 1000 leaves the 128 x 64 picture at its size, 32 shrinks it to 32 x 16, so the turn
            // is tested with and without scaling.
            for (const int box : {1000, 32}) {
                for (const Turn &turn : turns) {
                    if (grey && turn.orientation != 6 && turn.orientation != 7)
                        continue; // one turn with and one without a mirror
                    const QSize stored = box == 1000 ? wide : QSize(32, 16);
                    // Orientations 5 to 8 exchange width and height, 1 to 4 don't. Hence 128 x 64
                    // is expected as 64 x 128 for the former.
                    const bool sideways = turn.orientation >= 5;
                    QTest::addRow("%d %s%s, %s", turn.orientation, turn.name, grey ? ", grey" : "",
                                  box == 1000 ? "as is" : "scaled")
                        << turn.orientation << box << grey << (sideways ? wide.transposed() : wide)
                        << (sideways ? stored.transposed() : stored) << turn.seen;
                }
            }
        }
    }

    void exifOrientationTurnsThePhotoUpright()
    {
        QFETCH(int, orientation);
        QFETCH(int, box);
        QFETCH(bool, grey);
        QFETCH(QSize, upright);
        QFETCH(QSize, sent);
        QFETCH(QList<int>, seen);
        // The greys lie 70 apart, more than the tolerance of 40 used below, so a quadrant in the
        // wrong place can't pass for its neighbour.
        const QList<QColor> stored = grey ? QList<QColor>{QColor(30, 30, 30), QColor(100, 100, 100),
                                                          QColor(170, 170, 170), QColor(240, 240, 240)}
                                          : fourColors;
        QImage picture = quadrants(QSize(128, 64), stored);
        if (grey)
            picture = picture.convertToFormat(QImage::Format_Grayscale8);
        const QString path = writeFile(withExif(encoded(picture, "jpeg", 95), orientation));
        QList<QColor> expected;
        for (const int quadrant : seen)
            expected.append(stored[quadrant]);

        ConsoleSpy spy;
        const std::optional<PhotoModel> photo = PhotoPreparation::prepare(path, box, box);
        QVERIFY(photo);
        // The line for the old size must name the upright size, not the stored one: 64 by 128 for
        // a picture on its side.
        QCOMPARE(spy.lines().value(0),
                 QStringLiteral("Image size old: %1  %2").arg(upright.width()).arg(upright.height()));
        const QImage decoded = decodedLink(photo->link);
        QCOMPARE(decoded.size(), sent);
        QVERIFY(quadrantsAre(decoded, expected, 40));
        // The tile is the centred square of the 128 x 64 original, so 64 x 64 whatever the box.
        // With the box of 32 the uploaded image is only 16 pixels on its short side and could not
        // supply it.
        QCOMPARE(photo->thumbnail.size(), QSize(64, 64));
        QVERIFY(quadrantsAre(photo->thumbnail, expected, 40));
    }

    // The header is read by libjpeg, not Qt's handler: the orientation must
    // come out as Qt reads it, for well-formed and broken EXIF blocks alike.
    // One exception: an Exif block behind another APP1 segment (XMP) counts,
    // as in browsers; Qt's handler looks at the first APP1 segment only.
    void exifIsReadAsQtReadsIt_data()
    {
        QTest::addColumn<QList<QByteArray>>("app1");   // payloads, in file order
        QTest::addColumn<QList<QByteArray>>("qtGets"); // what Qt reads for the same picture (empty: the same)

        // A TIFF block in either byte order: directories of (tag, type, count,
        // value) entries, each pointing to the next (0 ends; -1: right after it).
        struct Entry
        {
            quint16 tag, type;
            quint32 count, value;
        };
        // Builds an APP1 payload with a TIFF block. The offsets firstAt and lastNext can be set to
        // nonsense to break the chain of directories on purpose; by default the first directory
        // follows the 8-byte header and the last one ends the chain.
        const auto tiff = [](bool little, const QList<QList<Entry>> &directories, qint64 firstAt = 8,
                             qint64 lastNext = 0) {
            QByteArray out(little ? "II" : "MM");
            const auto put16 = [&out, little](quint16 v) {
                const char b[2] = {char(little ? v & 0xff : v >> 8), char(little ? v >> 8 : v & 0xff)};
                out.append(b, 2);
            };
            const auto put32 = [&](quint32 v) {
                put16(quint16(little ? v & 0xffff : v >> 16));
                put16(quint16(little ? v >> 16 : v & 0xffff));
            };
            put16(42);
            put32(quint32(firstAt));
            for (qsizetype d = 0; d < directories.size(); ++d) {
                put16(quint16(directories[d].size()));
                for (const Entry &e : directories[d]) {
                    put16(e.tag);
                    put16(e.type);
                    put32(e.count);
                    // A lone SHORT sits first in the value field, whatever the byte order.
                    put32(e.type == 3 && e.count == 1 ? (little ? e.value : e.value << 16) : e.value);
                }
                const bool last = d == directories.size() - 1;
                // Offsets count from the start of the TIFF block, which is what out holds at this
                // point. The 4 stands for the link itself: after one entry the size is 8 + 2 + 12
                // = 22, so the next directory starts at 26.
                put32(last ? quint32(lastNext) : quint32(out.size() + 4));
            }
            // The length is given because the signature ends in two zero bytes, at which a plain C
            // string would stop. It goes in front last, so that it doesn't shift the offsets.
            return QByteArray("Exif\0\0", 6) + out;
        };
        // A tag other than the orientation, which the reader has to step over. Its four bytes of
        // text fit into the value field, so no offset to data elsewhere is needed.
        const Entry make{0x010f, 2, 4, 0x41424300};
        const auto orientation = [](quint32 v) { return Entry{0x0112, 3, 1, v}; };

        QTest::newRow("big-endian") << QList<QByteArray>{tiff(false, {{make, orientation(6)}})} << QList<QByteArray>{};
        QTest::newRow("little-endian") << QList<QByteArray>{tiff(true, {{orientation(3)}})} << QList<QByteArray>{};
        QTest::newRow("little-endian, after other tags")
            << QList<QByteArray>{tiff(true, {{make, make, orientation(8)}})} << QList<QByteArray>{};
        QTest::newRow("in the second directory")
            << QList<QByteArray>{tiff(true, {{make}, {orientation(5)}})} << QList<QByteArray>{};
        QTest::newRow("none given") << QList<QByteArray>{tiff(false, {{make}, {make}})} << QList<QByteArray>{};
        // Only 1 to 8 are orientations. 0 and 9 lie just outside, and 0x0106 has 6 in its low
        // byte, so a reader that looked at one byte only would wrongly turn the picture.
        for (const quint32 v : {0u, 9u, 0x0106u})
            QTest::addRow("value %u", v) << QList<QByteArray>{tiff(true, {{orientation(v)}})} << QList<QByteArray>{};
        QTest::newRow("as a LONG") << QList<QByteArray>{tiff(true, {{Entry{0x0112, 4, 1, 6}}})} << QList<QByteArray>{};
        QTest::newRow("two values") << QList<QByteArray>{tiff(false, {{Entry{0x0112, 3, 2, 6}}})}
                                    << QList<QByteArray>{};
        QTest::newRow("first directory past the end")
            << QList<QByteArray>{tiff(true, {{orientation(6)}}, 4000)} << QList<QByteArray>{};
        // Offset 4 points at the header's own offset field, so the bytes found there are not a
        // directory that was ever written.
        QTest::newRow("first directory inside the header")
            << QList<QByteArray>{tiff(true, {{orientation(6)}}, 4)} << QList<QByteArray>{};
        QTest::newRow("next directory past the end")
            << QList<QByteArray>{tiff(true, {{make}}, 8, 4000)} << QList<QByteArray>{};
        // The first directory starts at 8 and names 8 as the next one. A reader that follows the
        // links without a limit would never finish.
        QTest::newRow("directories in a loop") << QList<QByteArray>{tiff(false, {{make}}, 8, 8)} << QList<QByteArray>{};
        QByteArray cut = tiff(true, {{make, make, orientation(6)}});
        // Keeps the 6-byte signature, the 8-byte header, the count of 2 bytes, one entry of 12 and
        // 5 bytes of the second. The count still promises three entries, and the orientation is in
        // the part cut off.
        QTest::newRow("entries cut short") << QList<QByteArray>{cut.left(6 + 8 + 2 + 12 + 5)} << QList<QByteArray>{};
        QByteArray wrongMagic = tiff(false, {{orientation(6)}});
        // Behind the 6 bytes of signature come "MM" and then 42 in two bytes, so index 6 + 3 is
        // its low byte. 0x2a becomes 0x2b, which is no longer the TIFF mark.
        wrongMagic[6 + 3] = 0x2b;
        QTest::newRow("not a TIFF header") << QList<QByteArray>{wrongMagic} << QList<QByteArray>{};
        QTest::newRow("no Exif signature")
            << QList<QByteArray>{tiff(true, {{orientation(6)}}).replace(0, 4, "Exig")} << QList<QByteArray>{};
        // The explicit length carries the text past the zero byte in its middle, which separates
        // the name from the data.
        const QByteArray xmp("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 42);
        // Here the two readers are meant to differ, so Qt is given the same picture without the
        // XMP block and its result serves as the expectation.
        QTest::newRow("XMP ahead of it") << QList<QByteArray>{xmp, tiff(false, {{orientation(7)}})}
                                         << QList<QByteArray>{tiff(false, {{orientation(7)}})};
        QTest::newRow("two Exif blocks")
            << QList<QByteArray>{tiff(false, {{orientation(6)}}), tiff(true, {{orientation(3)}})}
            << QList<QByteArray>{};
        QTest::newRow("a broken Exif block, then a good one")
            << QList<QByteArray>{tiff(true, {{orientation(6)}}, 4000), tiff(true, {{orientation(8)}})}
            << QList<QByteArray>{};
    }

    void exifIsReadAsQtReadsIt()
    {
        QFETCH(QList<QByteArray>, app1);
        QFETCH(QList<QByteArray>, qtGets);
        const QByteArray plain = encoded(quadrants(QSize(64, 32), fourColors), "jpeg", 95);
        const auto withApp1 = [&plain](const QList<QByteArray> &payloads) {
            QByteArray jpeg = plain;
            for (qsizetype k = payloads.size() - 1; k >= 0; --k) // each goes ahead of those added before it
                jpeg = withSegment(jpeg, 0xe1, payloads[k]);
            return jpeg;
        };
        const QString path = writeFile(withApp1(app1));

        // Qt's own reader, with automatic turning switched on, supplies the expected picture. It
        // reads the same file unless the row names other segments for it.
        QImageReader qt(qtGets.isEmpty() ? path : writeFile(withApp1(qtGets)));
        qt.setAutoTransform(true);
        const QImage expected = qt.read();
        QVERIFY(!expected.isNull());

        PickedImageReader reader(path);
        QVERIFY(reader.isReadable());
        // The reader states the upright size before decoding, so for a sideways picture of 64 x 32
        // it must already say 32 x 64. Passing this size to read() asks for the picture unscaled.
        QCOMPARE(reader.size(), expected.size());
        const std::optional<QImage> ours = reader.read(reader.size());
        QVERIFY(ours);
        QCOMPARE(ours->size(), expected.size());
        // Same corners, same colours: the same turn.
        const QList<QPoint> corners{{0, 0},
                                    {expected.width() - 1, 0},
                                    {0, expected.height() - 1},
                                    {expected.width() - 1, expected.height() - 1}};
        for (const QPoint &p : corners)
            QVERIFY2(near(ours->pixel(p), QColor(expected.pixel(p)), 12),
                     qPrintable(QStringLiteral("at %1,%2").arg(p.x()).arg(p.y())));
    }

    void preparedJpegCarriesNoMetadata_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("box");
        QImage picture = quadrants(QSize(120, 80), fourColors);
        // The colour space makes the source carry something that could travel along as an ICC
        // profile, which the check for marker 0xe2 further down looks for.
        picture.setColorSpace(QColorSpace::SRgb);
        picture.setDotsPerMeterX(11811); // 300 dpi: the upload states its own density
        picture.setDotsPerMeterY(11811);
        const QByteArray tagged =
            withComment(withExif(encoded(picture, "jpeg", 95), 1), "Description: secret place");
        QImage texted = picture;
        texted.setText(QStringLiteral("Description"), QStringLiteral("secret place"));
        QTest::newRow("JPEG with Exif, GPS and comment, as is") << tagged << 1000;
        QTest::newRow("JPEG with Exif, GPS and comment, scaled") << tagged << 60;
        QTest::newRow("PNG with a text chunk, as is") << encoded(texted, "png") << 1000;
        QTest::newRow("PNG with a text chunk, scaled") << encoded(texted, "png") << 60;
    }

    void preparedJpegCarriesNoMetadata()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, box);
        QVERIFY(file.contains("secret")); // the source does carry what must not pass
        const std::optional<PhotoModel> photo = PhotoPreparation::prepare(writeFile(file), box, box);
        QVERIFY(photo);
        const std::optional<QByteArray> jpeg = jpegOfDataUrl(photo->link.url());
        QVERIFY(jpeg);
        const QList<Segment> found = segments(*jpeg);
        // 0xda starts the scan, the compressed picture data. Ending there shows that the list
        // covers the whole header; a list that broke off early could miss a forbidden segment.
        QVERIFY(!found.isEmpty() && found.last().marker == 0xda); // read up to the scan
        // 0xe1 holds Exif and XMP, 0xe2 ICC profiles, and 0xfe is a comment.
        for (const Segment &segment : found) {
            QVERIFY2(segment.marker != 0xe1 && segment.marker != 0xfe && segment.marker != 0xe2,
                     qPrintable(QString::number(segment.marker, 16)));
        }
        QVERIFY(!jpeg->contains("Exif"));
        QVERIFY(!jpeg->contains("secret"));
        QVERIFY(!jpeg->contains("SecretCam"));
        // The JFIF header says 96 dpi, whatever the source or the screen says,
        // so a photo is the same bytes on every machine and in every front end.
        const auto jfif = std::find_if(found.begin(), found.end(), [](const Segment &s) { return s.marker == 0xe0; });
        QVERIFY(jfif != found.end() && jfif->payload.startsWith(QByteArray("JFIF\0", 5)));
        QCOMPARE(int(quint8(jfif->payload.at(7))), 1); // dots per inch
        // Behind "JFIF" and its zero byte come two bytes of version, then the unit at 7 and the
        // two densities at 8 and 10, each with the high byte first. 96 is thus stored as 0, 96.
        QCOMPARE((quint8(jfif->payload.at(8)) << 8) | quint8(jfif->payload.at(9)), 96);
        QCOMPARE((quint8(jfif->payload.at(10)) << 8) | quint8(jfif->payload.at(11)), 96);
    }

    void wideGamutPhotoIsConvertedToSrgb()
    {
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(QColor(200, 80, 40));
        picture.setColorSpace(QColorSpace::DisplayP3);
        const QByteArray file = encoded(picture, "jpeg", 100);
        // Makes sure that the fixture really carries a profile. Without one there would be nothing
        // to convert, and the check for its absence in the upload would prove nothing.
        QVERIFY(file.contains("ICC_PROFILE"));
        QImage expected = picture;
        // Recalculates the pixel values, so that they show the same colour when read as sRGB.
        // Dropping the profile without this step would leave the numbers at 200, 80, 40 and miss
        // the expected colour.
        expected.convertToColorSpace(QColorSpace::SRgb);

        const std::optional<PhotoModel> photo = PhotoPreparation::prepare(writeFile(file), 32, 32);
        QVERIFY(photo);
        const QImage sent = decodedLink(photo->link);
        QVERIFY(!jpegOfDataUrl(photo->link.url())->contains("ICC_PROFILE"));
        QVERIFY2(near(sent.pixel(16, 16), expected.pixel(0, 0), 4),
                 qPrintable(QColor(sent.pixel(16, 16)).name() + QLatin1Char(' ') +
                            QColor(expected.pixel(0, 0)).name()));
    }

    void unreadableFilesGiveNoPhotoAndNoLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QImage picture = quadrants(QSize(120, 80), fourColors);
        const QByteArray jpeg = encoded(picture, "jpeg", 90);
        QTest::newRow("text") << QByteArray("this is not a picture\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("JPEG cut in its header") << jpeg.left(100);
        QTest::newRow("JPEG cut in half") << jpeg.left(jpeg.size() / 2);
        QTest::newRow("JPEG without its last bytes") << jpeg.left(jpeg.size() - 40);
        const QByteArray progressive = progressiveJpeg(picture);
        QTest::newRow("progressive JPEG cut in half") << progressive.left(progressive.size() / 2);
        QTest::newRow("PNG cut in half") << encoded(picture, "png").left(300);
        const QByteArray webp = encoded(picture, "webp");
        QTest::newRow("WebP cut in half") << webp.left(webp.size() / 2);
        QTest::newRow("BMP cut in half") << encoded(picture, "bmp").left(19254);
        // One row of 120 pixels at 3 bytes each is 360 bytes, a multiple of 4, so BMP adds no
        // padding and exactly one row is missing.
        QTest::newRow("BMP without its last row") << encoded(picture, "bmp").chopped(120 * 3);
        QTest::newRow("GIF cut in half") << gif(picture).left(gif(picture).size() / 2);
        QTest::newRow("PNG bomb, 60000 x 60000, header only") << pngOfZeros(60000, 60000, 16);
        QTest::newRow("PNG bomb, 20000 x 20000, every row (48 kB)") << pngOfZeros(20000, 20000, 20000);
        // Only the size stated in the frame header is changed; the compressed data is still that
        // of the 120 x 80 picture. The claim has to be judged before memory is set aside for it.
        QTest::newRow("JPEG bomb, 60000 x 60000") << withFrameSize(jpeg, 60000, 60000);
        // 400 MP: past any camera, though 1/8 DCT scaling would fit the allocation limit.
        QTest::newRow("JPEG claiming 20000 x 20000") << withFrameSize(jpeg, 20000, 20000);
    }

    void unreadableFilesGiveNoPhotoAndNoLine()
    {
        QFETCH(QByteArray, file);
        ConsoleSpy spy;
        QVERIFY(!PhotoPreparation::prepare(writeFile(file), 1568, 1568));
        // Not even the line with the old size may appear. A box without room, by contrast, does
        // print that line, since the file itself is readable there.
        QCOMPARE(spy.lines(), QStringList());
    }

    // The same faults in photos large enough to be decoded scaled down (the
    // libjpeg-turbo path, not Qt's handler): none gives a photo.
    void unreadablePhotosScaledDownGiveNoPhoto_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QImage picture = quadrants(QSize(1600, 1200), fourColors);
        const QByteArray jpeg = encoded(picture, "jpeg", 90);
        const QByteArray progressive = progressiveJpeg(picture);
        QTest::newRow("JPEG cut in half") << jpeg.left(jpeg.size() / 2);
        QTest::newRow("JPEG without its last bytes") << jpeg.left(jpeg.size() - 40);
        // The end marker is two bytes long, so the picture data is complete here and only the
        // formal end is missing. The file is still refused.
        QTest::newRow("JPEG without its end marker") << jpeg.chopped(2);
        QTest::newRow("progressive JPEG cut in half") << progressive.left(progressive.size() / 2);
        QTest::newRow("progressive JPEG without its last scan") << progressive.left(progressive.size() - 200);
        QByteArray garbled = jpeg;
        // Overwrites 64 bytes a third of the way into the file and keeps its length, so the damage
        // can't be told from the size or the ending.
        garbled.replace(garbled.size() / 3, 64, QByteArray(64, '\xff'));
        QTest::newRow("JPEG with a run of markers in its data") << garbled;
    }

    void unreadablePhotosScaledDownGiveNoPhoto()
    {
        QFETCH(QByteArray, file);
        ConsoleSpy spy;
        // A box of 200 lets the 1600 x 1200 photo be decoded at 1/8, which gives 200 x 150
        // directly. The faults therefore have to be noticed by the scaled decoding itself.
        QVERIFY(!PhotoPreparation::prepare(writeFile(file), 200, 200));
        QCOMPARE(spy.lines(), QStringList());
    }

    // Scaled decoding is held to Qt's allocation limit as Qt's readers are.
    void scaledDownPhotoPastTheAllocationLimitGivesNoPhoto()
    {
        const QString path = writeFile(encoded(quadrants(QSize(1600, 1200), fourColors), "jpeg", 90));
        const int limit = QImageReader::allocationLimit();
        const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
        // 5/8 scaling for a 900-pixel box: 1000 x 750 in 32 bits, about 2.9 MB.
        QImageReader::setAllocationLimit(2);
        // 4/8 would give only 800 pixels, so 5/8 is the smallest step that fills the box. The same
        // file and box are refused at 2 MB and accepted at 4, which leaves the limit as the only
        // possible cause.
        QVERIFY(!PhotoPreparation::prepare(path, 900, 900));
        QImageReader::setAllocationLimit(4);
        QVERIFY(PhotoPreparation::prepare(path, 900, 900));
    }

    // A JPEG in a colour model the fast path leaves to Qt's handler is still
    // read, in its colours.
    void cmykPhotoScaledDownIsStillRead()
    {
        const std::optional<PhotoModel> photo =
            PhotoPreparation::prepare(testDataPath(QStringLiteral("images/cmyk-1600x1200.jpg")), 200, 200);
        QVERIFY(photo);
        const QImage sent = decodedLink(photo->link);
        QCOMPARE(sent.size(), QSize(200, 150));
        // The middle must come out clearly red. CMYK values taken for another colour model, or
        // read inverted, would not give a strong red with little green and blue.
        const QColor middle = sent.pixelColor(100, 75);
        QVERIFY2(middle.red() > 200 && middle.green() < 60 && middle.blue() < 60, qPrintable(middle.name()));
    }

    // What a picker or a drop can hand over besides photos: nothing hangs,
    // nothing is read past the cap, a growing file is read as it was.
    void filesThatAreNotPlainPhotos()
    {
        const QByteArray jpeg = encoded(quadrants(QSize(120, 80), fourColors), "jpeg", 90);
        ConsoleSpy spy;

        const QString fifo = m_dir.filePath(QStringLiteral("pipe.jpg"));
        // A named pipe has no content until someone writes to it, and an ordinary open for reading
        // blocks until then. The name ends in .jpg, so the refusal can't come from the suffix.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!PhotoPreparation::prepare(fifo, 1568, 1568)); // no writer: the open must not wait for one
        const QString link = m_dir.filePath(QStringLiteral("link-to-pipe.jpg"));
        QVERIFY(QFile::link(fifo, link));
        QVERIFY(!PhotoPreparation::prepare(link, 1568, 1568));
        // An endless source: reading until the end would never finish. A regular file can be told
        // from it only by asking the system for its type, not by the name.
        QVERIFY(!PhotoPreparation::prepare(QStringLiteral("/dev/zero"), 1568, 1568));
        QVERIFY(!PhotoPreparation::prepare(m_dir.path(), 1568, 1568));

        // A real photo followed by a hole up to just past the cap: refused unread.
        const QString huge = writeFile(jpeg);
        // Growing a file this way leaves a hole that normally takes no disk space, so the test can
        // exceed the cap without writing that much data.
        QVERIFY(QFile::resize(huge, WatchedFile::MaxBytes + 1));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!PhotoPreparation::prepare(huge, 1568, 1568));
        // Generous for a refusal that depends on the size alone; reading or decoding the whole
        // file first is what this bound is there to notice.
        QVERIFY(timer.elapsed() < 5000);
        // At the cap it is still a photo.
        QVERIFY(QFile::resize(huge, WatchedFile::MaxBytes));
        // The zeros behind the JPEG's end marker are no part of the picture and must not spoil it.
        // The cap itself is still allowed.
        QVERIFY(PhotoPreparation::prepare(huge, 1568, 1568));

        // A file another program keeps writing to.
        const QString growing = writeFile(jpeg);
        // Atomic because this thread sets it while the writer reads it in its loop.
        std::atomic<bool> stop{false};
        // The lambda refers to local variables of this function. They must outlive the thread, so
        // nothing that could return early stands between starting it and waiting for it.
        QThread *writer = QThread::create([&growing, &stop] {
            QFile file(growing);
            if (!file.open(QIODevice::Append))
                return;
            const QByteArray junk(64 * 1024, 'x');
            while (!stop.load()) {
                file.write(junk);
                file.flush();
            }
        });
        writer->start();
        // Gives the writer time to start, so that the file is most likely growing while it is
        // read.
        QThread::msleep(50);
        const std::optional<PhotoModel> photo = PhotoPreparation::prepare(growing, 1568, 1568);
        // The writer is stopped before the photo is checked. A failing QVERIFY returns at once and
        // would otherwise leave the thread running with references to variables that are gone.
        stop = true;
        QVERIFY(writer->wait(10000));
        delete writer;
        QVERIFY(photo);
        QCOMPARE(photo->thumbnail.size(), QSize(80, 80));
    }

    void boxWithoutRoomGivesNoPhoto()
    {
        const QString path = writeFile(encoded(quadrants(QSize(90, 60), fourColors), "jpeg"));
        ConsoleSpy spy;
        QVERIFY(!PhotoPreparation::prepare(path, 0, 0));
        QVERIFY(!PhotoPreparation::prepare(path, 300, 0));
        QVERIFY(!PhotoPreparation::prepare(path, -1, -1));
        // The old size is printed once the file has been read, before the box is applied. The
        // other two lines are missing because there is neither a new size nor an upload.
        QCOMPARE(spy.lines(), (QStringList{QStringLiteral("Image size old: 90  60"),
                                           QStringLiteral("Image size old: 90  60"),
                                           QStringLiteral("Image size old: 90  60")}));
    }

    void boxBeyondIntFitsEveryPhoto()
    {
        const QString path = writeFile(encoded(quadrants(QSize(90, 60), fourColors), "jpeg"));
        // The first value is 2147483648, one more than an int can hold. Converting such a double
        // to int is undefined in C++, so the box has to be compared as a double or limited first.
        for (const double side : {double(std::numeric_limits<int>::max()) + 1, 1e18, 1e308}) {
            const std::optional<PhotoModel> photo = PhotoPreparation::prepare(path, side, side);
            QVERIFY2(photo, qPrintable(QString::number(side)));
            QVERIFY(photo->link.jsonText().startsWith("data:image/jpeg;base64,"));
        }
    }

    void readsEveryPictureFormat_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<QColor>>("seen");
        QTest::addColumn<QList<QColor>>("tile"); // empty: as seen
        const QImage picture = quadrants(QSize(60, 40), fourColors);
        QImage withAlpha = picture.convertToFormat(QImage::Format_ARGB32);
        // Makes the lower right quadrant, x from 30 and y from 20, fully transparent white. White
        // is chosen so that dropping the alpha would show up as white instead of black.
        for (int y = 20; y < 40; ++y)
            for (int x = 30; x < 60; ++x)
                withAlpha.setPixel(x, y, qRgba(255, 255, 255, 0));
        const QColor grey(110, 110, 110);
        const QList<QColor> asSeen;
        QTest::newRow("PNG") << encoded(picture, "png") << fourColors << asSeen;
        // The upload has no alpha: transparent comes out black; the tile keeps it.
        QTest::newRow("PNG, transparent corner")
            << encoded(withAlpha, "png") << QList<QColor>{red, green, blue, Qt::black}
            << QList<QColor>{red, green, blue, Qt::transparent};
        QTest::newRow("PNG, 16 bits")
            << encoded(picture.convertToFormat(QImage::Format_RGBX64), "png") << fourColors << asSeen;
        QTest::newRow("WebP") << encoded(picture, "webp", 100) << fourColors << asSeen;
        QTest::newRow("GIF") << gif(picture) << fourColors << asSeen;
        QTest::newRow("BMP") << encoded(picture, "bmp") << fourColors << asSeen;
        QTest::newRow("progressive JPEG") << progressiveJpeg(picture) << fourColors << asSeen;
        const QImage greyPicture = quadrants(QSize(60, 40), {grey, grey, grey, grey});
        QTest::newRow("grey JPEG") << encoded(greyPicture.convertToFormat(QImage::Format_Grayscale8), "jpeg",
                                              95)
                                   << QList<QColor>{grey, grey, grey, grey} << asSeen;
    }

    void readsEveryPictureFormat()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<QColor>, seen);
        QFETCH(QList<QColor>, tile);
        // Stops at an empty fixture, so that a picture that could not be made isn't mistaken for
        // one that could not be read.
        QVERIFY(!file.isEmpty());
        const std::optional<PhotoModel> photo = PhotoPreparation::prepare(writeFile(file), 30, 30);
        QVERIFY(photo);
        const QImage sent = decodedLink(photo->link);
        QCOMPARE(sent.size(), QSize(30, 20));
        QVERIFY(quadrantsAre(sent, seen, 24));
        // The centred square of the 60 x 40 original has 40 pixels a side. The uploaded image is
        // only 30 x 20, so the tile has to come from the original pixels.
        QCOMPARE(photo->thumbnail.size(), QSize(40, 40));
        QVERIFY(quadrantsAre(photo->thumbnail, tile.isEmpty() ? seen : tile, 24));
    }

    void thumbnailIsTheCentredSquareAtMost256_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("side");
        QTest::newRow("from the upload image") << QSize(1200, 900) << 1568 << 256;
        // In a box of 300 the upload is 300 x 225, and its short side is below 256. Enlarging it
        // would blur the tile, so the square is taken from the 900 pixels the file offers.
        QTest::newRow("upload image too small: from the file") << QSize(1200, 900) << 300 << 256;
        // In the box of 1568 the factor is 0.784, which leaves about 235 pixels of width. That is
        // below 256 too, though the box looks large enough at first sight.
        QTest::newRow("tall") << QSize(300, 2000) << 1568 << 256;
        // The short side of 50 sets the square, and it is not enlarged to 256.
        QTest::newRow("small photo keeps its pixels") << QSize(100, 50) << 1568 << 50;
    }

    void thumbnailIsTheCentredSquareAtMost256()
    {
        QFETCH(QSize, size);
        QFETCH(int, box);
        QFETCH(int, side);
        // The square in the middle is green and what lies outside it blue, so a crop that is
        // shifted or too wide brings blue into a corner of the tile.
        const QString path = writeFile(encoded(centredSquare(size, green, blue), "jpeg", 95));
        const std::optional<PhotoModel> photo = PhotoPreparation::prepare(path, box, box);
        QVERIFY(photo);
        const QImage &thumbnail = photo->thumbnail;
        QCOMPARE(thumbnail.size(), QSize(side, side));
        // Only the centred square: none of the blue around it. (The outermost
        // pixels carry some of the fixture's JPEG colour bleed.)
        const int in = side / 16;
        const int last = side - 1 - in;
        for (const QPoint p : {QPoint(in, in), QPoint(last, in), QPoint(in, last), QPoint(last, last),
                               QPoint(side / 2, side / 2)})
            QVERIFY2(near(thumbnail.pixel(p), green, 40), qPrintable(QColor(thumbnail.pixel(p)).name()));
        // At 256 pixels a row may take 1028 bytes at most. A tile that was merely a view into the
        // larger picture would have that picture's row length and keep its whole buffer in memory.
        QVERIFY(thumbnail.bytesPerLine() <=
                qsizetype(side) * 4 + 4); // compact, not a window on a bigger buffer
    }

    // Picking the same file twice gives two entries with different ids but equal links. The second
    // comparison also requires that preparing a photo is repeatable down to the byte.
    void eachPickIsItsOwnEntry()
    {
        const QString path = writeFile(encoded(quadrants(QSize(80, 60), fourColors), "jpeg"));
        const std::optional<PhotoModel> first = PhotoPreparation::prepare(path, 1568, 1568);
        const std::optional<PhotoModel> second = PhotoPreparation::prepare(path, 1568, 1568);
        QVERIFY(first && second);
        QVERIFY(!first->id.isNull() && !second->id.isNull());
        QVERIFY(first->id != second->id);
        QCOMPARE(first->source, second->source);
        QCOMPARE(first->link, second->link);
    }
};

// Runs the tests with a plain QCoreApplication: images can be read, scaled and written without a
// display. The moc output is included below because a class with Q_OBJECT that is declared in a
// .cpp file needs its meta-object code in the same source file.
QTEST_GUILESS_MAIN(TestImage)
#include "tst_image.moc"
