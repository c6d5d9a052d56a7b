// The first caption on screen, streamed against not streamed, in one run: the
// whole app in this process (AppServices, AppDelegate, the desktop platform,
// the real configuration and SNTP clients, a 393 x 852 window) against a
// chat service on 127.0.0.1 that writes five captions the way a hosted
// vision model does: 1 s to the first token, then 40 tokens a second (a token
// is 4 characters of content, one chunk event each). Asked for a stream, it
// sends each token as it is "written"; not asked, it sends the whole reply
// when the last token is written. A time server on 127.0.0.1 answers the
// allowance's network-time check.
//
//   cmake --preset bench && cmake --build --preset bench --target bench_streaming
//   xvfb-run -a build/bench/bench/streaming/bench_streaming [--runs 5]
//   (without a display it runs offscreen)
//
// Each run taps "Generate Caption" (the controller's tap, the app's clock
// starts there) and takes from the app when each caption's page is on screen
// (HomeViewController::captionsOnScreen: the frame that shows it was swapped),
// and from the service when it finished sending each caption. Runs alternate
// streamed and not streamed, after one that is not counted (the session's
// first showing of the results loads the blur's effects); medians are reported. Goals: the first caption
// on screen ≤ 1.15 × the moment the service finished sending it, and ≤ 0.35 ×
// the first caption on screen of the reply that is not streamed. Exit status 0
// when both hold, 1 when one does not, 2 when a run failed.

#include "App/AppDelegate.h"
#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Platform/DesktopPlatform.h"
#include "Services/NetworkTime/NetworkTimeClient.h"
#include "Services/RemoteConfig/RemoteConfigClient.h"
#include "Services/AppServices.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "TimeServer.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/GenerateResultView.h"
#include "Views/Home/HomeViewController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <optional>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {

constexpr int FirstTokenMs = 1000;
constexpr int TokenMs = 25; // 40 tokens a second
constexpr int TokenChars = 4;

// Five captions of the length people post (with hashtags, about 200 characters).
const QStringList Captions{
    QStringLiteral("Golden hour over the bay, and the whole sky decided to show off at once. Salt in the air, sand "
                   "between the toes, nowhere else to be tonight. 🌅 #goldenhour #beachlife #sunsetlovers"),
    QStringLiteral("Some evenings ask for nothing but a horizon, a warm breeze and five quiet minutes to watch the "
                   "light slip away. This was one of them. ✨ #slowliving #seaside #eveningsky"),
    QStringLiteral("Chasing the last light down the shoreline until the water turned to ink and the first stars "
                   "showed up to take over. Worth every step. 🌊 #wanderlust #coastalvibes #nightfall"),
    QStringLiteral("If anyone needs me, I'll be right here on this rock until the sun clocks out for the day. No "
                   "emails, no plans, just orange skies. 🧡 #outofoffice #sunsetchaser #travelgram"),
    QStringLiteral("Proof that the best part of a long summer day is the part where it ends, painted in colours "
                   "no filter could improve on. Grateful. 🙏 #nofilter #summernights #naturelovers"),
};

QString payload()
{
    QJsonArray data;
    for (const QString &caption : Captions)
        data.append(QJsonObject{{QStringLiteral("describe"), caption}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact));
}

QByteArray chunk(const QByteArray &bytes)
{
    return QByteArray::number(qint64(bytes.size()), 16) + "\r\n" + bytes + "\r\n";
}

QByteArray deltaEvent(const QJsonObject &delta, const QJsonValue &finishReason = QJsonValue::Null)
{
    const QJsonObject event{{QStringLiteral("object"), QStringLiteral("chat.completion.chunk")},
                            {QStringLiteral("model"), QStringLiteral("bench-vision")},
                            {QStringLiteral("choices"),
                             QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                                    {QStringLiteral("delta"), delta},
                                                    {QStringLiteral("finish_reason"), finishReason}}}}};
    return "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n";
}

