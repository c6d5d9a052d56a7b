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
    void progress(const QString &line);
    // The status line of a batch, redrawn in place (on a terminal only, and
    // not with --quiet); clearStatus() takes it away. Other lines printed
    // meanwhile go above it.
    void showStatus(const QString &line);
    void clearStatus();
    [[nodiscard]] bool showsProgress() const { return m_progress; }
    // What the user should know while a command runs (a busy service's
    // wait, a batch's summary): on stderr, terminal or not, but not with --quiet.
    void notice(const QString &line);
    // An error or a diagnostic: always, on stderr.
    void error(const QString &line);
    // The text with every secret the services know replaced by "<redacted>".
    [[nodiscard]] QString scrub(QString text) const;

private:
    void signalArrived();
    // Prints a whole line on stderr, above the status line if one is shown.
    void printLine(const QString &line);
    void drawStatus();

    std::unique_ptr<MainScheduler> m_scheduler;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<QSocketNotifier> m_signals;
    QEventLoop *m_loop = nullptr;
    bool m_interrupted = false;
    bool m_progress = false;
    bool m_quiet = false;
    QString m_status; // shown on the terminal's last line, when not empty
};
