#include "ImageFixtures.h"
#include "Services/Image/DecodeBudget.h"
#include "Services/Image/JpegDecoder.h"
#include "Services/Image/PhotoPreparation.h"
#include "Services/Image/PickedImageReader.h"
#include "Services/Image/WatchedFile.h"
#include "Support/ConsoleSpy.h"
#include "Support/PeakMemory.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <thread>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

using namespace ImageFixtures;

namespace {

// A progressive JPEG written by libjpeg itself with the given sampling of the
// first component (2, 2: 4:2:0; 1, 1: none), or in grey.
QByteArray libjpegProgressive(const QImage &picture, int h, int v, bool grey)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    if (grey)
        jpeg_set_colorspace(&info, JCS_GRAYSCALE);
    info.comp_info[0].h_samp_factor = h;
    info.comp_info[0].v_samp_factor = v;
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto *row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

// libjpeg alone, with its own memory manager and the decoder's settings.
QImage libjpegDecode(const QByteArray &file, int m)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(file.constData()), (unsigned long)file.size());
    jpeg_read_header(&info, TRUE);
    info.scale_num = unsigned(m);
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    QImage image(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

constexpr qint64 MB = qint64(1) << 20;

} // namespace

// Decodes of outside photos run under a memory budget: a progressive JPEG's
// coefficient arrays, the largest part of such a decode, are counted from its
// header before anything is allocated, and a photo past the budget is refused
// with a message instead of taking the process's memory.
class TestDecodeBudget : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_counter = 0;

    QString writeFile(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("photo%1.jpg").arg(++m_counter));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write a fixture");
        return path;
    }

