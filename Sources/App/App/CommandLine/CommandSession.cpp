/*
 * Ties the app's services, the event loop, signals and stderr together for as long as a command
 * runs. A signal travels from the handler through a socket pair to a notifier, which sets the
 * interrupted flag and ends the current wait. While a session exists, Qt's log messages join its
 * own lines on one printing path, where secrets are replaced before anything reaches the terminal.
 * The plain handlers find their way through file-level globals, so the code relies on one session
 * at a time.
 */
#include "App/CommandLine/CommandSession.h"

#include "Services/AppServices.h"
#include "Bases/Reactive/Scheduler.h"
#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/RemoteConfig/RemoteConfigManagerImpl.h"
#include "Services/NetworkTime/NetworkTimeClient.h"
#include "Services/RemoteConfig/RemoteConfigClient.h"
#include "Services/Support/Console.h"
#include "Services/Support/TerminalText.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// onSignal() writes to the second end and the notifier watches the first; -1 marks an end that is
// not open.
int signalPipe[2] = {-1, -1};
std::atomic<bool> verboseConsole = false;
std::atomic<CommandSession *> currentSession = nullptr;

// Erases the terminal's current line: carriage return, then "erase to the end of the line".
constexpr char EraseLine[] = "\r\x1b[K";

// Runs in signal context, where few calls are allowed: it only writes a byte, and the real work
// waits for signalArrived() on the event loop.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// Console lines are the app's diagnostics: on stderr with --verbose, else
// nowhere, so that stdout holds the result alone. Everything is scrubbed and
// made inert: messages quote the service.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool console = context.category && qstrcmp(context.category, lcConsole().categoryName()) == 0;
    if (console && !verboseConsole)
        return;
    // Other categories lose only their debug lines without --verbose; their warnings and errors
    // still come through.
    if (!console && type == QtDebugMsg && !verboseConsole)
        return;
    CommandSession *session = currentSession;
    if (!session) {
        std::fprintf(stderr, "%s\n", qPrintable(TerminalText::inert(message)));
        return;
    }
    // What the services know (their secrets) is read on their thread: a line
    // from a worker (photo preparation, the network) is printed from there.
    if (QThread::currentThread() != session->thread()) {
        // The session is the context object of the queued call, so a line still waiting when the
        // session is destroyed is dropped instead of reaching a dead object.
        QMetaObject::invokeMethod(
            session, [session, message] { session->error(message); }, Qt::QueuedConnection);
        return;
    }
    session->error(message);
}
} // namespace

CommandSession::CommandSession(bool verbose, bool quiet, QObject *parent)
    : QObject(parent)
    , m_scheduler(std::make_unique<MainScheduler>())
    , m_progress(!quiet && ::isatty(STDERR_FILENO))
    , m_quiet(quiet)
{
    verboseConsole = verbose;
    currentSession = this;
    // Installed before the services are built, so that what they log while starting is filtered
    // too.
    qInstallMessageHandler(messageHandler);

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
        // The write end is non-blocking, so a full buffer cannot stall the signal handler.
        m_signals = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        connect(m_signals.get(), &QSocketNotifier::activated, this, &CommandSession::signalArrived);
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }

    AppServices::Dependencies deps;
    deps.scheduler = m_scheduler.get();
    deps.makeConfigClient = &AppServices::makeRealConfigClient;
    deps.makeTimeClient = &AppServices::makeRealTimeClient;
    m_services = std::make_unique<AppServices>(std::move(deps));
}

CommandSession::~CommandSession()
{
    // Requests still in flight are aborted with the services.
    m_services.reset();
    // The default handling comes back before the sockets are closed, so a later signal does not
    // lead onSignal() to a closed descriptor.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    m_signals.reset();
    for (int &fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    qInstallMessageHandler(nullptr);
    currentSession = nullptr;
}

void CommandSession::signalArrived()
{
    // One read takes up to 16 pending signals together; they mean the same as one. The flag is not
    // reset afterwards, so later waits end at once as well.
    char bytes[16];
    [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], bytes, sizeof bytes);
    m_interrupted = true;
    wake();
}

bool CommandSession::waitUntil(const std::function<bool()> &ready, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready() && !m_interrupted) {
        // Measured from the start of the wait, not per round: with a timeout of 120 ms and no
        // wake-up, the rounds last about 50, 50 and 20 ms.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        // A value that arrives without a completion (the configuration, the
        // stored key) is looked at again every 50 ms.
        deadline.start(int(std::min<qint64>(left, 50)));
        connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Set only while the loop runs. Elsewhere wake() does nothing, and the condition is looked
        // at again before the next round.
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    // An interruption wins even when the condition has come true meanwhile.
    return ready() && !m_interrupted;
}

void CommandSession::wake()
{
    if (m_loop)
        m_loop->quit();
}

void CommandSession::progress(const QString &line)
{
    if (m_progress)
        printLine(line);
}

void CommandSession::notice(const QString &line)
{
    if (!m_quiet)
        printLine(line);
}

void CommandSession::error(const QString &line)
{
    printLine(line);
}

void CommandSession::printLine(const QString &line)
{
    const QByteArray text = TerminalText::inert(scrub(line)).toLocal8Bit();
    // The status line ends without a line break, so it is erased first, or the new text would run
    // on from it.
    if (!m_status.isEmpty())
        std::fputs(EraseLine, stderr);
    std::fprintf(stderr, "%s\n", text.constData());
    if (!m_status.isEmpty())
        drawStatus();
    std::fflush(stderr);
}

void CommandSession::showStatus(const QString &line)
{
    if (!m_progress)
        return;
    m_status = line;
    drawStatus();
    std::fflush(stderr);
}

void CommandSession::clearStatus()
{
    if (m_status.isEmpty())
        return;
    m_status.clear();
    std::fputs(EraseLine, stderr);
    std::fflush(stderr);
}

void CommandSession::drawStatus()
{
    // One line shorter than the terminal, or it wraps and the next redraw
    // starts on the wrong line.
    QString line = TerminalText::inert(m_status, TerminalText::Keep::nothing);
    struct winsize size = {};
    // On 80 columns, a status of 80 or more characters is cut to 79. A failed query or a reported
    // width of 0 leaves it whole.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 && line.size() >= size.ws_col)
        line.truncate(size.ws_col - 1);
    std::fprintf(stderr, "%s%s", EraseLine, line.toLocal8Bit().constData());
}

QString CommandSession::scrub(QString text) const
{
    // Messages can arrive while the services are still being built or already being torn down; the
    // pointer is null then and nothing can be looked up.
    if (!m_services)
        return text;
    AppServices &services = *m_services;
    QStringList secrets{services.deployment().localApiKey};
    QStringList endpoints;
    if (services.hasRemoteConfig()) {
        secrets.append(services.remoteConfig().apiKeyPublisher().value());
        endpoints.append(services.remoteConfig().apiEndpointPublisher().value());
    }
    if (services.hasCaptionService()) {
        secrets.append(services.captionService().key());
        endpoints.append(services.captionService().endpoint());
    }
    // Endpoints go before the secrets: a key replaced inside an endpoint first would keep the
    // whole endpoint from matching.
    for (const QString &endpoint : endpoints) {
        // Replacing an empty string would insert the replacement between all characters.
        if (!endpoint.isEmpty())
            text.replace(endpoint, RemoteConfigManagerImpl::redactedEndpoint(endpoint));
    }
    for (const QString &secret : secrets) {
        // A key too short to be one would blank out ordinary words.
        if (secret.size() >= 6)
            text.replace(secret, QStringLiteral("<redacted>"));
    }
    return text;
}
