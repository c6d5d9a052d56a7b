// Photo preparation (PhotoPreparation::prepare into the 1568 x 1568 box) against
// vipsthumbnail on the same generated photos, both as child processes measured
// the same way from outside: wall time from spawn to exit and peak resident
// memory (wait4). Runs are interleaved, medians reported.
//
//   cmake --preset bench && cmake --build --preset bench --target bench_image
//   build/bench/bench/image/bench_image [--runs N]
//
// Runs on a virtual machine vary by 10 % and more from one to the next (the
// host's load); 15 of each keep the medians steady to a few per cent.
//
// Goals for the 48 MP photo: at most 0.6 x vipsthumbnail's time, at most 1.15 x
// the floor (libjpeg-turbo alone decoding at the same scale), at most 40 MB
// peak, and at least 40 dB PSNR against an accurate decode scaled the same way.
// For the progressive 48 MP photo, where libjpeg holds every coefficient of the
// file whoever decodes it: at most 0.8 x vipsthumbnail's time and 1.3 x its
// peak. The progressive 16384 x 16384 photo (1.5 GB of coefficients) must be
// refused, or prepared, within the decode budget (384 MB, under 400 MB).
// Exit status 0 when all are met, 2 when not, 1 when a run fails. Not a test:
// the figures depend on the machine and on whatever else runs on it.

#include "ChildRun.h"
#include "Image/ImageFixtures.h"
#include "PhotoSynth.h"
#include "Services/Image/DecodeBudget.h"
#include "Services/Image/ImageDownscaler.h"
#include "Services/Image/ImageFit.h"
#include "Services/Image/MemoryPages.h"
#include "Services/Image/PhotoPreparation.h"
#include "Services/Image/PickedImageReader.h"
#include "Services/Image/PopulatedImage.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

constexpr int box = 1568;
constexpr double timeGoal = 0.6;
constexpr double memoryGoalMB = 40;
constexpr double floorGoal = 1.15;
constexpr double psnrGoal = 40;
constexpr double progressiveTimeGoal = 0.8;
constexpr double progressiveMemoryGoal = 1.3;
constexpr double hugeMemoryGoalMB = 400;
// A refused photo's child prints this instead of its time.
constexpr char refusedWord[] = "refused";

enum class Goals { none, baseline, progressive, huge };

enum class Kind {
    baseline,
    progressive,
    // Plain grey, written scan by scan without an encoder (an encoder would
    // hold the 1.5 GB of coefficients itself); no less work for a decoder.
    hugeProgressive,
};

struct Photo
{
    QString label;
    QSize size;
    int orientation; // EXIF; 1: none written
    Kind kind;
    Goals goals;
};

// Child mode: prepare one file and print the in-process time in microseconds;
// with `check`, also the size of the JPEG in the data URL (an unmeasured run).
int prepareOnce(const QString &path, bool check)
{
    QElapsedTimer timer;
    timer.start();
    const PhotoPreparation::Outcome outcome = PhotoPreparation::prepare(path, box, box, DecodeConditions{});
    const qint64 elapsed = timer.nsecsElapsed() / 1000;
    const std::optional<PhotoModel> &photo = outcome.photo;
    if (!photo && !outcome.refusal.isEmpty()) {
        std::printf("%s %lld %s\n", refusedWord, static_cast<long long>(elapsed), qPrintable(outcome.refusal));
        return 0;
    }
    if (!photo)
        return 1;
    if (!check) {
        std::printf("%lld\n", static_cast<long long>(elapsed));
        return 0;
    }
    QString text = photo->link.url().section(QLatin1Char(','), 1);
    text.remove(QStringLiteral("\r\n"));
    QByteArray jpeg = QByteArray::fromBase64(text.toLatin1());
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer, "jpeg").size();
    std::printf("%lld %d %d\n", static_cast<long long>(elapsed), size.width(), size.height());
    return 0;
}

