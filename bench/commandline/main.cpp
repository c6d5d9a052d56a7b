// `quillora caption --each --format jsonl` over 20 generated 12 MP photos,
// against a chat service on 127.0.0.1 that answers every request at once with
// two captions, and a time server on 127.0.0.1. The command runs as a child
// process, measured from outside (wall time, peak resident memory from wait4);
// its own diagnostics (--verbose) give the time spent preparing photos and the
// time spent on requests. The reference, in the same run: the same photos
// prepared in this process by the same component, one after the other.
//
//   cmake --preset bench && cmake --build --preset bench --target bench_commandline
//   build/bench/bench/commandline/bench_commandline [--photos N] [--runs N]
//
// Reports photos per second, peak memory, the share of preparation and of the
// requests in the command's time, and the command's time per photo over the
// bare preparation's. Exit status 0 when every run succeeded, 1 otherwise.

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
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

constexpr int box = 1568;

// A chat service that reads each request to its end and answers at once.
class InstantChatServer : public QTcpServer
{
public:
    std::atomic<int> requests{0};

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            static const QRegularExpression lengthHeader(QStringLiteral("(?i)content-length:\\s*(\\d+)"));
            const auto match = lengthHeader.match(QString::fromLatin1(buffer->left(headerEnd)));
            const qint64 length = match.hasMatch() ? match.captured(1).toLongLong() : 0;
            if (buffer->size() < headerEnd + 4 + length)
                return;
            buffer->remove(0, headerEnd + 4 + length);
            ++requests;
            socket->write(reply());
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    static QByteArray reply()
    {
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
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--measure") == 0)
        return ChildRun::measure(argv + 2);

    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quillora.console=false")); // the reference's own diagnostics
    QCommandLineParser parser;
    const QCommandLineOption photosOption(QStringLiteral("photos"), QStringLiteral("Photos per run (default 20)."),
                                          QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs (default 3)."),
                                        QStringLiteral("n"), QStringLiteral("3"));
    parser.addHelpOption();
    parser.addOptions({photosOption, runsOption});
    parser.process(app);
    const int photoCount = std::max(1, parser.value(photosOption).toInt());
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QTemporaryDir dir;
    std::printf("Generating %d photos of 4000 x 3000 (12 MP)…\n", photoCount);
    QStringList photos;
    for (int i = 0; i < photoCount; ++i) {
        const QString path = dir.filePath(QStringLiteral("photo-%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(PhotoSynth::jpeg(PhotoSynth::picture(QSize(4000, 3000), quint32(i + 1)), 92)) <= 0)
            return 1;
        photos.append(path);
    }

    // The peers live on a thread of their own: the measuring call blocks this one.
    QThread peers;
    peers.start();
    auto *chat = new InstantChatServer;
    auto *time = new TimeServer;
    chat->moveToThread(&peers);
    time->moveToThread(&peers);
    bool listening = false;
    QMetaObject::invokeMethod(
        chat,
        [&] {
            listening = chat->listen(QHostAddress::LocalHost) && time->bind(QHostAddress::LocalHost, 0);
        },
        Qt::BlockingQueuedConnection);
    if (!listening)
        return 1;

    // The configuration the app's tests use, pointed at our service.
    QJsonObject entries;
    {
        QFile config(QStringLiteral(QUILLORA_SOURCE_DIR "/Tests/data/config/complete.json"));
        if (!config.open(QIODevice::ReadOnly))
            return 1;
        entries = QJsonDocument::fromJson(config.readAll()).object()[QStringLiteral("entries")].toObject();
        entries.insert(QStringLiteral("api_endpoint"),
                       QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(chat->serverPort()));
        // Enough generations for every run.
        entries.insert(QStringLiteral("usage_configs"),
                       QStringLiteral("{\"daily_limit\": %1}").arg(photoCount * (runs + 1) + 10));
        QFile out(dir.filePath(QStringLiteral("config.json")));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(QJsonDocument(QJsonObject{{QStringLiteral("entries"), entries}}).toJson());
    }
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toUtf8());
    qputenv("QUILLORA_CONFIG_URL", QUrl::fromLocalFile(dir.filePath(QStringLiteral("config.json"))).toEncoded());
    qputenv("QUILLORA_CONFIG_STREAM_URL", "");
    qputenv("QUILLORA_NTP_HOST", "127.0.0.1");
    qputenv("QUILLORA_NTP_PORT", QByteArray::number(time->localPort()));
    const QString errors = dir.filePath(QStringLiteral("stderr.txt"));
    qputenv("BENCH_STDERR", QFile::encodeName(errors));

    QStringList arguments{QStringLiteral("caption"), QStringLiteral("--each"), QStringLiteral("--format"),
                          QStringLiteral("jsonl"), QStringLiteral("--verbose")};
    arguments += photos;
    const QString self = QCoreApplication::applicationFilePath();

    QList<double> commandMs, peakMB, prepareMs, requestMs, bareMs;
    bool allOk = true;
    for (int run = 0; run < runs; ++run) {
        // The command, measured from outside.
        const ChildRun child = ChildRun::run(self, QStringLiteral(QUILLORA_APP_BINARY), arguments);
        const int results = int(child.output.count("\"captions\""));
        if (!child.ok || results != photoCount) {
            std::printf("run %d failed: %d of %d results\n", run + 1, results, photoCount);
            QFile log(errors);
            if (log.open(QIODevice::ReadOnly))
                std::printf("%s\n", log.readAll().right(2000).constData());
            allOk = false;
            continue;
        }
        double prepare = 0, request = 0;
        QFile log(errors);
        if (log.open(QIODevice::ReadOnly)) {
            static const QRegularExpression timing(QStringLiteral("CLI TIMING: prepare (\\d+) ms, request (\\d+) ms"));
            auto it = timing.globalMatch(QString::fromUtf8(log.readAll()));
            while (it.hasNext()) {
                const auto match = it.next();
                prepare += match.captured(1).toDouble();
                request += match.captured(2).toDouble();
            }
        }
        commandMs.append(child.wallMs);
        peakMB.append(child.peakMB);
        prepareMs.append(prepare);
        requestMs.append(request);

        // The reference: the same photos, the same component, in this process.
        QElapsedTimer clock;
        clock.start();
        for (const QString &photo : photos) {
            if (!PhotoPreparation::prepare(photo, box, box))
                allOk = false;
        }
        bareMs.append(double(clock.elapsed()));
        std::printf("run %d: command %.0f ms (prepare %.0f, requests %.0f), peak %.1f MB; bare preparation %.0f ms\n",
                    run + 1, child.wallMs, prepare, request, child.peakMB, bareMs.last());
    }
    QMetaObject::invokeMethod(chat, [&] { delete chat; delete time; }, Qt::BlockingQueuedConnection);
    peers.quit();
    peers.wait();
    if (commandMs.isEmpty())
        return 1;

    const double command = median(commandMs);
    const double prepare = median(prepareMs);
    const double request = median(requestMs);
    const double bare = median(bareMs);
    std::printf("\nquillora caption --each over %d photos of 12 MP (median of %lld runs)\n", photoCount,
                qlonglong(commandMs.size()));
    std::printf("  photos per second        %.2f\n", photoCount * 1000.0 / command);
    std::printf("  peak resident memory     %.1f MB\n", median(peakMB));
    std::printf("  time in preparation      %.0f ms (%.0f %%)\n", prepare, 100.0 * prepare / command);
    std::printf("  time in requests         %.0f ms (%.0f %%)\n", request, 100.0 * request / command);
    std::printf("  the rest (start, config) %.0f ms (%.0f %%)\n", command - prepare - request,
                100.0 * (command - prepare - request) / command);
    std::printf("  command / bare preparation of the same photos: %.2fx\n", command / bare);
    return allOk ? 0 : 1;
}
