#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class AppServices;
class MainScheduler;
class QEventLoop;
class QSocketNotifier;

// What a command needs around the app's services: the services themselves
// (with the deployment's real clients and no platform), waiting on the event
// loop until something is ready, Ctrl+C, and stderr. Everything printed goes
// through scrub(): no key and no endpoint credential reaches the terminal.
class CommandSession : public QObject
{
    Q_OBJECT
public:
    explicit CommandSession(bool verbose, bool quiet = false, QObject *parent = nullptr);
    ~CommandSession() override;

    AppServices &services() { return *m_services; }

    // Runs the event loop until `ready` holds (true), the time is up or the
    // user interrupts (false). A completion that makes `ready` hold calls
    // wake() so the wait ends at once.
    bool waitUntil(const std::function<bool()> &ready, int timeoutMs);
    void wake();
    [[nodiscard]] bool interrupted() const { return m_interrupted; }

    // A progress line: on a terminal only, and not with --quiet.
    void progress(const QString &line) const;
    // What the user should know while a command runs (a busy service's
    // wait): on stderr, terminal or not, but not with --quiet.
    void notice(const QString &line) const;
    // An error or a diagnostic: always, on stderr.
    void error(const QString &line) const;
    // The text with every secret the services know replaced by "<redacted>".
    [[nodiscard]] QString scrub(QString text) const;

private:
    void signalArrived();

    std::unique_ptr<MainScheduler> m_scheduler;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<QSocketNotifier> m_signals;
    QEventLoop *m_loop = nullptr;
    bool m_interrupted = false;
    bool m_progress = false;
    bool m_quiet = false;
};
