#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QSize>
#include <QStringList>
#include <functional>

class QProcess;

// How a run of the built executable ended, as a script sees it.
struct CommandRun
{
    int exitCode = -1; // -1: it did not end by itself (killed, crashed, timed out)
    QByteArray out;
    QByteArray err;
    qint64 elapsedMs = 0;

    [[nodiscard]] QString describe() const;
};

struct CommandOptions
{
    int timeoutMs = 30000;
    // Called once the process has started; the test's thread, its event loop free.
    std::function<void(QProcess &)> whileRunning;
    // Runs in the child between fork and exec (a pseudo-terminal on stderr, say).
    std::function<void()> inChild;
    // stderr into this file instead of a pipe.
    QString stderrFile;
};

// Runs the executable to its end, turning this thread's event loop meanwhile
// (loopback peers served from it keep answering).
CommandRun runCommand(const QString &binary, const QStringList &arguments, const QProcessEnvironment &environment,
                      const CommandOptions &options = {});

// An empty folder under `dir` for the test function (and data row) running
// now: the home of the runs it makes, apart from every other test's.
[[nodiscard]] QString freshTestHome(const QString &dir);

// A JPEG with something to look at, so it is not trivially small.
[[nodiscard]] bool writeTestPhoto(const QString &path, QSize size, int seed = 0);
