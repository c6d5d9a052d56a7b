// Five picked 48 MP photos: what holding them costs, and what building the
// request body with them costs, in one run.
//
//   cmake --preset bench && cmake --build --preset bench --target bench_photos
//   build/bench/bench/photos/bench_photos [--photos 5] [--repeats 15]
//
// The photos are generated here (8000 x 6000 JPEGs), then a fresh child
// process of this executable (so none of the generation's memory is counted):
//  1. reads its resident memory (Rss), prepares every photo with the home
//     screen's own PhotoPreparation into the upload box (1568 px), keeps the
//     PhotoModels as the strip does (tile thumbnail and data URL), and reads
//     Rss again: the growth is what the picked photos hold.
//  2. builds the chat request the app sends with them (the app's encode()),
//     --repeats times, against a plain memcpy of the same number of bytes into
//     a new buffer (the least any body needs), medians of both, into fresh
//     memory and warm (the goal is checked warm);
//  3. before those, resets its peak (/proc/self/clear_refs), builds the body
//     once and reads the peak over the Rss just before: the extra memory
//     building it takes.
// Blocks of 128 kB and more are mapped and unmapped each time (mallopt), so
// freed memory leaves the resident set and a new buffer is fresh memory.
// Goals: growth <= 60 MB; body time <= 2x the memcpy; peak extra <= 2x the body.
// Exit status 0 when every goal holds, 1 when one does not, 2 on a failure.

#include "PhotoSynth.h"
#include "Services/Generation/ChatWire.h"
#include "Services/Image/PhotoPreparation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>

namespace {

constexpr double box = 1568;

double statusMB(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

int child(const QStringList &files, int repeats)
{
    // Every block of 128 kB or more is mapped when allocated and unmapped when
    // freed, so resident memory shows what is held and a new buffer is new
    // memory (for the body and for the memcpy alike).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const double before = statusMB("VmRSS");
    QList<PhotoModel> photos;
    qint64 linkBytes = 0, thumbnailBytes = 0;
    for (const QString &file : files) {
        std::optional<PhotoModel> photo = PhotoPreparation::prepare(file, box, box);
        if (!photo)
            return 2;
        linkBytes += photo->link.jsonText().size();
        thumbnailBytes += photo->thumbnail.sizeInBytes();
        photos.append(std::move(*photo));
    }
    const double held = statusMB("VmRSS");

    // The request the app sends: the prompt, the context, then one image per photo.
    AIRequest request;
    request.model = QStringLiteral("gpt-4o-mini");
    QList<ContentItem> content{ContentItem::text(QStringLiteral("Write captions for these photos. ").repeated(8))};
    for (const PhotoModel &photo : photos)
        content.append(ContentItem::imageUrl(photo.link));
    request.messages = {Message::system(QStringLiteral("You write social media captions. ").repeated(40)),
                        Message::user(content)};

    // Peak memory while building one body.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return 2;
    clear.close();
    const double rssBefore = statusMB("VmRSS");
    double peakExtra = 0;
    {
        const Result<QByteArray> body = encode(request);
        peakExtra = statusMB("VmHWM") - rssBefore;
    }

    // Timed twice: into fresh memory (every page of the new buffer faulted in,
    // as the first body after a pick is), and warm (blocks taken from the heap
    // and reused, as the allocator serves a body again once it has freed one).
    // The goal is checked on the warm figures, where the copying itself shows.
    double results[2][2] = {};
    qsizetype bodySize = encode(request).value().size();
    for (int warm = 0; warm < 2; ++warm) {
    // (32 MB is the largest threshold glibc takes; a freed block at the top of
    // the heap stays unless trimming is held off as well.)
    mallopt(M_MMAP_THRESHOLD, warm ? 32 * 1024 * 1024 : 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, warm ? 1024 * 1024 * 1024 : 128 * 1024);
    QList<double> encodeMs, copyMs;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        const Result<QByteArray> body = encode(request);
        encodeMs.append(double(timer.nsecsElapsed()) / 1e6);
        if (!body)
            return 2;
        bodySize = body.value().size();
    }
    const QByteArray source(bodySize, 'x');
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<char[]> target(new char[size_t(bodySize)]);
        std::memcpy(target.get(), source.constData(), size_t(bodySize));
        copyMs.append(double(timer.nsecsElapsed()) / 1e6);
        if (target[size_t(bodySize) - 1] != 'x') // keeps the copy from being optimised away
            return 2;
    }
    results[warm][0] = median(encodeMs);
    results[warm][1] = median(copyMs);
    }