// The chat service: one reply per request, timed as a model writes it. It
// records, on the shared clock, when it finished sending each caption.
class WritingChatServer : public QTcpServer
{
public:
    explicit WritingChatServer(const QElapsedTimer &clock)
        : m_clock(clock)
        , m_payload(payload())
    {
        // Where each caption's object closes in the payload.
        qsizetype from = 0;
        for (const QString &caption : Captions) {
            const QString item = QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("describe"), caption}}).toJson(QJsonDocument::Compact));
            from = m_payload.indexOf(item, from) + item.size();
            m_captionEnds.append(from);
        }
    }

    // ns on the shared clock when each caption was sent, for the last reply.
    QList<qint64> captionsSent() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sent;
    }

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
            const QByteArray head = buffer->left(headerEnd).toLower();
            const qsizetype at = head.indexOf("content-length:");
            const qint64 length = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            if (buffer->size() < headerEnd + 4 + length)
                return;
            const bool stream = QJsonDocument::fromJson(buffer->mid(headerEnd + 4, length))
                                    .object()
                                    .value(QStringLiteral("stream"))
                                    .toBool();
            buffer->remove(0, headerEnd + 4 + length);
            answer(socket, stream);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void answer(QTcpSocket *socket, bool stream)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_sent = QList<qint64>(Captions.size(), 0);
        }
        const qint64 start = m_clock.nsecsElapsed();
        const int tokens = int((m_payload.size() + TokenChars - 1) / TokenChars);
        if (!stream) {
            // The whole reply once its last token is written.
            sendAt(start, FirstTokenMs + (tokens - 1) * TokenMs, socket, [this, socket] {
                const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                                          {QStringLiteral("content"), m_payload}};
                const QByteArray body = QJsonDocument(QJsonObject{
                    {QStringLiteral("model"), QStringLiteral("bench-vision")},
                    {QStringLiteral("choices"),
                     QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                            {QStringLiteral("message"), message},
                                            {QStringLiteral("finish_reason"), QStringLiteral("stop")}}}}})
                                            .toJson(QJsonDocument::Compact);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->flush();
                markSent(m_payload.size());
            });
            return;
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n");
        socket->write(chunk(deltaEvent({{QStringLiteral("role"), QStringLiteral("assistant")}})));
        socket->flush();
        for (int i = 0; i < tokens; ++i) {
            sendAt(start, FirstTokenMs + i * TokenMs, socket, [this, socket, i, tokens] {
                const qsizetype from = qsizetype(i) * TokenChars;
                socket->write(chunk(deltaEvent({{QStringLiteral("content"), m_payload.mid(from, TokenChars)}})));
                if (i == tokens - 1) {
                    socket->write(chunk(deltaEvent({}, QStringLiteral("stop"))));
                    socket->write(chunk("data: [DONE]\n\n"));
                    socket->write("0\r\n\r\n");
                }
                socket->flush();
                markSent(from + TokenChars);
            });
        }
    }

    // At `ms` after `start`, on the fixed schedule (not after the previous
    // token: timers that run late do not push the rest back).
    void sendAt(qint64 start, int ms, QTcpSocket *socket, std::function<void()> send)
    {
        const qint64 due = start + qint64(ms) * 1000000;
        const int wait = int(std::max<qint64>(0, (due - m_clock.nsecsElapsed()) / 1000000));
        QTimer::singleShot(wait, Qt::PreciseTimer, socket, std::move(send));
    }

    // The captions whose object closed within what has been sent by now.
    void markSent(qsizetype to)
    {
        const qint64 now = m_clock.nsecsElapsed();
        QMutexLocker lock(&m_mutex);
        for (int c = 0; c < m_captionEnds.size(); ++c) {
            if (m_sent[c] == 0 && m_captionEnds[c] <= to)
                m_sent[c] = now;
        }
    }

    const QElapsedTimer &m_clock;
    QString m_payload;
    QList<qsizetype> m_captionEnds;
    mutable QMutex m_mutex;
    QList<qint64> m_sent;
};