private Q_SLOTS:
    // The coefficient arrays held outside libjpeg's memory manager (laid out
    // by MCU row, pages mapped in by a thread) decode to exactly what libjpeg
    // alone makes of the file.
    void multiScanFilesDecodeAsLibjpegAloneDoes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("scaleNumerator");
        const QImage picture = patterned(QSize(1001, 777), QImage::Format_RGB32);
        QTest::newRow("4:2:0, odd size, 2/8") << libjpegProgressive(picture, 2, 2, false) << 2;
        QTest::newRow("4:2:0, full size") << libjpegProgressive(picture, 2, 2, false) << 8;
        QTest::newRow("4:4:4, 3/8") << libjpegProgressive(picture, 1, 1, false) << 3;
        QTest::newRow("4:2:2, 1/8") << libjpegProgressive(picture, 2, 1, false) << 1;
        QTest::newRow("grey, 4/8") << libjpegProgressive(picture, 1, 1, true) << 4;
        QTest::newRow("Qt's progressive writer") << progressiveJpeg(picture) << 2;
    }

    void multiScanFilesDecodeAsLibjpegAloneDoes()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, scaleNumerator);
        QBuffer device(&file);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const std::optional<JpegDecoder::Header> header = JpegDecoder::readHeader(device);
        QVERIFY(header);
        QVERIFY(header->multipleScans);
        QVERIFY(header->coefficientBytes > 0);
        QVERIFY(device.seek(0));
        // Exactly what the arrays take is allowed; a byte less is not.
        const JpegDecoder::Result decoded =
            JpegDecoder::decode(device, scaleNumerator, nullptr, {header->coefficientBytes, nullptr});
        QCOMPARE(decoded.outcome, JpegDecoder::Outcome::decoded);
        QCOMPARE(decoded.image, libjpegDecode(file, scaleNumerator));
        QVERIFY(device.seek(0));
        QCOMPARE(JpegDecoder::decode(device, scaleNumerator, nullptr, {header->coefficientBytes - 1, nullptr}).outcome,
                 JpegDecoder::Outcome::tooLarge);
    }

    // What the header says the arrays take: 128 bytes for each block of each
    // component, rounded up to whole MCUs; nothing for a file in one scan.
    void coefficientBytesComeFromTheHeader_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("expected");
        // 16384 / 8 = 2048 blocks a side; chroma at 4:2:0 has a quarter as many.
        QTest::newRow("16384² progressive, 4:4:4") << greyProgressiveJpeg(QSize(16384, 16384), false)
                                                  << qint64(3) * 2048 * 2048 * 128;
        QTest::newRow("16384² progressive, 4:2:0") << greyProgressiveJpeg(QSize(16384, 16384), true)
                                                  << qint64(2048 * 2048 + 2 * 1024 * 1024) * 128;
        // 12000 x 4000 at 4:2:0: luma 1500 x 500, chroma 750 x 250 blocks.
        QTest::newRow("48 MP progressive, 4:2:0") << greyProgressiveJpeg(QSize(12000, 4000), true)
                                                 << qint64(1500 * 500 + 2 * 750 * 250) * 128;
        // 1001 x 777 at 4:2:0: MCUs of 16, so luma 126 x 98 blocks, chroma 63 x 49.
        QTest::newRow("odd size, padded to MCUs")
            << libjpegProgressive(patterned(QSize(1001, 777), QImage::Format_RGB32), 2, 2, false)
            << qint64(126 * 98 + 2 * 63 * 49) * 128;
        QTest::newRow("baseline") << encoded(patterned(QSize(1001, 777), QImage::Format_RGB32), "jpeg", 90)
                                  << qint64(0);
    }

    void coefficientBytesComeFromTheHeader()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint64, expected);
        QBuffer device(&file);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const std::optional<JpegDecoder::Header> header = JpegDecoder::readHeader(device);
        QVERIFY(header);
        QCOMPARE(header->coefficientBytes, expected);
        QCOMPARE(header->multipleScans, expected > 0);
    }

    // A photo whose decode would pass the budget gives no photo and a message
    // that says why; the same size in one scan needs far less and is prepared
    // under the same budget. Nothing reserved ever passes the total.
    void photosPastTheBudgetAreRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<QString>("refusal"); // empty: prepared
        const QImage picture = patterned(QSize(2000, 2000), QImage::Format_RGB32);
        // 2000 x 2000 without subsampling: 3 x 250 x 250 blocks, 24 MB of
        // coefficients; into the 400-pixel box, the rest takes about 4 MB.
        QTest::newRow("progressive, over 16 MB") << libjpegProgressive(picture, 1, 1, false) << 16 * MB
                                                 << "This photo is too large to prepare (progressive, 4 MP)";
        QTest::newRow("progressive, within 40 MB") << libjpegProgressive(picture, 1, 1, false) << 40 * MB << "";
        QTest::newRow("baseline, within 16 MB") << encoded(picture, "jpeg", 90) << 16 * MB << "";
        // Qt's handler reads an interlaced PNG whole (4 MB in 32 bits),
        // one without interlacing row by row into the scaled picture.
        QTest::newRow("interlaced PNG, over 4 MB") << interlacedPng(2000, 2000) << 4 * MB
                                                   << "This photo is too large to prepare (PNG, 4 MP)";
        QTest::newRow("PNG row by row, within 4 MB") << encoded(picture, "png") << 4 * MB << "";
        QTest::newRow("16384² progressive, default budget") << greyProgressiveJpeg(QSize(16384, 16384), false)
                                                           << DecodeBudget::DefaultBytes
                                                           << "This photo is too large to prepare (progressive, 268 MP)";
        QTest::newRow("48 MP progressive 4:2:0, default budget") << greyProgressiveJpeg(QSize(12000, 4000), true)
                                                                << DecodeBudget::DefaultBytes << "";
    }

    void photosPastTheBudgetAreRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint64, budget);
        QFETCH(QString, refusal);
        const QString path = writeFile(file);
        DecodeBudget decodes(budget);
        PeakMemory::reset();
        const qint64 before = PeakMemory::residentBytes();
        ConsoleSpy spy;

        const PhotoPreparation::Outcome outcome = PhotoPreparation::prepare(path, 400, 400, {&decodes, nullptr});

        QCOMPARE(outcome.refusal, refusal);
        QCOMPARE(outcome.photo.has_value(), refusal.isEmpty());
        QVERIFY(decodes.peakReservedBytes() <= budget);
        QCOMPARE(decodes.reservedBytes(), qint64(0)); // all given back
        if (!refusal.isEmpty())
            QCOMPARE(spy.lines(), QStringList()); // refused before the first line
        // The process grew by less than the budget: the 16384² photo's 1.5 GB
        // of coefficients were never allocated.
        if (PeakMemory::peakBytes() > 0)
            QVERIFY2(PeakMemory::peakBytes() - before <= budget,
                     qPrintable(QStringLiteral("grew %1 MB").arg((PeakMemory::peakBytes() - before) / MB)));
    }

    // The budget is held in order of arrival: a waiting photo is not passed by
    // smaller ones behind it, a cancelled wait lets the next one go, and one
    // past the whole budget is refused at once.
    void reservationsWaitInOrderOfArrival()
    {
        DecodeBudget budget(100);
        std::optional<DecodeBudget::Reservation> first = budget.reserve(60).reservation;
        QVERIFY(first);
        QCOMPARE(budget.reserve(101).refusal, DecodeBudget::Refusal::tooLarge);

        std::atomic<int> order{0};
        std::atomic<int> smallAt{0};
        std::atomic<qint64> heldWhenSmallWent{0};
        std::thread large([&] {
            auto grant = budget.reserve(60);
            ++order;
            // Held until the small one has its turn: both fit at once.
            for (int i = 0; i < 500 && smallAt.load() == 0; ++i)
                QThread::msleep(10);
        });
        QTRY_COMPARE(budget.waitingCount(), 1); // the large one is waiting, not served
        std::thread small([&] {
            auto grant = budget.reserve(10); // would fit now, but waits its turn
            // The large one's bytes are counted before the small one is served.
            heldWhenSmallWent = budget.reservedBytes();
            smallAt = ++order;
        });
        QTRY_COMPARE(budget.waitingCount(), 2);
        QThread::msleep(60);
        QCOMPARE(order.load(), 0);
        QCOMPARE(budget.reservedBytes(), qint64(60));

        first.reset(); // 60 back: the large one, then the small one
        large.join();
        small.join();
        QCOMPARE(heldWhenSmallWent.load(), qint64(70));
        QCOMPARE(order.load(), 2);
        QCOMPARE(budget.peakReservedBytes(), qint64(70));
        QCOMPARE(budget.reservedBytes(), qint64(0));

        // A wait given up passes the turn on.
        std::optional<DecodeBudget::Reservation> held = budget.reserve(90).reservation;
        std::atomic<bool> cancel{false};
        DecodeBudget::Refusal refusal = DecodeBudget::Refusal::tooLarge;
        bool granted = true;
        std::thread giving([&] {
            DecodeBudget::Grant grant = budget.reserve(50, &cancel);
            granted = grant.reservation.has_value();
            refusal = grant.refusal;
        });
        QTRY_COMPARE(budget.waitingCount(), 1);
        cancel = true;
        giving.join();
        QVERIFY(!granted);
        QCOMPARE(refusal, DecodeBudget::Refusal::cancelled);
        QCOMPARE(budget.waitingCount(), 0);
        QVERIFY(budget.reserve(10).reservation); // not stuck behind the one that left
    }

    // A read whose caller set the cancel flag stops without a picture and
    // without a refusal, for both of the decoder's paths.
    void cancelledReadsGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QImage picture = patterned(QSize(1600, 1200), QImage::Format_RGB32);
        QTest::newRow("baseline JPEG") << encoded(picture, "jpeg", 90);
        QTest::newRow("progressive JPEG") << libjpegProgressive(picture, 2, 2, false);
        QTest::newRow("PNG") << encoded(picture, "png");
    }

    void cancelledReadsGiveNothing()
    {
        QFETCH(QByteArray, file);
        const QString path = writeFile(file);
        std::atomic<bool> cancelled{true};
        DecodeBudget budget;
        const PhotoPreparation::Outcome outcome = PhotoPreparation::prepare(path, 400, 400, {&budget, &cancelled});
        QVERIFY(!outcome.photo);
        QVERIFY(outcome.refusal.isEmpty());
        cancelled = false;
        QVERIFY(PhotoPreparation::prepare(path, 400, 400, {&budget, &cancelled}).photo);
    }

    // The grey progressive fixture is a whole JPEG that decodes, given the memory.
    void greyProgressiveFixtureDecodes()
    {
        const QString path = writeFile(greyProgressiveJpeg(QSize(2048, 1536), true));
        PickedImageReader reader(path);
        QVERIFY(reader.isReadable());
        const std::optional<QImage> image = reader.read(QSize(512, 384));
        QVERIFY(image);
        QVERIFY(near(image->pixel(100, 100), QColor(128, 128, 128), 2));
        QVERIFY(near(image->pixel(511, 383), QColor(128, 128, 128), 2));
    }
};

QTEST_GUILESS_MAIN(TestDecodeBudget)
#include "tst_decodebudget.moc"
