#include "Image/ImageFixtures.h"
#include "Platform/Library/LibraryThumbnailProvider.h"
#include "Platform/Library/PhotoLibraryModel.h"
#include "Platform/Library/PhotoLibraryScan.h"
#include "Platform/Library/SharedThumbnails.h"
#include "Platform/Library/ThumbnailRequests.h"
#include "Services/Image/DecodeBudget.h"
#include "Services/Image/PickedImageReader.h"

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <thread>
#include <vector>

namespace {
const QList<QColor> fourColors{Qt::red, Qt::green, Qt::blue, Qt::yellow};

QImage solid(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The library's image-provider id of a photo.
QString idOf(const QString &path)
{
    const QFileInfo info(path);
    return PhotoLibraryModel::thumbnailSource({info.absoluteFilePath(), info.lastModified().toMSecsSinceEpoch(), info.size()})
        .mid(QStringLiteral("image://library/").size());
}

struct PngChunk
{
    QByteArray type;
    QByteArray data;
};

QList<PngChunk> pngChunks(const QByteArray &png)
{
    QList<PngChunk> chunks;
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return chunks;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        chunks.append({png.mid(at + 4, 4), png.mid(at + 8, qsizetype(length))});
        at += 12 + qsizetype(length);
    }
    return chunks;
}

quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The PNG with tEXt chunks added before its end, after the pixels.
QByteArray withTextChunks(const QByteArray &png, const QList<QPair<QByteArray, QByteArray>> &keys)
{
    QByteArray text;
    for (const auto &[key, value] : keys) {
        const QByteArray typed = "tEXt" + key + '\0' + value;
        QByteArray length(4, '\0'), crc(4, '\0');
        qToBigEndian<quint32>(quint32(typed.size() - 4), length.data());
        qToBigEndian<quint32>(pngCrc(typed), crc.data());
        text += length + typed + crc;
    }
    const qsizetype end = png.lastIndexOf("IEND") - 4;
    return png.left(end) + text + png.mid(end);
}

// What `gio info` says of a file (its "uri:" line, and the attributes asked
// for), with the cache home given.
QMap<QString, QByteArray> gio(const QString &path, const QString &attributes, const QString &cacheHome)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    // gio names the fields it prints in the desktop's language: read them in English.
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    QStringList arguments{QStringLiteral("info")};
    if (!attributes.isEmpty())
        arguments << QStringLiteral("-a") << attributes;
    process.start(QStringLiteral("gio"), arguments << path);
    process.waitForFinished(10000);
    QMap<QString, QByteArray> out;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        const qsizetype colon = trimmed.indexOf(": ");
        if (colon > 0)
            out.insert(QString::fromUtf8(trimmed.left(colon)), trimmed.mid(colon + 2));
    }
    return out;
}

// Overwrites the middle of a file with marker bytes (no JPEG decodes past
// them), keeping its size and time.
void spoil(const QString &path, const QDateTime &stamp)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    QVERIFY(file.seek(size / 4));
    file.write(QByteArray(qsizetype(size / 2), '\xff'));
    QVERIFY(file.flush()); // a later flush would stamp the file anew
    QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
}
} // namespace

