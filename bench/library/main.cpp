// The photo library sheet over a pictures folder of 2,000 photos, as a camera
// roll and a downloads folder make one: 12 MP photos, some saved progressive
// (as browsers and messengers do), some with a camera's EXIF thumbnail (large
// enough to show, or too small), and a quarter already thumbnailed by the
// file manager in the shared cache.
//
// Measured: the scan against a bare directory listing and how much loading
// the model holds up the UI thread; the time to the first screen of
// thumbnails (cold, then with the shared cache warm), made as the sheet's image
// provider makes them, on as many worker threads; the process's peak resident memory
// while scrolling through every photo a screen at a time, the cells of the
// last screens keeping their images as the grid does; and what a thumbnail
// costs against Qt's own scaled decode of the same file.
//
//   bench_library [COUNT]   (default 2000)
//
// Goals: the first screen within 300 ms with a warm shared cache, the peak
// growing by at most 150 MB while scrolling. Exit status 0 when both are met,
// 2 when not, 1 when something fails. Not a test: the figures depend on the
// machine and on whatever else runs on it.
#include "Image/ImageFixtures.h"
#include "Platform/Library/LibraryThumbnailProvider.h"
#include "Platform/Library/PhotoLibraryModel.h"
#include "Platform/Library/PhotoLibraryScan.h"
#include "Services/Image/DecodeBudget.h"
#include "Support/PeakMemory.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr double firstScreenGoalMs = 300;
constexpr double peakGrowthGoalMB = 150;
// A phone-sized sheet: three columns of 130-pixel cells, eight rows on
// screen and the grid's two rows of cache buffer.
constexpr int screenCells = 30;
const QSize cell(130, 130);
constexpr int originalCount = 40;

enum class Kind { plain, progressive, exifThumbnail, smallExifThumbnail };

Kind kindOf(int original)
{
    return Kind(original % 4);
}

QImage picture(int i, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, size.width() / 200));
    painter.setBrush(QColor::fromHsv((i * 91) % 360, 200, 120));
    for (int k = 0; k < 12; ++k)
        painter.drawEllipse(QPoint((k * 331 + i * 97) % size.width(), (k * 173 + i * 61) % size.height()),
                            size.width() / (6 + k), size.height() / (5 + k));
    painter.end();
    // Sensor noise, so that files and decoding work come near a camera's.
    quint32 state = 2463534242u + quint32(i);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int n = int(state & 15) - 8;
            const QRgb p = row[x];
            row[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                          std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    return image;
}

// One of the originals, as its kind has it.
QByteArray original(int i)
{
    const QImage image = picture(i, QSize(4000, 3000));
    switch (kindOf(i)) {
    case Kind::progressive:
        return ImageFixtures::progressiveJpeg(image);
    case Kind::exifThumbnail:
        return ImageFixtures::withExifThumbnail(ImageFixtures::encoded(image, "jpeg", 92), 1,
                                                ImageFixtures::encoded(image.scaled(320, 240), "jpeg", 80));
    case Kind::smallExifThumbnail:
        return ImageFixtures::withExifThumbnail(ImageFixtures::encoded(image, "jpeg", 92), 1,
                                                ImageFixtures::encoded(image.scaled(160, 120), "jpeg", 80));
    case Kind::plain:
        break;
    }
    return ImageFixtures::encoded(image, "jpeg", 92);
}