// M in libjpeg's M/8 scaling for a photo fitted into the box (the reader's rule).
int scaleNumerator(const QSize &stored, const QSize &target)
{
    const double factor =
        std::min(double(stored.width()) / target.width(), double(stored.height()) / target.height());
    return std::clamp(int(std::ceil(8 / factor)), 1, 8);
}

// Child mode: the floor. libjpeg-turbo alone decoding the file at M/8 with the
// settings the app's fast path uses, streamed from the file into memory whose
// pages a second thread maps in meanwhile, as the app's decoder has it; prints
// its in-process time.
int decodeFloor(const QString &path, int m)
{
    QElapsedTimer timer;
    timer.start();
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return 1;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.scale_num = unsigned(m);
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    const QSize size(int(info.output_width), int(info.output_height));
    QImage pixels = PopulatedImage::allocate(size, QImage::Format_RGB32, PopulatedImage::Pages::later);
    if (pixels.isNull())
        pixels = QImage(size, QImage::Format_RGB32);
    uchar *bits = pixels.bits();
    std::thread mapper([bits, bytes = size_t(pixels.sizeInBytes())] { MemoryPages::mapInWritable(bits, bytes); });
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = bits + qsizetype(info.output_scanline) * pixels.bytesPerLine();
        jpeg_read_scanlines(&info, &row, 1);
    }
    mapper.join();
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    std::printf("%lld\n", static_cast<long long>(timer.nsecsElapsed() / 1000));
    return 0;
}

// The quality the fast path keeps: our picture at the box against Qt's
// accurate decode (slow integer IDCT, smoothed upsampling) at the same M/8,
// scaled by the same downscaler. PSNR over the R, G and B samples, in dB.
double psnrAgainstAccurate(const QString &path)
{
    PickedImageReader reader(path);
    const std::optional<QSize> target = ImageFit::fittedPixelSize(reader.size(), box, box);
    if (!reader.isReadable() || !target)
        return 0;
    const std::optional<QImage> ours = reader.read(*target);
    QImageReader accurate(path);
    accurate.setAutoTransform(false);
    const QSize stored = accurate.size();
    const int m = scaleNumerator(stored, *target);
    accurate.setScaledSize(QSize(stored.width() * m / 8, stored.height() * m / 8));
    QImage reference = accurate.read().convertToFormat(QImage::Format_RGB32);
    if (!ours || reference.isNull())
        return 0;
    reference = ImageDownscaler::downscaled(std::move(reference), reference.rect(), *target);
    const QImage mine = ours->convertToFormat(QImage::Format_RGB32);
    if (reference.size() != mine.size())
        return 0;
    double squares = 0;
    for (int y = 0; y < mine.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(mine.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        for (int x = 0; x < mine.width(); ++x) {
            const int dr = qRed(a[x]) - qRed(b[x]), dg = qGreen(a[x]) - qGreen(b[x]), db = qBlue(a[x]) - qBlue(b[x]);
            squares += double(dr * dr + dg * dg + db * db);
        }
    }
    const double mse = squares / (3.0 * mine.width() * mine.height());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly)
               ? QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 2)
               : QStringLiteral("?");
}

