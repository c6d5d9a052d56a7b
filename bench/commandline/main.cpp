// `quillora caption --each` as a child process, measured from outside (wall
// time, peak resident memory from wait4), against a chat service on 127.0.0.1
// and a time server on 127.0.0.1. Two benchmarks:
//
// Batches (the default): a service that answers every request after a delay
// (1 s, as a hosted vision model does in its quicker moments) and 200 photos
// of 4 MP, with --jobs 1, 4 and 8. The reference is the ideal of the same
// run: jobs / delay photos per second (each request takes the delay, and N
// are in flight). Then the peak memory of --jobs 8 over 200 photos against
// the same over 1,000: it must not grow with the catalogue.
// Goals: --jobs 8 at >= 0.85 x the ideal; the peak for 1,000 photos <= 1.1 x
// the peak for 200.
//
// Preparation (--instant): 20 photos of 12 MP against a service that answers
// at once, so that the time is the command's own; the reference is the same
// photos prepared in this process by the same component, one after the other.
//
//   cmake --preset bench && cmake --build --preset bench --target bench_commandline
//   build/bench/bench/commandline/bench_commandline [--photos N] [--memory-photos N]
//       [--service-ms N] [--jobs 1,4,8] [--runs N]
//   build/bench/bench/commandline/bench_commandline --instant [--photos N] [--runs N]
//
// Exit status 0 when every run succeeded and every goal held, 1 otherwise.

#include "ChildRun.h"
#include "PhotoSynth.h"
#include "TimeServer.h"
#include "Services/Image/PhotoPreparation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Both size arguments of the reference preparation in instantBench. The ratio printed there
// compares like with like as long as the command prepares its photos to this same size.
constexpr int box = 1568;

// A chat service that reads each request to its end and answers it after a
// delay (none: at once), each connection on its own, so N requests in flight
// are answered side by side.
class DelayedChatServer : public QTcpServer
{
public:
    std::atomic<int> requests{0};
    // A plain int, read in the server's thread for each request, so Peers::setDelay writes it in
    // that thread too. Zero or less means an answer at once.
    int delayMs = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        // One buffer per connection, held by the lambda and freed with the socket. A request may
        // arrive in several pieces, and each readyRead adds its piece and checks again whether the
        // request is complete.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            static const QRegularExpression lengthHeader(QStringLiteral("(?i)content-length:\\s*(\\d+)"));
            const auto match = lengthHeader.match(QString::fromLatin1(buffer->left(headerEnd)));
            // A request without the header counts as having no body.
            const qint64 length = match.hasMatch() ? match.captured(1).toLongLong() : 0;
            // The 4 is the blank line that ends the headers. With headerEnd at 200 and a length of
            // 5000, the request is complete at 5204 bytes.
            if (buffer->size() < headerEnd + 4 + length)
                return;
            // Cuts off just the request being answered, so that the next one on the same
            // connection is read from its own first byte.
            buffer->remove(0, headerEnd + 4 + length);
            ++requests;
            if (delayMs <= 0)
                socket->write(reply());
            else
                QTimer::singleShot(delayMs, socket, [socket] { socket->write(reply()); });
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    static QByteArray reply()
    {
        // The captions are JSON text inside a string of the outer JSON, as a chat model returns
        // them, hence the two rounds of serialising. Content-Length below is right because the
        // body is already encoded bytes.
        const QByteArray content =
            QJsonDocument(QJsonObject{{QStringLiteral("data"),
                                       QJsonArray{QJsonObject{{QStringLiteral("describe"), QStringLiteral("One")}},
                                                  QJsonObject{{QStringLiteral("describe"), QStringLiteral("Two")}}}}})
                .toJson(QJsonDocument::Compact);
        const QByteArray body =
            QJsonDocument(
                QJsonObject{{QStringLiteral("choices"),
                             QJsonArray{QJsonObject{{QStringLiteral("message"),
                                                     QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                                 {QStringLiteral("content"),
                                                                  QString::fromUtf8(content)}}}}}}})
                .toJson(QJsonDocument::Compact);
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\n\r\n" + body;
    }
};

