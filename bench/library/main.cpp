// The photo library sheet over a folder of 2,000 photos: how long the scan
// takes against a bare directory listing, how much it holds up the UI thread,
// and the cost of a thumbnail (made, then kept) against Qt's own scaled
// decode of the same file; peak memory along the way.
//   bench_library [COUNT]   (default 2000)
#include "Platform/Library/LibraryThumbnailProvider.h"
#include "Platform/Library/PhotoLibraryModel.h"
#include "Platform/Library/PhotoLibraryScan.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

QByteArray photo(int i)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawEllipse(200 + i % 400, 200, 600, 600);
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 85);
    return out;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Pictures"));
    // 40 distinct photos copied around 50 folders: the decoder's work is the same.
    QList<QByteArray> originals;
    for (int i = 0; i < 40; ++i)
        originals << photo(i);
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("%1/album %2").arg(root).arg(i % 50);
        QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/IMG_%2.jpg").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
        file.open(QIODevice::WriteOnly);
        file.write(originals[i % originals.size()]);
    }
    std::printf("%d photos of 1600 x 1200 in 50 folders\n", count);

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

    // Thumbnails: the first 60 (a screenful and a little more), cold then kept.
    const int shown = std::min(60, count);
    const SharedThumbnails cache(dir.filePath(QStringLiteral("cache/thumbnails")));
    const long before = peakKb();
    t.restart();
    for (int i = 0; i < shown; ++i) {
        const QString id = PhotoLibraryModel::thumbnailSource(entries[i]).mid(16);
        if (LibraryThumbnailProvider::thumbnail(id, QSize(130, 130), cache).image.isNull())
            return 2;
    }
    const double coldMs = t.nsecsElapsed() / 1e6 / shown;
    t.restart();
    for (int i = 0; i < shown; ++i)
        (void)LibraryThumbnailProvider::thumbnail(PhotoLibraryModel::thumbnailSource(entries[i]).mid(16), QSize(130, 130), cache);
    const double warmMs = t.nsecsElapsed() / 1e6 / shown;
    t.restart();
    for (int i = 0; i < shown; ++i) {
        QImageReader reader(entries[i].path);
        reader.setAutoTransform(true);
        reader.setScaledSize(QSize(256, 192));
        (void)reader.read();
    }
    const double qtMs = t.nsecsElapsed() / 1e6 / shown;
    std::printf("thumbnail: %.2f ms made, %.2f ms kept; Qt's scaled decode %.2f ms; ratios %.2f and %.2f\n", coldMs,
                warmMs, qtMs, coldMs / qtMs, warmMs / qtMs);
    std::printf("peak resident: %ld MB before thumbnails, %ld MB after\n", before / 1024, peakKb() / 1024);
    return 0;
}