struct Sample
{
    double firstOnScreenMs = 0;
    double lastOnScreenMs = 0;
    double firstSentMs = 0; // the service finished sending the first caption
    double lastSentMs = 0;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    const QString homeDir = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(homeDir);
    qputenv("HOME", homeDir.toUtf8());
    qputenv("XDG_CONFIG_HOME", (homeDir + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (homeDir + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (homeDir + QStringLiteral("/cache")).toUtf8());

    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quillora.console=false\nqt.qpa.*=false"));
    QCommandLineParser parser;
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each (default 5)."),
                                        QStringLiteral("n"), QStringLiteral("5"));
    parser.addHelpOption();
    parser.addOption(runsOption);
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    // The peers on a thread of their own, on the clock the app's times are read against.
    QElapsedTimer clock;
    clock.start();
    QThread peers;
    peers.start();
    auto *chat = new WritingChatServer(clock);
    auto *time = new TimeServer;
    chat->moveToThread(&peers);
    time->moveToThread(&peers);
    bool listening = false;
    QMetaObject::invokeMethod(
        chat, [&] { listening = chat->listen(QHostAddress::LocalHost) && time->bind(QHostAddress::LocalHost, 0); },
        Qt::BlockingQueuedConnection);
    if (!listening)
        return 2;

    // The bundled configuration, pointed at our service, with room for every run.
    QFile bundled(QStringLiteral(":/config/default_config.json"));
    if (!bundled.open(QIODevice::ReadOnly))
        return 2;
    QJsonObject document = QJsonDocument::fromJson(bundled.readAll()).object();
    QJsonObject entries = document[QStringLiteral("entries")].toObject();
    entries[QStringLiteral("api_endpoint")] =
        QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(chat->serverPort());
    entries[QStringLiteral("usage_configs")] = QStringLiteral("{\"daily_limit\": %1}").arg(2 * runs + 10);
    entries[QStringLiteral("rating_config")] =
        QStringLiteral(R"({"home":{"enable":false},"call_api":{"enable":false,"count":1000}})");
    document[QStringLiteral("entries")] = entries;
    const QString config = dir.filePath(QStringLiteral("config.json"));
    QFile out(config);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(document).toJson()) <= 0)
        return 2;
    out.close();

    MainScheduler scheduler;
    DesktopPlatform platform{QSizeF(393, 852)};
    AppServices::Dependencies deps;
    deps.platform = &platform;
    deps.scheduler = &scheduler;
    deps.settingsPath = dir.filePath(QStringLiteral("preferences.conf"));
    deps.dataDir = dir.filePath(QStringLiteral("data"));
    deps.deployment.configUrl = QUrl::fromLocalFile(config);
    deps.deployment.ntpHost = QStringLiteral("127.0.0.1");
    deps.deployment.ntpPort = time->localPort();
    deps.makeConfigClient = &AppServices::makeRealConfigClient;
    deps.makeTimeClient = &AppServices::makeRealTimeClient;
    AppServices services(std::move(deps));
    services.userDefault().isFirstLaunch.set(false);
    AppDelegate delegate(services, AppDelegate::Options{true, 0, QSize(393, 852)});
    if (!delegate.didFinishLaunching())
        return 2;
    const auto home = [&delegate] {
        return qobject_cast<HomeViewController *>(delegate.navigation()->topViewController());
    };
    if (!waitFor([&] { return home() != nullptr; }, 15000))
        return 2;

    // A photo of our own in the strip.
    QImage photo(1200, 900, QImage::Format_RGB32);
    QPainter painter(&photo);
    for (int y = 0; y < photo.height(); ++y)
        painter.fillRect(0, y, photo.width(), 1, QColor::fromHsv(15 + y / 30, 190, 255 - y / 5));
    painter.end();
    const QString photoPath = dir.filePath(QStringLiteral("bay.jpg"));
    if (!photo.save(photoPath, "JPEG", 90))
        return 2;
    home()->photosDropped({QUrl::fromLocalFile(photoPath)});
    if (!waitFor([&] { return home()->addPhotoView().photoCount() == 1; }, 15000))
        return 2;

    std::printf("Five captions (%lld characters of JSON), 1 s to the first token, then 40 tokens/s; %d runs of each\n",
                static_cast<long long>(payload().size()), runs);
    QList<Sample> streamed, whole;
    bool allOk = true;
    // Run -1 is the session's first showing of the results (the blur's effect
    // module and shaders load then): printed, not counted.
    for (int run = -1; run < 2 * runs; ++run) {
        const bool stream = run < 0 || run % 2 == 0;
        services.remoteConfig().streamRepliesPublisher().accept(stream);
        HomeViewController *screen = home();
        QList<QPair<int, double>> onScreen;
        const QMetaObject::Connection seen = QObject::connect(
            screen, &HomeViewController::captionsOnScreen,
            [&onScreen](int pages, double ms) { onScreen.append({pages, ms}); });
        waitFor([] { return false; }, 400); // past the tap throttles
        const qint64 tapNs = clock.nsecsElapsed();
        screen->generateTapped();
        const bool done = waitFor(
            [&] {
                return !screen->generating() && !onScreen.isEmpty() && onScreen.last().first == Captions.size();
            },
            30000);
        QObject::disconnect(seen);
        const QList<qint64> sent = chat->captionsSent();
        if (!done || screen->resultView().captions() != Captions || sent.contains(0)) {
            std::printf("run %d (%s) failed: %lld pages, %lld reports\n", run + 2, stream ? "streamed" : "whole",
                        static_cast<long long>(screen->resultView().pageCount()), static_cast<long long>(onScreen.size()));
            allOk = false;
        } else {
            Sample sample;
            sample.firstOnScreenMs = onScreen.first().second;
            sample.lastOnScreenMs = onScreen.last().second;
            sample.firstSentMs = double(sent.first() - tapNs) / 1e6;
            sample.lastSentMs = double(sent.last() - tapNs) / 1e6;
            if (run >= 0)
                (stream ? streamed : whole).append(sample);
            std::printf("  %-9s first on screen %7.1f ms (sent at %7.1f), last %7.1f ms (sent at %7.1f)%s\n",
                        stream ? "streamed" : "whole", sample.firstOnScreenMs, sample.firstSentMs,
                        sample.lastOnScreenMs, sample.lastSentMs,
                        run < 0 ? "  (the results' first showing: not counted)" : "");
        }
        screen->closeResultsTapped();
        waitFor([&] { return !screen->resultsVisible(); }, 5000);
    }
    delegate.window()->close();
    QMetaObject::invokeMethod(chat, [&] { delete chat; delete time; }, Qt::BlockingQueuedConnection);
    peers.quit();
    peers.wait();
    if (!allOk || streamed.isEmpty() || whole.isEmpty())
        return 2;

    const auto pick = [](const QList<Sample> &samples, double Sample::*field) {
        QList<double> values;
        for (const Sample &s : samples)
            values << s.*field;
        return median(values);
    };
    const double streamedFirst = pick(streamed, &Sample::firstOnScreenMs);
    const double streamedSent = pick(streamed, &Sample::firstSentMs);
    const double wholeFirst = pick(whole, &Sample::firstOnScreenMs);
    const double againstSent = streamedFirst / streamedSent;
    const double againstWhole = streamedFirst / wholeFirst;
    std::printf("\nMedians, ms from the tap:\n");
    std::printf("  %-12s %-16s %-16s %-16s %-16s\n", "", "first on screen", "first sent", "last on screen",
                "last sent");
    std::printf("  %-12s %-16.1f %-16.1f %-16.1f %-16.1f\n", "streamed", streamedFirst, streamedSent,
                pick(streamed, &Sample::lastOnScreenMs), pick(streamed, &Sample::lastSentMs));
    std::printf("  %-12s %-16.1f %-16.1f %-16.1f %-16.1f\n", "not streamed", wholeFirst,
                pick(whole, &Sample::firstSentMs), pick(whole, &Sample::lastOnScreenMs),
                pick(whole, &Sample::lastSentMs));
    const bool sentGoal = againstSent <= 1.15;
    const bool wholeGoal = againstWhole <= 0.35;
    std::printf("\nFirst caption on screen (streamed) / the service done sending it: %.3f (goal <= 1.15) %s\n",
                againstSent, sentGoal ? "ok" : "MISSED");
    std::printf("First caption on screen, streamed / not streamed:                %.3f (goal <= 0.35) %s\n",
                againstWhole, wholeGoal ? "ok" : "MISSED");
    return sentGoal && wholeGoal ? 0 : 1;
}