double mb(qint64 bytes)
{
    return double(bytes) / (1024 * 1024);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// The cells from `first` on, asked for at once as the grid does when they come
// into view, each made on a worker of the pool as the sheet's image provider
// makes it (its thread count, its share, the process's decode budget); returns when every
// one has answered, their images in `shown`. (The provider's own responses
// can finish before anyone outside Qt Quick has connected to them.)
double showScreen(QThreadPool &pool, DecodeBudget &share, const SharedThumbnails &cache, const QStringList &ids,
                  qsizetype first, QList<QImage> &shown, int &missing)
{
    QElapsedTimer timer;
    timer.start();
    const qsizetype end = std::min(ids.size(), first + screenCells);
    QList<QImage> images(end - first);
    QSemaphore done;
    for (qsizetype i = first; i < end; ++i) {
        pool.start([&, i] {
            images[i - first] = LibraryThumbnailProvider::thumbnail(ids[i], cell, cache, {}, nullptr, &share).image;
            done.release();
        });
    }
    done.acquire(int(end - first));
    const double ms = timer.nsecsElapsed() / 1e6;
    for (const QImage &image : std::as_const(images))
        missing += image.isNull() ? 1 : 0;
    shown.append(images);
    return ms;
}

// A pool as the sheet's provider has one.
std::unique_ptr<QThreadPool> sheetPool()
{
    auto pool = std::make_unique<QThreadPool>();
    pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    return pool;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each line as it is measured, also into a file
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Pictures"));

    // 40 distinct photos, linked into 50 folders under 2,000 names: each name
    // is a photo of its own to the sheet and the cache, on 160 MB of disk.
    QList<QString> originals;
    qint64 originalBytes = 0;
    QDir().mkpath(dir.filePath(QStringLiteral("originals")));
    for (int i = 0; i < originalCount; ++i) {
        const QByteArray bytes = original(i);
        originals << dir.filePath(QStringLiteral("originals/%1.jpg").arg(i));
        QFile file(originals.last());
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        originalBytes += bytes.size();
    }
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("%1/album %2").arg(root).arg(i % 50);
        QDir().mkpath(folder);
        const QString name = QStringLiteral("%1/IMG_%2.jpg").arg(folder).arg(i, 5, 10, QLatin1Char('0'));
        if (::link(QFile::encodeName(originals[i % originalCount]).constData(), QFile::encodeName(name).constData()) != 0)
            return 1;
    }
    std::printf("%d photos of 4000 x 3000 (12 MP, %.1f MB each on average) in 50 folders: a quarter each plain,"
                " progressive, with a 320 x 240 EXIF thumbnail, with a 160 x 120 one (too small for a %d-pixel"
                " cell); %d cells a screen\n",
                count, mb(originalBytes) / originalCount, cell.width(), screenCells);

    // Scan against a bare listing.
    QElapsedTimer t;
    t.start();
    int listed = 0;
    for (QDirIterator it(root, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++listed;
    const double listMs = t.nsecsElapsed() / 1e6;
    t.restart();
    const QList<PhotoLibraryScan::Entry> entries = PhotoLibraryScan::scan(root);
    const double scanMs = t.nsecsElapsed() / 1e6;
    std::printf("scan: %.1f ms for %lld entries; bare listing %.1f ms (%d); ratio %.2f\n", scanMs,
                qlonglong(entries.size()), listMs, listed, scanMs / listMs);

    // The model loads off the UI thread: the longest gap between ticks of a 4 ms timer.
    PhotoLibraryModel model(root);
    QElapsedTimer gap;
    double longest = 0;
    QTimer tick;
    tick.setInterval(4);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed() / 1e6);
        gap.restart();
    });
    QEventLoop loop;
    QObject::connect(&model, &PhotoLibraryModel::loaded, &loop, &QEventLoop::quit);
    gap.start();
    tick.start();
    t.restart();
    model.reload();
    loop.exec();
    tick.stop();
    std::printf("model: %d rows after %.1f ms; longest UI-thread gap meanwhile %.1f ms (timer every 4 ms)\n",
                model.count(), t.nsecsElapsed() / 1e6, longest);

    QStringList ids;
    for (const PhotoLibraryScan::Entry &entry : entries)
        ids << PhotoLibraryModel::thumbnailSource(entry).mid(16);

    // The file manager has shown a quarter of them: its "large" thumbnails are there.
    const SharedThumbnails cache(dir.filePath(QStringLiteral("cache/thumbnails")));
    {
        QList<QImage> made;
        for (int i = 0; i < originalCount; ++i) {
            QImageReader reader(originals[i]);
            reader.setScaledSize(QSize(256, 192));
            made << reader.read();
        }
        int stored = 0;
        for (const PhotoLibraryScan::Entry &entry : entries) {
            const int i = QFileInfo(entry.path).baseName().mid(4).toInt();
            const std::optional<SharedThumbnails::Source> source = SharedThumbnails::sourceOf(entry.path);
            if (i % 4 == 3 && source && cache.store(*source, made[i % originalCount], "large", QSize(4000, 3000)))
                ++stored;
        }
        std::printf("shared cache: %d thumbnails written beforehand by another program\n", stored);
    }

    // Cold: the first screen, then every screen in turn. The grid keeps the
    // cells on screen and in its cache buffer: the last two screens' images.
    bool allMet = true;
    const qint64 residentBefore = PeakMemory::residentBytes();
    const bool peakReset = PeakMemory::reset();
    QList<double> screenMs;
    int missing = 0;
    double coldFirstMs = 0;
    double scrollMs = 0;
    {
        const std::unique_ptr<QThreadPool> pool = sheetPool();
        DecodeBudget share(LibraryThumbnailProvider::SheetShareBytes);
        QList<QImage> previous, shown;
        t.restart();
        for (qsizetype first = 0; first < ids.size(); first += screenCells) {
            previous = std::exchange(shown, {});
            screenMs << showScreen(*pool, share, cache, ids, first, shown, missing);
            if (first == 0)
                coldFirstMs = screenMs.last();
        }
        scrollMs = t.nsecsElapsed() / 1e6;
    }
    const double growth = mb(PeakMemory::peakBytes() - residentBefore);
    const bool growthMet = peakReset && growth <= peakGrowthGoalMB;
    allMet = allMet && growthMet;
    std::printf("cold: first screen %.1f ms; all %lld photos %.0f ms (%.2f ms a photo), a screen %.1f ms median,"
                " %.1f ms at most; %d without a thumbnail\n",
                coldFirstMs, qlonglong(ids.size()), scrollMs, scrollMs / std::max<qsizetype>(1, ids.size()),
                median(screenMs), *std::max_element(screenMs.begin(), screenMs.end()), missing);
    std::printf("peak resident while scrolling: %.1f MB over the %.1f MB resident before (%s), goal <= %.0f MB: %s\n",
                growth, mb(residentBefore), peakReset ? "VmHWM reset" : "VmHWM could not be reset", peakGrowthGoalMB,
                growthMet ? "met" : "NOT met");

    // Warm: the sheet opened again, every thumbnail now in the shared cache or the file's EXIF.
    {
        QList<QImage> shown;
        int warmMissing = 0;
        QList<double> firstScreens;
        for (int i = 0; i < 5; ++i) {
            shown.clear();
            // A sheet opened afresh: no thread of its pool started yet.
            DecodeBudget share(LibraryThumbnailProvider::SheetShareBytes);
            firstScreens << showScreen(*sheetPool(), share, cache, ids, 0, shown, warmMissing);
        }
        const std::unique_ptr<QThreadPool> pool = sheetPool();
        DecodeBudget share(LibraryThumbnailProvider::SheetShareBytes);
        const double warmFirstMs = median(firstScreens);
        const bool firstMet = warmFirstMs <= firstScreenGoalMs;
        allMet = allMet && firstMet;
        t.restart();
        for (qsizetype first = 0; first < ids.size(); first += screenCells) {
            shown.clear();
            (void)showScreen(*pool, share, cache, ids, first, shown, warmMissing);
        }
        const double warmAllMs = t.nsecsElapsed() / 1e6;
        std::printf("warm: first screen %.1f ms (median of 5 sheets opened afresh), goal <= %.0f ms: %s; all %lld"
                    " photos %.0f ms (%.2f ms a photo); %d without a thumbnail\n",
                    warmFirstMs, firstScreenGoalMs, firstMet ? "met" : "NOT met", qlonglong(ids.size()), warmAllMs,
                    warmAllMs / std::max<qsizetype>(1, ids.size()), warmMissing);
    }

    // One thumbnail at a time, by kind, made (in a cache of its own) against Qt's scaled decode.
    std::printf("one at a time on this thread, ms a photo (made here | from the shared cache | Qt's scaled decode):\n");
    const char *kindNames[] = {"plain", "progressive", "EXIF thumbnail 320 x 240", "EXIF thumbnail 160 x 120"};
    for (int kind = 0; kind < 4; ++kind) {
        const SharedThumbnails own(dir.filePath(QStringLiteral("cache/own-%1").arg(kind)));
        QList<QString> paths;
        for (const PhotoLibraryScan::Entry &entry : entries)
            if (int(kindOf(QFileInfo(entry.path).baseName().mid(4).toInt() % originalCount)) == kind && paths.size() < 20)
                paths << entry.path;
        const auto idOf = [&](const QString &path) {
            const auto found = std::find_if(entries.begin(), entries.end(),
                                            [&](const PhotoLibraryScan::Entry &e) { return e.path == path; });
            return PhotoLibraryModel::thumbnailSource(*found).mid(16);
        };
        double made = 0, kept = 0, qt = 0;
        for (const QString &path : std::as_const(paths)) {
            t.restart();
            if (LibraryThumbnailProvider::thumbnail(idOf(path), cell, own).image.isNull())
                return 1;
            made += t.nsecsElapsed() / 1e6;
            t.restart();
            (void)LibraryThumbnailProvider::thumbnail(idOf(path), cell, own);
            kept += t.nsecsElapsed() / 1e6;
            t.restart();
            QImageReader reader(path);
            reader.setAutoTransform(true);
            reader.setScaledSize(QSize(174, 130));
            (void)reader.read();
            qt += t.nsecsElapsed() / 1e6;
        }
        const double n = std::max<qsizetype>(1, paths.size());
        std::printf("  %-26s %7.2f | %6.2f | %6.2f   (made / Qt %.2f)\n", kindNames[kind], made / n, kept / n, qt / n,
                    made / std::max(1e-6, qt));
    }
    std::printf("threads: %d\n", QThread::idealThreadCount());
    return allMet ? 0 : 2;
}
