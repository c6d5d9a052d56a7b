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
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};
bool verboseConsole = false;
CommandSession *currentSession = nullptr;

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
    if (!console && type == QtDebugMsg && !verboseConsole)
        return;
    const QString text = currentSession ? currentSession->scrub(message) : message;
    std::fprintf(stderr, "%s\n", qPrintable(TerminalText::inert(text)));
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
    qInstallMessageHandler(messageHandler);

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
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
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    return ready() && !m_interrupted;
}

void CommandSession::wake()
{
    if (m_loop)
        m_loop->quit();
}

void CommandSession::progress(const QString &line) const
{
    if (m_progress)
        std::fprintf(stderr, "%s\n", qPrintable(TerminalText::inert(scrub(line))));
}

void CommandSession::notice(const QString &line) const
{
    if (!m_quiet)
        std::fprintf(stderr, "%s\n", qPrintable(TerminalText::inert(scrub(line))));
}

void CommandSession::error(const QString &line) const
{
    std::fprintf(stderr, "%s\n", qPrintable(TerminalText::inert(scrub(line))));
}

QString CommandSession::scrub(QString text) const
{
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
    for (const QString &endpoint : endpoints) {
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
