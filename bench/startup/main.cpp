// Start-up time and memory at rest: quillora against a minimal Qt Quick
// Controls app (startup_minimal: one window, one Text, one Button) built in the
// same tree, run side by side, interleaved, in the same conditions:
//   offscreen and under Xvfb (its own server on a free display), each with the
//   software scene graph and with the default backend (llvmpipe under Xvfb).
// quillora runs on a fresh HOME that has passed onboarding (so it rests on the
// home screen), with its bundled configuration and a time server on 127.0.0.1.
//
//   cmake --preset bench && cmake --build --preset bench --target bench_startup
//   build/bench/bench/startup/bench_startup [--runs 5] [--rest-ms 4500] [--modes offscreen,xvfb]
//
// Per run: the first frame, as each app reports it (QUILLORA_REPORT_FIRST_FRAME:
// ms from the process start the kernel records, quillora's 1 s launch hold
// subtracted), and the resident memory (Rss of /proc/<pid>/smaps_rollup) on the
// home screen at rest, --rest-ms after the first frame. Medians of the runs and
// their ratio to the minimal app's. Goals: first frame ≤ 1.5×; memory at rest
// ≤ 1.6× with the software backend, ≤ 1.2× with the default one where it draws
// with OpenGL (where Qt falls back to software, the software goal). Exit status 0
// when every goal holds in every mode measured, 1 otherwise, 2 when a run failed.

#include "TimeServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

struct Sample
{
    double firstFrameMs = 0;
    double restMB = 0;
    QString drawnWith; // as the app reports it: "software", "opengl", …
};

struct Mode
{
    QString platform; // "offscreen" or "xvfb"
    bool software = true;
    [[nodiscard]] QString name() const
    {
        return platform + (software ? QStringLiteral(" / software") : QStringLiteral(" / default"));
    }
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double rssMB(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression rss(QStringLiteral("^Rss:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    const auto match = rss.match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

// An X server of our own for the Xvfb modes, on the first free display from :90.
class Xvfb
{
public:
    bool start()
    {
        for (int display = 90; display < 140; ++display) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))
                || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
                continue;
            m_process.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"),
                                                      QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_process.waitForStarted(5000))
                return false;
            for (int i = 0; i < 100 && m_process.state() == QProcess::Running; ++i) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))) {
                    m_display = QStringLiteral(":%1").arg(display);
                    return true;
                }
                QThread::msleep(50);
            }
            m_process.kill();
            m_process.waitForFinished();
        }
        return false;
    }
    ~Xvfb()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }
    [[nodiscard]] QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// One run of one app: its first frame and its memory at rest.