double median(QList<double> values)
{
    // Sorts its own copy, so the caller's order stays. An even count gives the upper of the two
    // middle values: 3 and 9 give 9.
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// The peers live on a thread of their own: the measuring call blocks this one.
class Peers
{
public:
    Peers()
    {
        // Both peers are created in the constructing thread and have no parent, since Qt refuses
        // to move an object that has one. From here on they are worked on through invokeMethod, in
        // their own thread.
        m_thread.start();
        chat->moveToThread(&m_thread);
        time->moveToThread(&m_thread);
    }
    ~Peers()
    {
        // Sockets and timers have to be deleted in the thread they belong to. The call blocks
        // until that is done, because after quit no event loop would be left to run it.
        QMetaObject::invokeMethod(chat, [this] { delete chat; delete time; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool listen()
    {
        bool listening = false;
        // Blocking makes the captured local variable valid for the whole call. Both ports are
        // picked by the system, and setUpHome reads them afterwards, so listen has to succeed
        // first.
        QMetaObject::invokeMethod(
            chat, [&] { listening = chat->listen(QHostAddress::LocalHost) && time->bind(QHostAddress::LocalHost, 0); },
            Qt::BlockingQueuedConnection);
        return listening;
    }
    void setDelay(int ms)
    {
        // The delay is in place when this returns, so a child started next already meets it.
        // Called from the peers' own thread, a blocking call like this would deadlock.
        QMetaObject::invokeMethod(chat, [this, ms] { chat->delayMs = ms; }, Qt::BlockingQueuedConnection);
    }

    DelayedChatServer *chat = new DelayedChatServer;
    TimeServer *time = new TimeServer;

private:
    QThread m_thread;
};

// The configuration the app's tests use, pointed at our service, and a home
// of the command's own.
bool setUpHome(const QTemporaryDir &dir, const Peers &peers, int dailyLimit)
{
    QFile config(QStringLiteral(QUILLORA_SOURCE_DIR "/Tests/data/config/complete.json"));
    if (!config.open(QIODevice::ReadOnly))
        return false;
    QJsonObject entries = QJsonDocument::fromJson(config.readAll()).object()[QStringLiteral("entries")].toObject();
    // Replaces two entries of the test configuration: the endpoint, with the port the chat service
    // got, and the usage limit, whose value is itself JSON text in a string. The other entries
    // stay as they are.
    entries.insert(QStringLiteral("api_endpoint"),
                   QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(peers.chat->serverPort()));
    entries.insert(QStringLiteral("usage_configs"), QStringLiteral("{\"daily_limit\": %1}").arg(dailyLimit));
    QFile out(dir.filePath(QStringLiteral("config.json")));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(QJsonObject{{QStringLiteral("entries"), entries}}).toJson());
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    // Set in this process for its children to inherit. Settings, data and cache land in the
    // temporary directory, so a run neither reads nor changes those of the person running the
    // benchmark.
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toUtf8());
    qputenv("QUILLORA_CONFIG_URL", QUrl::fromLocalFile(dir.filePath(QStringLiteral("config.json"))).toEncoded());
    qputenv("QUILLORA_CONFIG_STREAM_URL", "");
    qputenv("QUILLORA_NTP_HOST", "127.0.0.1");
    qputenv("QUILLORA_NTP_PORT", QByteArray::number(peers.time->localPort()));
    qputenv("BENCH_STDERR", QFile::encodeName(dir.filePath(QStringLiteral("stderr.txt"))));
    return true;
}

void printErrors(const QTemporaryDir &dir)
{
    // Reads the file that setUpHome named in BENCH_STDERR and prints its last 2000 bytes at most,
    // where the reason for a failure is likeliest to be.
    QFile log(dir.filePath(QStringLiteral("stderr.txt")));
    if (log.open(QIODevice::ReadOnly))
        std::printf("%s\n", log.readAll().right(2000).constData());
}

// A folder of `count` photos: `distinct` generated ones, linked under many
// names (hard links: each a photo of its own to the command, no disk for it).
QString photoFolder(const QTemporaryDir &dir, const QStringList &distinct, int count)
{
    const QString folder = dir.filePath(QStringLiteral("photos-%1").arg(count));
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/product-%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        // The pictures are used in turn: with 20 of them, product-00020 is the first one again.
        // The list must not be empty, or the remainder would divide by zero. Hard links need one
        // file system, which holds because pictures and folder are both in dir.
        if (::link(QFile::encodeName(distinct[i % distinct.size()]).constData(), QFile::encodeName(path).constData()) != 0)
            return {};
    }
    return folder;
}

QStringList generatePhotos(const QTemporaryDir &dir, int count, QSize size)
{
    QStringList photos;
    // The index gives each picture a different number to be made from. One failed write returns an
    // empty list instead of a short one, so callers need just the isEmpty check.
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("photo-%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(PhotoSynth::jpeg(PhotoSynth::picture(size, quint32(i + 1)), 92)) <= 0)
            return {};
        photos.append(path);
    }
    return photos;
}

struct BatchRun
{
    // The defaults describe a run that did not happen. batchBench relies on this when it takes a
    // peak of 0 as not measured.
    bool ok = false;
    double seconds = 0;
    double peakMB = 0;
};

BatchRun runBatch(const QTemporaryDir &dir, const QString &self, const QString &folder, int photoCount, int jobs)
{
    const ChildRun child = ChildRun::run(self, QStringLiteral(QUILLORA_APP_BINARY),
                                         {QStringLiteral("caption"), QStringLiteral("--each"), QStringLiteral("--jobs"),
                                          QString::number(jobs), QStringLiteral("--format"), QStringLiteral("jsonl"),
                                          QStringLiteral("--quiet"), folder});
    // Counts the quoted key in the output, expected once per photo. A child that ends well but
    // leaves photos out therefore still fails the run.
    const int results = int(child.output.count("\"captions\""));
    BatchRun run{child.ok && results == photoCount, child.wallMs / 1000.0, child.peakMB};
    if (!run.ok) {
        std::printf("  --jobs %d failed: %d of %d results\n", jobs, results, photoCount);
        printErrors(dir);
    }
    return run;
}

int batchBench(const QTemporaryDir &dir, Peers &peers, const QString &self, int photoCount, int memoryPhotos,
               int serviceMs, const QList<int> &jobList)
{
    constexpr QSize Size(2000, 2000);
    std::printf("Generating 20 photos of %d x %d (4 MP), linked as %d and %d photos…\n", Size.width(), Size.height(),
                photoCount, memoryPhotos);
    const QStringList distinct = generatePhotos(dir, 20, Size);
    // The runs share one home and so one daily limit, which must not stop them. With 200 photos,
    // three job counts and 1000 memory photos it is 10 * (200 * 4 + 1000) = 18000. The + 1 covers
    // the extra --jobs 8 run below.
    if (distinct.isEmpty() || !setUpHome(dir, peers, 10 * (photoCount * int(jobList.size() + 1) + memoryPhotos)))
        return 1;
    const QString small = photoFolder(dir, distinct, photoCount);
    const QString large = photoFolder(dir, distinct, memoryPhotos);
    if (small.isEmpty() || large.isEmpty())
        return 1;
    peers.setDelay(serviceMs);

    std::printf("\nquillora caption --each over %d photos, a service answering after %d ms\n", photoCount, serviceMs);
    std::printf("  %-8s %10s %12s %14s %10s %10s\n", "jobs", "seconds", "photos/s", "ideal photos/s", "x ideal",
                "peak MB");
    bool ok = true;
    double ratioAtEight = 0;
    double peakSmall = 0;
    for (int jobs : jobList) {
        const BatchRun run = runBatch(dir, self, small, photoCount, jobs);
        // A failed run costs the exit status, but the remaining job counts are still measured.
        if (!run.ok) {
            ok = false;
            continue;
        }
        const double rate = photoCount / run.seconds;
        // With 8 jobs and 1000 ms the ideal is 8 photos/s. 200 photos in 28 s are 7.14 photos/s,
        // or 0.89 of it. main keeps serviceMs at 1 or more, so this does not divide by zero.
        const double ideal = jobs * 1000.0 / serviceMs;
        std::printf("  --jobs %-2d %9.1f %12.2f %14.2f %10.2f %10.1f\n", jobs, run.seconds, rate, ideal, rate / ideal,
                    run.peakMB);
        if (jobs == 8) {
            ratioAtEight = rate / ideal;
            peakSmall = run.peakMB;
        }
    }
    // No peak yet means that 8 was not in the list or its run failed. This run supplies the memory
    // baseline, and its speed is not judged.
    if (peakSmall == 0) {
        const BatchRun run = runBatch(dir, self, small, photoCount, 8);
        ok = ok && run.ok;
        peakSmall = run.peakMB;
    }
    // The same 20 pictures under more names, so a higher peak comes from the number of photos and
    // not from larger ones.
    const BatchRun many = runBatch(dir, self, large, memoryPhotos, 8);
    ok = ok && many.ok;
    std::printf("\nPeak resident memory, --jobs 8\n");
    std::printf("  %5d photos  %7.1f MB\n", photoCount, peakSmall);
    std::printf("  %5d photos  %7.1f MB  (%.2fx; %.1f s, %.2f photos/s)\n", memoryPhotos, many.peakMB,
                many.peakMB / peakSmall, many.seconds, memoryPhotos / many.seconds);

    const bool speedGoal = ratioAtEight >= 0.85;
    // Without the first check, two failed runs with peaks of 0 would meet the goal, as 0 <= 0. A
    // baseline of 100 MB allows up to 110 MB.
    const bool memoryGoal = peakSmall > 0 && many.peakMB <= 1.1 * peakSmall;
    std::printf("\nGoals\n");
    if (jobList.contains(8))
        std::printf("  --jobs 8 >= 0.85 x ideal: %.2f  %s\n", ratioAtEight, speedGoal ? "met" : "MISSED");
    std::printf("  peak(%d) <= 1.1 x peak(%d): %.2f  %s\n", memoryPhotos, photoCount, many.peakMB / peakSmall,
                memoryGoal ? "met" : "MISSED");
    // The speed goal counts only if 8 was among the requested jobs, while the memory goal always
    // does. The whole && chain is the condition of the ?: operator.
    return ok && (speedGoal || !jobList.contains(8)) && memoryGoal ? 0 : 1;
}

int instantBench(const QTemporaryDir &dir, Peers &peers, const QString &self, int photoCount, int runs)
{
    std::printf("Generating %d photos of 4000 x 3000 (12 MP)…\n", photoCount);
    const QStringList photos = generatePhotos(dir, photoCount, QSize(4000, 3000));
    // Room for one run more than planned, plus 10: 20 photos and 3 runs give 90, of which 60 are
    // needed. The service's delay is left at its initial 0.
    if (photos.isEmpty() || !setUpHome(dir, peers, photoCount * (runs + 1) + 10))
        return 1;
    QStringList arguments{QStringLiteral("caption"), QStringLiteral("--each"), QStringLiteral("--format"),
                          QStringLiteral("jsonl")};
    arguments += photos;

    QList<double> commandMs, peakMB, bareMs;
    bool allOk = true;
    for (int run = 0; run < runs; ++run) {
        // The command, measured from outside.
        const ChildRun child = ChildRun::run(self, QStringLiteral(QUILLORA_APP_BINARY), arguments);
        const int results = int(child.output.count("\"captions\""));
        if (!child.ok || results != photoCount) {
            std::printf("run %d failed: %d of %d results\n", run + 1, results, photoCount);
            printErrors(dir);
            allOk = false;
            // Skips the reference as well, so commandMs and bareMs keep one entry each per
            // successful run.
            continue;
        }
        commandMs.append(child.wallMs);
        peakMB.append(child.peakMB);

        // The reference: the same photos, the same component, in this process.
        QElapsedTimer clock;
        clock.start();
        for (const QString &photo : photos) {
            // The prepared photo is dropped, as only the time matters. A failure is still timed
            // but makes the exit status 1.
            if (!PhotoPreparation::prepare(photo, box, box))
                allOk = false;
        }
        bareMs.append(double(clock.elapsed()));
        std::printf("run %d: command %.0f ms, peak %.1f MB; bare preparation %.0f ms\n", run + 1, child.wallMs,
                    child.peakMB, bareMs.last());
    }
    // With no successful run the medians would be 0, and the figures below would divide by them.
    if (commandMs.isEmpty())
        return 1;
    // The two medians are taken separately and may come from different runs.
    const double command = median(commandMs);
    const double bare = median(bareMs);
    std::printf("\nquillora caption --each over %d photos of 12 MP, a service answering at once (median of %lld runs)\n",
                photoCount, qlonglong(commandMs.size()));
    std::printf("  photos per second        %.2f\n", photoCount * 1000.0 / command);
    std::printf("  peak resident memory     %.1f MB\n", median(peakMB));
    std::printf("  command / bare preparation of the same photos: %.2fx\n", command / bare);
    // There is no goal in this mode: the figures are for reading, and the status tells whether the
    // runs worked.
    return allOk ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before the parser, which does not know --measure and would end the program with an
    // error. What follows the option is passed on untouched.
    if (argc >= 3 && std::strcmp(argv[1], "--measure") == 0)
        return ChildRun::measure(argv + 2);

    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quillora.console=false")); // the reference's own diagnostics
    QCommandLineParser parser;
    const QCommandLineOption instantOption(QStringLiteral("instant"),
                                           QStringLiteral("The preparation benchmark: 12 MP photos, a service "
                                                          "answering at once."));
    const QCommandLineOption photosOption(QStringLiteral("photos"),
                                          QStringLiteral("Photos per run (default 200; 20 with --instant)."),
                                          QStringLiteral("n"));
    const QCommandLineOption memoryOption(QStringLiteral("memory-photos"),
                                          QStringLiteral("Photos of the memory run (default 1000)."),
                                          QStringLiteral("n"), QStringLiteral("1000"));
    const QCommandLineOption serviceOption(QStringLiteral("service-ms"),
                                           QStringLiteral("How long the service takes per request (default 1000)."),
                                           QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption jobsOption(QStringLiteral("jobs"), QStringLiteral("The --jobs to run (default 1,4,8)."),
                                        QStringLiteral("list"), QStringLiteral("1,4,8"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs, with --instant (default 3)."),
                                        QStringLiteral("n"), QStringLiteral("3"));
    parser.addHelpOption();
    parser.addOptions({instantOption, photosOption, memoryOption, serviceOption, jobsOption, runsOption});
    parser.process(app);
    const bool instant = parser.isSet(instantOption);
    // Without --photos the value is empty and reads as 0, which selects the default of the mode.
    // An explicit 0, a negative or an unreadable number does the same.
    const int photoCount = std::max(1, parser.value(photosOption).toInt() > 0 ? parser.value(photosOption).toInt()
                                                                              : (instant ? 20 : 200));
    QList<int> jobList;
    // Each entry is forced into 1 to 32, so 0 or unreadable text becomes 1 and 100 becomes 32.
    for (const QString &jobs : parser.value(jobsOption).split(QLatin1Char(',')))
        jobList.append(std::clamp(jobs.toInt(), 1, 32));

    QTemporaryDir dir;
    Peers peers;
    // Has to come before either benchmark, since setUpHome writes the ports into the configuration
    // and the environment.
    if (!peers.listen())
        return 1;
    const QString self = QCoreApplication::applicationFilePath();
    if (instant)
        return instantBench(dir, peers, self, photoCount, std::max(1, parser.value(runsOption).toInt()));
    // The lower bounds of 1 keep the memory run from being empty and the ideal rate finite.
    return batchBench(dir, peers, self, photoCount, std::max(1, parser.value(memoryOption).toInt()),
                      std::max(1, parser.value(serviceOption).toInt()), jobList);
}