QString firstLine(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

int runBenchmark(int runs, const QString &keepIn)
{
    QTextStream out(stdout);
    const QString self = QCoreApplication::applicationFilePath();
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty()) {
        out << "vipsthumbnail not found (Debian package libvips-tools)\n";
        return 1;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    out << "Photo preparation vs vipsthumbnail, box " << box << " x " << box << ", JPEG quality 100, " << runs
        << " interleaved runs each, medians\n";
    out << "machine: " << QThread::idealThreadCount() << " CPUs, "
        << firstLine(vips, {QStringLiteral("--version")}) << ", load average " << loadAverage()
        << " at start\n\n";
    out.flush();

    const QList<Photo> photos{
        {QStringLiteral("12 MP 4000 x 3000"), QSize(4000, 3000), 1, Kind::baseline, Goals::none},
        {QStringLiteral("48 MP 8000 x 6000"), QSize(8000, 6000), 1, Kind::baseline, Goals::baseline},
        {QStringLiteral("48 MP, EXIF turned 90"), QSize(8000, 6000), 6, Kind::baseline, Goals::none},
        {QStringLiteral("48 MP progressive"), QSize(12000, 4000), 1, Kind::progressive, Goals::progressive},
        {QStringLiteral("268 MP progressive"), QSize(16384, 16384), 1, Kind::hugeProgressive, Goals::huge},
    };
    out << QStringLiteral("%1 %2 | %3 %4 %5 %6 | %7 %8 | %9 %10 | %11 | %12\n")
               .arg(QStringLiteral("photo"), -22)
               .arg(QStringLiteral("file MB"), 7)
               .arg(QStringLiteral("ours ms"), 8)
               .arg(QStringLiteral("(in-proc)"), 9)
               .arg(QStringLiteral("vips ms"), 8)
               .arg(QStringLiteral("ratio"), 6)
               .arg(QStringLiteral("ours MB"), 7)
               .arg(QStringLiteral("vips MB"), 7)
               .arg(QStringLiteral("floor ms"), 8)
               .arg(QStringLiteral("/floor"), 6)
               .arg(QStringLiteral("PSNR dB"), 7)
               .arg(QStringLiteral("goals"));
    bool allMet = true;
    double floorMB = 0;
    for (qsizetype index = 0; index < photos.size(); ++index) {
        const Photo &photo = photos[index];
        QByteArray jpeg = photo.kind == Kind::hugeProgressive
                              ? ImageFixtures::greyProgressiveJpeg(photo.size, false)
                              : PhotoSynth::jpeg(PhotoSynth::picture(photo.size, 20240 + photo.size.width()), 92,
                                                 photo.kind == Kind::progressive);
        if (photo.orientation != 1)
            jpeg = PhotoSynth::withOrientation(jpeg, photo.orientation);
        const QString path = keepIn.isEmpty() ? dir.filePath(QStringLiteral("photo%1.jpg").arg(index))
                                              : QDir(keepIn).filePath(QStringLiteral("photo%1.jpg").arg(index));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
            return 1;
        file.close();
        const QStringList oursArgs{QStringLiteral("--prepare"), path};
        const bool huge = photo.kind == Kind::hugeProgressive;
        const std::optional<QSize> fitted = ImageFit::fittedPixelSize(photo.size, box, box);
        const int m = fitted ? scaleNumerator(photo.size, *fitted) : 8;
        const QStringList floorArgs{QStringLiteral("--floor"), path, QStringLiteral("--scale"), QString::number(m)};
        // The huge one has no floor or PSNR: libjpeg alone, or Qt, would hold its 1.5 GB.
        const double psnr = photo.orientation == 1 && !huge ? psnrAgainstAccurate(path) : -1;
        const QStringList vipsArgs{path, QStringLiteral("--size"), QStringLiteral("%1x%1").arg(box),
                                   QStringLiteral("-o"), dir.filePath(QStringLiteral("vips.jpg[Q=100]"))};

        // One unmeasured run each: the file in the page cache, both programs'
        // libraries too; and both must make the same picture for the times to compare.
        const ChildRun check = ChildRun::run(self, self, oursArgs + QStringList{QStringLiteral("--check")});
        if (!check.ok || !ChildRun::run(self, vips, vipsArgs).ok) {
            out << photo.label << ": a run failed\n";
            return 1;
        }
        const QList<QByteArray> checked = check.output.trimmed().split(' ');
        const bool refused = checked.value(0) == refusedWord;
        QString refusal;
        if (refused) {
            refusal = QString::fromUtf8(check.output.trimmed().split(' ').mid(2).join(' '));
            if (!huge) {
                out << photo.label << ": refused (" << refusal << ")\n";
                return 1;
            }
        } else {
            const QSize oursSize(checked.value(1).toInt(), checked.value(2).toInt());
            const QSize vipsSize = QImageReader(dir.filePath(QStringLiteral("vips.jpg"))).size();
            if (oursSize != vipsSize || oursSize.isEmpty()) {
                out << photo.label << ": ours made " << oursSize.width() << " x " << oursSize.height()
                    << ", vips " << vipsSize.width() << " x " << vipsSize.height() << "\n";
                return 1;
            }
        }
        // vipsthumbnail takes seconds over the huge one: fewer runs of it.
        const int photoRuns = huge ? std::min(runs, 5) : runs;
        QList<double> oursMs, oursInner, vipsMs, oursMB, vipsMB, floorInner;
        for (int i = 0; i < photoRuns; ++i) {
            // Alternate which goes first so that drifting load hits both alike.
            for (const bool oursTurn : {i % 2 == 0, i % 2 != 0}) {
                const ChildRun run =
                    ChildRun::run(self, oursTurn ? self : vips, oursTurn ? oursArgs : vipsArgs);
                if (!run.ok) {
                    out << photo.label << ": a run failed\n";
                    return 1;
                }
                (oursTurn ? oursMs : vipsMs).append(run.wallMs);
                (oursTurn ? oursMB : vipsMB).append(run.peakMB);
                floorMB = std::max(floorMB, run.floorMB);
                if (oursTurn) {
                    const QList<QByteArray> words = run.output.trimmed().split(' ');
                    oursInner.append(words.value(words.value(0) == refusedWord ? 1 : 0).toDouble() / 1000);
                }
            }
            if (huge)
                continue;
            const ChildRun floorRun = ChildRun::run(self, self, floorArgs);
            if (!floorRun.ok) {
                out << photo.label << ": the floor's run failed\n";
                return 1;
            }
            floorInner.append(floorRun.output.toDouble() / 1000);
        }
        const double floorRatio = huge ? 0 : median(oursInner) / std::max(1e-6, median(floorInner));
        const double ratio = median(oursMs) / median(vipsMs);
        const double peak = *std::max_element(oursMB.begin(), oursMB.end());
        const double vipsPeak = *std::max_element(vipsMB.begin(), vipsMB.end());
        const auto word = [](bool met) { return met ? QStringLiteral("met") : QStringLiteral("NOT met"); };
        QString goals = QStringLiteral("-");
        switch (photo.goals) {
        case Goals::none:
            break;
        case Goals::baseline: {
            const bool timeMet = ratio <= timeGoal;
            const bool memoryMet = peak <= memoryGoalMB;
            const bool floorMet = floorRatio <= floorGoal;
            const bool psnrMet = psnr >= psnrGoal;
            allMet = allMet && timeMet && memoryMet && floorMet && psnrMet;
            goals = QStringLiteral("vips %1 (<= %2), floor %3 (<= %4), memory %5 (<= %6 MB), PSNR %7 (>= %8)")
                        .arg(word(timeMet))
                        .arg(timeGoal)
                        .arg(word(floorMet))
                        .arg(floorGoal)
                        .arg(word(memoryMet))
                        .arg(memoryGoalMB)
                        .arg(word(psnrMet))
                        .arg(psnrGoal);
            break;
        }
        case Goals::progressive: {
            const bool timeMet = ratio <= progressiveTimeGoal;
            const bool memoryMet = peak <= progressiveMemoryGoal * vipsPeak;
            const bool psnrMet = psnr >= psnrGoal;
            allMet = allMet && timeMet && memoryMet && psnrMet;
            goals = QStringLiteral("vips time %1 (<= %2), memory %3 (%4 x vips, <= %5), PSNR %6 (>= %7)")
                        .arg(word(timeMet))
                        .arg(progressiveTimeGoal)
                        .arg(word(memoryMet))
                        .arg(peak / vipsPeak, 0, 'f', 2)
                        .arg(progressiveMemoryGoal)
                        .arg(word(psnrMet))
                        .arg(psnrGoal);
            break;
        }
        case Goals::huge: {
            const bool memoryMet = peak <= hugeMemoryGoalMB;
            allMet = allMet && memoryMet;
            goals = QStringLiteral("%1, memory %2 (<= %3 MB; budget %4 MB)")
                        .arg(refused ? QStringLiteral("refused: \"%1\"").arg(refusal) : QStringLiteral("prepared"))
                        .arg(word(memoryMet))
                        .arg(hugeMemoryGoalMB)
                        .arg(DecodeBudget::DefaultBytes >> 20);
            break;
        }
        }
        const QString none = QStringLiteral("-");
        out << QStringLiteral("%1 %2 | %3 %4 %5 %6 | %7 %8 | %9 %10 | %11 | %12\n")
                   .arg(photo.label, -22)
                   .arg(double(jpeg.size()) / 1048576, 7, 'f', 1)
                   .arg(median(oursMs), 8, 'f', 0)
                   .arg(QStringLiteral("(%1)").arg(median(oursInner), 0, 'f', 0), 9)
                   .arg(median(vipsMs), 8, 'f', 0)
                   .arg(ratio, 6, 'f', 2)
                   .arg(peak, 7, 'f', 1)
                   .arg(vipsPeak, 7, 'f', 1)
                   .arg(huge ? none : QString::number(median(floorInner), 'f', 0), 8)
                   .arg(huge ? none : QString::number(floorRatio, 'f', 2), 6)
                   .arg(psnr < 0 ? none : QString::number(psnr, 'f', 1), 7)
                   .arg(goals);
        out.flush();
    }
    out << "\nfloor: libjpeg-turbo alone decoding the file at the M/8 scale the app picks, fast IDCT and plain"
           " upsampling, in-process time; /floor: ours (in-proc) over it.\n"
           "PSNR: our picture at the box against Qt's accurate decode at the same scale through the same"
           " downscaler.\n"
           "48 MP progressive: the picture of the others at 12000 x 4000, written progressive (4:2:0), where"
           " libjpeg holds the coefficients of the whole file for either program.\n"
           "268 MP progressive: 16384 x 16384 plain grey, no chroma subsampling (1.5 GB of coefficients), "
        << std::min(runs, 5) << " runs; vipsthumbnail decodes it, ours refuses it from its header.\n";
    out << "ours: a child running PhotoPreparation::prepare (decode, scale, JPEG, data URL, thumbnail);"
           " (in-proc): its own time without process start-up. Peak memory: the largest of the runs;\n"
           "each includes the launcher's "
        << QString::number(floorMB, 'f', 1) << " MB at the fork (see ChildRun.h).\n"
        << "load average " << loadAverage() << " at end\n";
    return allMet ? 0 : 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // The launcher runs before Qt is set up, to stay as small as it can (see ChildRun).
    if (argc >= 3 && std::strcmp(argv[1], "--measure") == 0)
        return ChildRun::measure(argv + 2);

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Photo preparation benchmark against vipsthumbnail"));
    parser.addHelpOption();
    const QCommandLineOption prepareOption(
        QStringLiteral("prepare"), QStringLiteral("Prepare one file (child mode)."), QStringLiteral("file"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per program and photo."),
                                        QStringLiteral("n"), QStringLiteral("15"));
    const QCommandLineOption floorOption(QStringLiteral("floor"),
                                         QStringLiteral("Decode one file with libjpeg-turbo alone (child mode)."),
                                         QStringLiteral("file"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"), QStringLiteral("With --floor: M in M/8."),
                                         QStringLiteral("m"), QStringLiteral("8"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("With --prepare: print the prepared size too."));
    parser.addOption(prepareOption);
    parser.addOption(runsOption);
    parser.addOption(checkOption);
    parser.addOption(floorOption);
    parser.addOption(scaleOption);
    const QCommandLineOption keepOption(QStringLiteral("keep"),
                                        QStringLiteral("Write the generated photos into this folder and keep them."),
                                        QStringLiteral("folder"));
    parser.addOption(keepOption);
    parser.process(app);
    if (parser.isSet(floorOption))
        return decodeFloor(parser.value(floorOption), std::clamp(parser.value(scaleOption).toInt(), 1, 8));
    if (parser.isSet(prepareOption))
        return prepareOnce(parser.value(prepareOption), parser.isSet(checkOption));
    return runBenchmark(std::max(1, parser.value(runsOption).toInt()), parser.value(keepOption));
}