// The desktop's photo library: which files it lists, in which order, and the
// thumbnails it shows: from the desktop's shared cache, a camera's EXIF
// thumbnail, or made here and kept in that cache for everyone.
class TestPhotoLibrary : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString root() const { return m_dir.filePath(QStringLiteral("Pictures")); }

    void write(const QString &relative, const QByteArray &bytes, qint64 ageSeconds)
    {
        const QString path = QDir(root()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(QDateTime::fromSecsSinceEpoch(1'700'000'000 - ageSeconds), QFileDevice::FileModificationTime));
    }

    static QStringList relative(const QList<PhotoLibraryScan::Entry> &entries, const QString &root)
    {
        QStringList out;
        for (const PhotoLibraryScan::Entry &entry : entries)
            out << QDir(root).relativeFilePath(entry.path);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QByteArray jpeg = ImageFixtures::encoded(ImageFixtures::quadrants(QSize(90, 60), {Qt::red, Qt::green, Qt::blue, Qt::yellow}), "jpeg", 95);
        write(QStringLiteral("new.jpg"), ImageFixtures::withExif(jpeg, 6), 1);
        write(QStringLiteral("trip/day 2/b.PNG"), ImageFixtures::encoded(QImage(40, 40, QImage::Format_RGB32), "png"), 2);
        write(QStringLiteral("same-time-b.webp"), ImageFixtures::encoded(QImage(40, 40, QImage::Format_RGB32), "webp"), 3);
        write(QStringLiteral("same-time-a.gif"), ImageFixtures::gif(QImage(8, 8, QImage::Format_RGB32)), 3);
        write(QStringLiteral("old.bmp"), ImageFixtures::encoded(QImage(8, 8, QImage::Format_RGB32), "bmp"), 100);
        write(QStringLiteral("notes.txt"), "text", 0);
        write(QStringLiteral("movie.mp4"), "not a photo", 0);
        write(QStringLiteral(".hidden.jpg"), jpeg, 0);
        write(QStringLiteral(".thumbnails/x.jpg"), jpeg, 0);
    }

    void scanListsPhotosNewestFirst()
    {
        QCOMPARE(relative(PhotoLibraryScan::scan(root()), root()),
                 (QStringList{"new.jpg", "trip/day 2/b.PNG", "same-time-a.gif", "same-time-b.webp", "old.bmp"}));
        QCOMPARE(relative(PhotoLibraryScan::scan(root(), 2), root()).size(), 2);
        QVERIFY(PhotoLibraryScan::scan(m_dir.filePath(QStringLiteral("nowhere"))).isEmpty());
        QVERIFY(PhotoLibraryScan::scan(QString()).isEmpty());
    }

    void modelLoadsOffTheUiThreadAndReloads()
    {
        PhotoLibraryModel model(root());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy loaded(&model, &PhotoLibraryModel::loaded);
        model.reload();
        QVERIFY(model.loading());
        QCOMPARE(model.count(), 0); // the answer comes later
        QVERIFY(loaded.wait());
        QVERIFY(!model.loading());
        QCOMPARE(model.count(), 5);
        const QModelIndex first = model.index(0);
        QCOMPARE(first.data(PhotoLibraryModel::FileNameRole).toString(), QStringLiteral("new.jpg"));
        QCOMPARE(first.data(PhotoLibraryModel::FileUrlRole).toUrl(), QUrl::fromLocalFile(QDir(root()).filePath(QStringLiteral("new.jpg"))));
        QVERIFY(first.data(PhotoLibraryModel::ThumbnailRole).toString().startsWith(QStringLiteral("image://library/")));

        // A new photo shows at the next reload; two reloads in a row answer once each, the last one counts.
        write(QStringLiteral("newest.png"), ImageFixtures::encoded(QImage(8, 8, QImage::Format_RGB32), "png"), 0);
        model.reload();
        model.reload();
        QTRY_COMPARE(loaded.count(), 2);
        QCOMPARE(model.count(), 6);
        QCOMPARE(model.index(0).data(PhotoLibraryModel::FileNameRole).toString(), QStringLiteral("newest.png"));
        QVERIFY(QFile::remove(QDir(root()).filePath(QStringLiteral("newest.png"))));
    }

    // A thumbnail made here goes into the desktop's shared cache as the
    // standard has it, and is what the next request reads: named by the MD5
    // of the file's URI (GLib's own), owner-only, its keys in tEXt chunks
    // that GLib itself accepts; a changed file makes it stale.
    void thumbnailsMadeHereFollowTheStandard()
    {
        QTemporaryDir cacheHome;
        const SharedThumbnails cache(cacheHome.filePath(QStringLiteral("thumbnails")));
        DecodeBudget budget;
        // A name with a space, a semicolon, a hash and an accent: escaped as GLib escapes them.
        const QString photo = QDir(root()).filePath(QStringLiteral("été; #1/landscape.jpg"));
        write(QDir(root()).relativeFilePath(photo),
              ImageFixtures::withExif(ImageFixtures::encoded(ImageFixtures::quadrants(QSize(900, 600), fourColors), "jpeg", 92), 6), 5);
        const QString id = idOf(photo);

        LibraryThumbnailProvider::Source source{};
        const LibraryThumbnailProvider::Made made =
            LibraryThumbnailProvider::thumbnail(id, QSize(129, 129), cache, {&budget, nullptr}, &source);
        QCOMPARE(source, LibraryThumbnailProvider::Source::decoded);
        // Upright (the stored bottom-left, blue, at the top left), covering the cell.
        QCOMPARE(made.image.size(), QSize(129, 193));
        QVERIFY(ImageFixtures::near(made.image.pixel(20, 20), Qt::blue, 40));
        QVERIFY(ImageFixtures::near(made.image.pixel(110, 20), Qt::red, 40));

        // GLib names the file and its thumbnail as we do, and calls it valid.
        const QByteArray gioUri = gio(photo, {}, cacheHome.path()).value(QStringLiteral("uri"));
        QCOMPARE(gioUri, SharedThumbnails::uriOf(photo));
        const QString stored = cache.pathIn("large", photo);
        QCOMPARE(QFileInfo(stored).fileName(),
                 QString::fromLatin1(QCryptographicHash::hash(gioUri, QCryptographicHash::Md5).toHex()) + ".png");
        const QMap<QString, QByteArray> glib = gio(photo, QStringLiteral("thumbnail::path,thumbnail::is-valid"), cacheHome.path());
        QCOMPARE(glib.value(QStringLiteral("thumbnail::path")), QFile::encodeName(stored));
        QCOMPARE(glib.value(QStringLiteral("thumbnail::is-valid")), QByteArray("TRUE"));

        // Read byte by byte: tEXt chunks before the pixels, the large flavour's size.
        QFile file(stored);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<PngChunk> chunks = pngChunks(file.readAll());
        QVERIFY(!chunks.isEmpty());
        QCOMPARE(chunks.first().type, QByteArray("IHDR"));
        QCOMPARE(qFromBigEndian<quint32>(chunks.first().data.constData()), 171u); // 600 x 900 upright, into 256
        QCOMPARE(qFromBigEndian<quint32>(chunks.first().data.constData() + 4), 256u);
        QMap<QByteArray, QByteArray> text;
        for (const PngChunk &chunk : chunks) {
            if (chunk.type == "IDAT")
                break;
            if (chunk.type == "tEXt")
                text.insert(chunk.data.left(chunk.data.indexOf('\0')), chunk.data.mid(chunk.data.indexOf('\0') + 1));
        }
        const QFileInfo photoInfo(photo);
        QCOMPARE(text.value("Thumb::URI"), gioUri);
        QCOMPARE(text.value("Thumb::MTime"), QByteArray::number(photoInfo.lastModified().toSecsSinceEpoch()));
        QCOMPARE(text.value("Thumb::Size"), QByteArray::number(photoInfo.size()));
        QCOMPARE(text.value("Thumb::Image::Width"), QByteArray("600"));
        // Owner-only, in owner-only folders (owner, group and other bits).
        QCOMPARE(QFileInfo(stored).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        for (const QString &folder : {cache.root(), cache.root() + QStringLiteral("/large")})
            QCOMPARE(QFileInfo(folder).permissions() & 0x7077,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // Kept: with the photo's bytes spoilt but its size and time as they
        // were, the next request still shows it, and decodes nothing.
        const QDateTime stamp = photoInfo.lastModified();
        spoil(photo, stamp);
        const quint64 decodes = budget.grantCount();
        const LibraryThumbnailProvider::Made again =
            LibraryThumbnailProvider::thumbnail(id, QSize(129, 129), cache, {&budget, nullptr}, &source);
        QCOMPARE(source, LibraryThumbnailProvider::Source::sharedCache);
        QVERIFY(ImageFixtures::near(again.image.pixel(20, 20), Qt::blue, 40));
        QCOMPARE(budget.grantCount(), decodes);

        // Touched: stale. The spoilt photo no longer decodes, which is noted
        // in fail/ and not tried again while the file stays as it is.
        QFile touched(photo);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(stamp.addSecs(60), QFileDevice::FileModificationTime));
        touched.close();
        QVERIFY(LibraryThumbnailProvider::thumbnail(id, QSize(129, 129), cache, {&budget, nullptr}).image.isNull());
        const SharedThumbnails::Source now = *SharedThumbnails::sourceOf(photo);
        QVERIFY(cache.hasFailed(now));
        const quint64 tried = budget.grantCount();
        QVERIFY(LibraryThumbnailProvider::thumbnail(id, QSize(129, 129), cache, {&budget, nullptr}, &source).image.isNull());
        QCOMPARE(source, LibraryThumbnailProvider::Source::none);
        QCOMPARE(budget.grantCount(), tried);
    }

    // The desktop's own thumbnailer made this one (gdk-pixbuf-thumbnailer, as
    // GNOME runs it), and the keys are written as its factory writes them,
    // after the pixels: it is used as it is, and the photo never decoded. A
    // thumbnail too small for the cell is passed over.
    void aThumbnailAnotherProgramWroteIsUsed()
    {
        const QString thumbnailer = QStandardPaths::findExecutable(QStringLiteral("gdk-pixbuf-thumbnailer"));
        QVERIFY2(!thumbnailer.isEmpty(), "gdk-pixbuf-thumbnailer (Debian libgdk-pixbuf2.0-bin, scripts/deps.sh)");
        QTemporaryDir cacheHome;
        const SharedThumbnails cache(cacheHome.filePath(QStringLiteral("thumbnails")));
        DecodeBudget budget;
        const QString photo = QDir(root()).filePath(QStringLiteral("others/red.jpg"));
        write(QDir(root()).relativeFilePath(photo), ImageFixtures::encoded(solid(QSize(800, 600), Qt::red), "jpeg", 90), 7);
        const QString elsewhere = m_dir.filePath(QStringLiteral("green.png"));
        QVERIFY(solid(QSize(800, 600), Qt::green).save(elsewhere));
        const QString made = m_dir.filePath(QStringLiteral("made.png"));
        QCOMPARE(QProcess::execute(thumbnailer, {QStringLiteral("-s"), QStringLiteral("256"), elsewhere, made}), 0);
        QFile output(made);
        QVERIFY(output.open(QIODevice::ReadOnly));
        const QFileInfo info(photo);
        const QByteArray png = withTextChunks(output.readAll(),
                                              {{"Thumb::URI", SharedThumbnails::uriOf(photo)},
                                               {"Thumb::MTime", QByteArray::number(info.lastModified().toSecsSinceEpoch())},
                                               {"Software", "GNOME::ThumbnailFactory"}});
        QVERIFY(QDir().mkpath(cache.root() + QStringLiteral("/large")));
        QFile placed(cache.pathIn("large", photo));
        QVERIFY(placed.open(QIODevice::WriteOnly));
        placed.write(png);
        placed.close();

        LibraryThumbnailProvider::Source source{};
        const QImage shown = LibraryThumbnailProvider::thumbnail(idOf(photo), QSize(129, 129), cache, {&budget, nullptr}, &source).image;
        QCOMPARE(source, LibraryThumbnailProvider::Source::sharedCache);
        QVERIFY(ImageFixtures::near(shown.pixel(shown.width() / 2, shown.height() / 2), Qt::green, 30));
        QCOMPARE(budget.grantCount(), quint64(0));
        QCOMPARE(shown.height(), 129); // 256 x 192 covering the cell

        // For a cell of 200 its 192 rows are too few: the photo is decoded
        // and a thumbnail of the next flavour made from it.
        const QImage larger = LibraryThumbnailProvider::thumbnail(idOf(photo), QSize(200, 200), cache, {&budget, nullptr}, &source).image;
        QCOMPARE(source, LibraryThumbnailProvider::Source::decoded);
        QVERIFY(ImageFixtures::near(larger.pixel(10, 10), Qt::red, 30));
        QVERIFY(QFileInfo::exists(cache.pathIn("x-large", photo)));
    }

    // A camera's EXIF thumbnail shows before any decode when it is at least
    // the size of the cell and has the photo's shape; turned as the photo is.
    void exifThumbnailsServeWhenLargeEnough_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("exif");
        QTest::addColumn<int>("cell");
        QTest::addColumn<bool>("fromExif");
        QTest::newRow("320 x 240 for a 4:3 photo, cell 200") << QSize(1600, 1200) << QSize(320, 240) << 200 << true;
        QTest::newRow("too small for a cell of 300") << QSize(1600, 1200) << QSize(320, 240) << 300 << false;
        QTest::newRow("letterboxed: a 16:9 photo's in 4:3") << QSize(1920, 1080) << QSize(320, 240) << 100 << false;
    }

    void exifThumbnailsServeWhenLargeEnough()
    {
        QFETCH(QSize, photo);
        QFETCH(QSize, exif);
        QFETCH(int, cell);
        QFETCH(bool, fromExif);
        QTemporaryDir cacheHome;
        const SharedThumbnails cache(cacheHome.filePath(QStringLiteral("thumbnails")));
        DecodeBudget budget;
        const QString path = QDir(root()).filePath(QStringLiteral("exif/%1.jpg").arg(QTest::currentDataTag()).replace(QLatin1Char(':'), QLatin1Char('-')));
        // The photo red, its EXIF thumbnail green with a blue left half; EXIF orientation 6.
        QImage small = solid(exif, Qt::green);
        QPainter(&small).fillRect(0, 0, exif.width() / 2, exif.height(), Qt::blue);
        write(QDir(root()).relativeFilePath(path),
              ImageFixtures::withExifThumbnail(ImageFixtures::encoded(solid(photo, Qt::red), "jpeg", 90), 6,
                                               ImageFixtures::encoded(small, "jpeg", 90)),
              9);
        LibraryThumbnailProvider::Source source{};
        const QImage shown = LibraryThumbnailProvider::thumbnail(idOf(path), QSize(cell, cell), cache, {&budget, nullptr}, &source).image;
        QVERIFY(!shown.isNull());
        if (fromExif) {
            QCOMPARE(source, LibraryThumbnailProvider::Source::exifThumbnail);
            QCOMPARE(budget.grantCount(), quint64(0));
            // Turned a quarter right: the blue left half is now on top.
            QVERIFY(ImageFixtures::near(shown.pixel(shown.width() / 2, 10), Qt::blue, 40));
            QVERIFY(ImageFixtures::near(shown.pixel(shown.width() / 2, shown.height() - 10), Qt::green, 40));
            QVERIFY(shown.height() > shown.width());
        } else {
            QCOMPARE(source, LibraryThumbnailProvider::Source::decoded);
            QVERIFY(ImageFixtures::near(shown.pixel(shown.width() / 2, shown.height() / 2), Qt::red, 40));
        }
    }

    void brokenRefusedAndCancelledGiveNothing()
    {
        QTemporaryDir cacheHome;
        const SharedThumbnails cache(cacheHome.filePath(QStringLiteral("thumbnails")));
        DecodeBudget budget;
        write(QStringLiteral("cut.jpg"), ImageFixtures::encoded(ImageFixtures::patterned(QSize(200, 200), QImage::Format_RGB32), "jpeg", 90).left(600), 0);
        const QString cut = QDir(root()).filePath(QStringLiteral("cut.jpg"));
        QVERIFY(LibraryThumbnailProvider::thumbnail(idOf(cut), QSize(), cache, {&budget, nullptr}).image.isNull());
        QVERIFY(cache.hasFailed(*SharedThumbnails::sourceOf(cut)));
        QVERIFY(LibraryThumbnailProvider::thumbnail(QStringLiteral("no-path"), QSize(), cache).image.isNull());

        // Past the budget: refused with its reason, and not marked as failed.
        write(QStringLiteral("panorama.jpg"), ImageFixtures::greyProgressiveJpeg(QSize(16384, 16384), false), 0);
        const QString panorama = QDir(root()).filePath(QStringLiteral("panorama.jpg"));
        const LibraryThumbnailProvider::Made refused = LibraryThumbnailProvider::thumbnail(idOf(panorama), QSize(), cache, {&budget, nullptr});
        QVERIFY(refused.image.isNull());
        QCOMPARE(refused.refusal, QStringLiteral("This photo is too large to prepare (progressive, 268 MP)"));
        QVERIFY(!cache.hasFailed(*SharedThumbnails::sourceOf(panorama)));

        const std::atomic<bool> cancelled{true};
        const QString photo = QDir(root()).filePath(QStringLiteral("new.jpg"));
        QVERIFY(LibraryThumbnailProvider::thumbnail(idOf(photo), QSize(), cache, {&budget, &cancelled}).image.isNull());
        QVERIFY(!cache.hasFailed(*SharedThumbnails::sourceOf(photo)));
        for (const QString &name : {QStringLiteral("cut.jpg"), QStringLiteral("panorama.jpg")})
            QVERIFY(QFile::remove(QDir(root()).filePath(name)));
    }

    // The sheet's decodes hold from a share of their own while they run:
    // progressive photos (the costly ones) go a few at a time, one that needs
    // more than the whole share goes alone and is still made, and a thumbnail
    // found in the cache takes nothing from it.
    void theSheetsDecodesHoldFromTheirShare()
    {
        QTemporaryDir cacheHome;
        const SharedThumbnails cache(cacheHome.filePath(QStringLiteral("thumbnails")));
        QStringList paths;
        for (int i = 0; i < 6; ++i) {
            const QImage picture = ImageFixtures::patterned(QSize(1200 + 8 * i, 900), QImage::Format_RGB32);
            write(QStringLiteral("share/web-%1.jpg").arg(i), ImageFixtures::progressiveJpeg(picture), 0);
            paths << QDir(root()).filePath(QStringLiteral("share/web-%1.jpg").arg(i));
        }
        write(QStringLiteral("share/large.jpg"),
              ImageFixtures::progressiveJpeg(ImageFixtures::patterned(QSize(3000, 2000), QImage::Format_RGB32)), 0);
        paths << QDir(root()).filePath(QStringLiteral("share/large.jpg"));
        PickedImageReader small(paths.first());
        const qint64 one = small.peakBytes(QSize(341, 256));
        QVERIFY(one > 1'000'000); // the coefficients of a progressive file
        QVERIFY(PickedImageReader(paths.last()).peakBytes(QSize(384, 256)) > 2 * one);

        DecodeBudget budget;
        DecodeBudget share(2 * one + one / 2); // two of the small ones at a time, the large one alone
        std::vector<std::thread> sheet;
        std::atomic<int> made{0};
        for (const QString &path : std::as_const(paths))
            sheet.emplace_back([&, path] {
                LibraryThumbnailProvider::Source source = LibraryThumbnailProvider::Source::none;
                if (!LibraryThumbnailProvider::thumbnail(idOf(path), QSize(128, 128), cache, {&budget, nullptr},
                                                         &source, &share).image.isNull()
                    && source == LibraryThumbnailProvider::Source::decoded)
                    ++made;
            });
        for (std::thread &thread : sheet)
            thread.join();
        QCOMPARE(made.load(), int(paths.size()));
        QCOMPARE(share.grantCount(), quint64(paths.size()));
        QVERIFY(share.peakReservedBytes() <= share.totalBytes());
        QCOMPARE(share.reservedBytes(), qint64(0));

        LibraryThumbnailProvider::Source source = LibraryThumbnailProvider::Source::none;
        QVERIFY(!LibraryThumbnailProvider::thumbnail(idOf(paths.last()), QSize(128, 128), cache, {&budget, nullptr},
                                                     &source, &share).image.isNull());
        QCOMPARE(source, LibraryThumbnailProvider::Source::sharedCache);
        QCOMPARE(share.grantCount(), quint64(paths.size()));
        QVERIFY(QDir(QDir(root()).filePath(QStringLiteral("share"))).removeRecursively());
    }

    // Closing the sheet stops the thumbnails still being made: a request
    // waiting for the decode budget ends at once, empty and without an error.
    void closingTheSheetStopsItsThumbnails()
    {
        QTemporaryDir cacheHome;
        DecodeBudget budget;
        std::optional<DecodeBudget::Reservation> held = budget.reserve(budget.totalBytes()).reservation;
        auto requests = std::make_shared<ThumbnailRequests>();
        auto provider = std::make_unique<LibraryThumbnailProvider>(
            SharedThumbnails(cacheHome.filePath(QStringLiteral("thumbnails"))), requests, &budget);
        PhotoLibraryModel model(root(), requests);
        const QString photo = QDir(root()).filePath(QStringLiteral("new.jpg"));
        std::unique_ptr<QQuickImageResponse> response(provider->requestImageResponse(idOf(photo), QSize(129, 129)));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        QTest::qWait(50);
        QCOMPARE(finished.count(), 0); // waiting for the budget
        QCOMPARE(requests->count(), 1);
        model.cancelThumbnails();
        QVERIFY(finished.wait(5000));
        QVERIFY(response->errorString().isEmpty());
        provider.reset(); // its workers done
        response.reset();
        QCOMPARE(requests->count(), 0);
        QCOMPARE(budget.grantCount(), quint64(1)); // only the test's own
    }
};

QTEST_GUILESS_MAIN(TestPhotoLibrary)
#include "tst_photolibrary.moc"