std::optional<Sample> measure(const QString &program, const QProcessEnvironment &env, int restMs)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(program, {});
    if (!child.waitForStarted(10000))
        return std::nullopt;
    static const QRegularExpression report(QStringLiteral("first frame: ([0-9.]+) ms[^\n]*drawn with (\\w+)"));
    QByteArray err;
    std::optional<double> firstFrame;
    QString drawnWith;
    QElapsedTimer waited;
    waited.start();
    while (!firstFrame && waited.elapsed() < 30000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        err += child.readAllStandardError();
        child.readAllStandardOutput();
        const auto match = report.match(QString::fromUtf8(err));
        if (match.hasMatch()) {
            firstFrame = match.captured(1).toDouble();
            drawnWith = match.captured(2);
        }
    }
    std::optional<Sample> sample;
    if (firstFrame) {
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < restMs && child.state() == QProcess::Running) {
            child.waitForReadyRead(50);
            child.readAllStandardError();
            child.readAllStandardOutput();
        }
        const double mb = child.state() == QProcess::Running ? rssMB(child.processId()) : -1;
        if (mb > 0)
            sample = Sample{*firstFrame, mb, drawnWith};
    }
    if (!sample)
        std::fprintf(stderr, "%s failed; its output:\n%s\n", qPrintable(program), err.constData());
    child.terminate();
    if (!child.waitForFinished(5000)) {
        child.kill();
        child.waitForFinished();
    }
    return sample;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each app per mode (default 5)."),
                                        QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption restOption(QStringLiteral("rest-ms"),
                                        QStringLiteral("Time after the first frame to read the memory (default 4500)."),
                                        QStringLiteral("ms"), QStringLiteral("4500"));
    const QCommandLineOption modesOption(QStringLiteral("modes"),
                                         QStringLiteral("Platforms to run: offscreen, xvfb or both (default)."),
                                         QStringLiteral("list"), QStringLiteral("offscreen,xvfb"));
    parser.addHelpOption();
    parser.addOptions({runsOption, restOption, modesOption});
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int restMs = std::max(500, parser.value(restOption).toInt());
    const QStringList platforms = parser.value(modesOption).split(QLatin1Char(','), Qt::SkipEmptyParts);

    QThread peers;
    peers.start();
    auto *time = new TimeServer;
    time->moveToThread(&peers);
    bool bound = false;
    QMetaObject::invokeMethod(time, [&] { bound = time->bind(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    if (!bound)
        return 2;

    std::optional<Xvfb> xvfb;
    if (platforms.contains(QStringLiteral("xvfb"))) {
        xvfb.emplace();
        if (!xvfb->start()) {
            std::fprintf(stderr, "Could not start Xvfb (install xvfb).\n");
            return 2;
        }
    }

    QTemporaryDir dir;
    const QString apps[] = {QStringLiteral(MINIMAL_BINARY), QStringLiteral(QUILLORA_BINARY)};
    const char *labels[] = {"minimal", "quillora"};

    QList<Mode> modes;
    for (const QString &platform : platforms)
        for (bool software : {true, false})
            modes.append(Mode{platform, software});

    bool goalsHold = true;
    int homeNumber = 0;
    std::printf("%d runs per app and mode, interleaved; memory read %d ms after the first frame.\n"
                "First frame: ms from process start, quillora's 1000 ms launch hold subtracted.\n\n",
                runs, restMs);
    std::printf("%-22s %-9s %14s %14s\n", "mode", "app", "first frame ms", "at rest MB");
    for (const Mode &mode : modes) {
        QList<double> frames[2], memory[2];
        QStringList drawnWith;
        for (int run = 0; run < runs; ++run) {
            for (int k = 0; k < 2; ++k) {
                const int which = (run % 2 == 0) ? k : 1 - k; // alternate who goes first
                // A fresh HOME past onboarding, so quillora rests on the home screen.
                const QString home = dir.filePath(QStringLiteral("home-%1").arg(++homeNumber));
                QDir().mkpath(home + QStringLiteral("/.config/Quillora"));
                QFile prefs(home + QStringLiteral("/.config/Quillora/preferences.conf"));
                if (!prefs.open(QIODevice::WriteOnly))
                    return 2;
                prefs.write("[General]\nisFirstLaunch=false\nisFirstOpen=false\n");
                prefs.close();
                QDir().mkpath(home + QStringLiteral("/runtime"));
                QFile::setPermissions(home + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                            | QFileDevice::ExeOwner);

                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "QT_QUICK_BACKEND",
                                         "QSG_RHI_BACKEND", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DISPLAY"})
                    env.remove(QString::fromLatin1(name));
                env.insert(QStringLiteral("HOME"), home);
                env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
                env.insert(QStringLiteral("QUILLORA_REPORT_FIRST_FRAME"), QStringLiteral("1"));
                env.insert(QStringLiteral("QUILLORA_NTP_HOST"), QStringLiteral("127.0.0.1"));
                env.insert(QStringLiteral("QUILLORA_NTP_PORT"), QString::number(time->localPort()));
                env.insert(QStringLiteral("QT_QUICK_CONTROLS_STYLE"), QStringLiteral("Basic"));
                if (mode.platform == QStringLiteral("xvfb"))
                    env.insert(QStringLiteral("DISPLAY"), xvfb->display());
                else
                    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
                if (mode.software)
                    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));

                const std::optional<Sample> sample = measure(apps[which], env, restMs);
                if (!sample)
                    return 2;
                frames[which].append(sample->firstFrameMs);
                memory[which].append(sample->restMB);
                if (!drawnWith.contains(sample->drawnWith))
                    drawnWith.append(sample->drawnWith);
            }
        }
        for (int k = 0; k < 2; ++k)
            std::printf("%-22s %-9s %14.1f %14.1f\n", qPrintable(mode.name()), labels[k], median(frames[k]),
                        median(memory[k]));
        const double frameRatio = median(frames[1]) / std::max(1.0, median(frames[0]));
        const double memoryRatio = median(memory[1]) / std::max(1.0, median(memory[0]));
        // The default backend's goal is for drawing on the GPU path (OpenGL
        // through llvmpipe here). Where Qt falls back to its software renderer
        // (the offscreen platform has no OpenGL) the software goal applies.
        const bool drawnInSoftware = drawnWith == QStringList{QStringLiteral("software")};
        if (!mode.software)
            std::printf("%-22s drawn with %s%s\n", qPrintable(mode.name()), qPrintable(drawnWith.join(QStringLiteral(", "))),
                        drawnInSoftware ? ": Qt fell back to its software renderer, so the software goal applies" : "");
        const double memoryGoal = mode.software || drawnInSoftware ? 1.6 : 1.2;
        const bool frameOk = frameRatio <= 1.5;
        const bool memoryOk = memoryRatio <= memoryGoal;
        goalsHold = goalsHold && frameOk && memoryOk;
        std::printf("%-22s %-9s %13.2fx %13.2fx   goals: first frame <= 1.50x %s, memory <= %.2fx %s\n\n",
                    qPrintable(mode.name()), "ratio", frameRatio, memoryRatio, frameOk ? "met" : "MISSED", memoryGoal,
                    memoryOk ? "met" : "MISSED");
        std::fflush(stdout);
    }
    peers.quit();
    peers.wait();
    std::printf("%s\n", goalsHold ? "All goals met." : "Some goals missed.");
    return goalsHold ? 0 : 1;
}