    std::printf("@result %.2f %.2f %lld %lld %lld %.3f %.3f %.2f %.3f %.3f\n", before, held, qint64(linkBytes),
                qint64(thumbnailBytes), qint64(bodySize), results[1][0], results[1][1], peakExtra, results[0][0],
                results[0][1]);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption photosOption(QStringLiteral("photos"), QStringLiteral("Photos (default 5)."),
                                          QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption repeatsOption(QStringLiteral("repeats"), QStringLiteral("Body builds (default 15)."),
                                           QStringLiteral("n"), QStringLiteral("15"));
    const QCommandLineOption childOption(QStringLiteral("child"), QStringLiteral("Measure (child mode)."));
    parser.addHelpOption();
    parser.addOptions({photosOption, repeatsOption, childOption});
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Photos (child mode)."));
    parser.process(app);
    const int repeats = std::max(3, parser.value(repeatsOption).toInt());
    if (parser.isSet(childOption))
        return child(parser.positionalArguments(), repeats);

    const int count = std::max(1, parser.value(photosOption).toInt());
    QTemporaryDir dir;
    QStringList files;
    std::printf("Generating %d photos of 8000 x 6000 (48 MP)…\n", count);
    std::fflush(stdout);
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("photo-%1.jpg").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(PhotoSynth::jpeg(PhotoSynth::picture(QSize(8000, 6000), quint32(i + 11)), 92)) <= 0)
            return 2;
        files.append(path);
    }

    QProcess measuring;
    measuring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    measuring.start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--child"), QStringLiteral("--repeats"), QString::number(repeats)} + files);
    if (!measuring.waitForFinished(600000) || measuring.exitCode() != 0)
        return 2;
    const QByteArray out = measuring.readAllStandardOutput();
    const qsizetype at = out.indexOf("@result ");
    if (at < 0)
        return 2;
    const QList<QByteArray> v = out.mid(at + 8).trimmed().split(' ');
    if (v.size() < 10)
        return 2;
    const double before = v[0].toDouble(), held = v[1].toDouble();
    const double linkMB = v[2].toDouble() / 1048576.0, thumbMB = v[3].toDouble() / 1048576.0;
    const double bodyMB = v[4].toDouble() / 1048576.0;
    const double encodeMs = v[5].toDouble(), copyMs = v[6].toDouble(), peakExtra = v[7].toDouble();
    const double coldEncodeMs = v[8].toDouble(), coldCopyMs = v[9].toDouble();

    const double growth = held - before;
    const double timeRatio = encodeMs / std::max(1e-6, copyMs);
    const double peakRatio = peakExtra / std::max(1e-6, bodyMB);
    const bool growthOk = growth <= 60, timeOk = timeRatio <= 2, peakOk = peakRatio <= 2;
    std::printf("Photos held (%d x 48 MP, box %.0f px)\n", count, box);
    std::printf("  resident before %.1f MB, after %.1f MB: growth %.1f MB (goal <= 60 MB) %s\n", before, held, growth,
                growthOk ? "met" : "MISSED");
    std::printf("  held in the models: data URLs %.1f MB, tile thumbnails %.1f MB\n", linkMB, thumbMB);
    std::printf("Request body: %.2f MB\n", bodyMB);
    std::printf("  warm: build %.3f ms, memcpy of as many bytes into a new buffer %.3f ms: %.2fx (goal <= 2x) %s\n",
                encodeMs, copyMs, timeRatio, timeOk ? "met" : "MISSED");
    std::printf("  into fresh memory: build %.3f ms, memcpy %.3f ms: %.2fx\n", coldEncodeMs, coldCopyMs,
                coldEncodeMs / std::max(1e-6, coldCopyMs));
    std::printf("  peak extra while building %.2f MB = %.2fx the body (goal <= 2x) %s\n", peakExtra, peakRatio,
                peakOk ? "met" : "MISSED");
    return growthOk && timeOk && peakOk ? 0 : 1;
}
