/*
 * Runs a program through a small launcher process and turns the launcher's report into time and
 * memory figures. run() builds a command line that starts the launcher with --measure, and
 * spawnCapturing() collects what the launcher and the program print in one buffer. Inside the
 * launcher, measure() forks, execs the program, waits for it and prints a tagged line, which run()
 * then cuts off and parses. The two sides agree only through measuredTag and the order of the four
 * fields, so both must change together.
 */
#include "ChildRun.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const QByteArray measuredTag("@measured ");

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Takes the second field of statm, the resident page count, and scales it by the page size: 500
// pages of 4096 bytes give 2000 kB. Gives 0 when the file can't be read.
long residentKb()
{
    long pages = 0;
    long resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs argv, its standard output into ours through a pipe; returns the exit
// status, or -1 when it could not start.
int spawnCapturing(char **argv, QByteArray &output)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before the loop below, or read() would never
    // see end of file.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return -1;
    }
    char buffer[4096];
    ssize_t n = 0;
    // Drains the pipe before waiting: a child blocked on a full pipe would never exit.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            output.append(buffer, n);
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int ChildRun::measure(char **argv)
{
    const long ownKb = residentKb();
    std::fflush(stdout);
    const double start = nowMs();
    const pid_t pid = fork(); // not vfork: the child must not take this process's peak along
    if (pid < 0)
        return 1;
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        // BENCH_STDERR names a file for the program's standard error; else it is dropped.
        const char *errorFile = getenv("BENCH_STDERR");
        const int errorFd = errorFile ? open(errorFile, O_WRONLY | O_CREAT | O_TRUNC, 0600) : -1;
        dup2(errorFd >= 0 ? errorFd : devNull, 2);
        execv(argv[0], argv);
        // Reached only when execv failed; 127 then travels in the report as the program's exit
        // status, so run() leaves ok false.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double wall = nowMs() - start;
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The leading newline puts the tag on a line of its own even if the program's last line was
    // unfinished.
    std::printf("\n%s%.3f %ld %d %ld\n", measuredTag.constData(), wall, usage.ru_maxrss, exitStatus, ownKb);
    // 0 means that the measurement worked, even if the program failed; its own status is the third
    // field.
    return 0;
}

ChildRun ChildRun::run(const QString &launcher, const QString &program, const QStringList &arguments)
{
    ChildRun result;
    QList<QByteArray> storage{QFile::encodeName(launcher), QByteArrayLiteral("--measure"),
                              QFile::encodeName(program)};
    for (const QString &argument : arguments)
        storage.append(QFile::encodeName(argument));
    // These pointers reach into storage, which must stay alive and unchanged until the spawn
    // returns.
    std::vector<char *> argv;
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    QByteArray output;
    if (spawnCapturing(argv.data(), output) != 0)
        return result;
    // Searches from the end, since the program may print the tag itself and the launcher's line
    // comes last.
    const qsizetype tag = output.lastIndexOf(measuredTag);
    if (tag < 0)
        return result;
    const QList<QByteArray> fields = output.mid(tag + measuredTag.size()).trimmed().split(' ');
    if (fields.size() != 4)
        return result;
    result.wallMs = fields[0].toDouble();
    // ru_maxrss is in kB on Linux: 51200 becomes 50 MB.
    result.peakMB = fields[1].toDouble() / 1024;
    result.ok = fields[2].toInt() == 0;
    result.floorMB = fields[3].toDouble() / 1024;
    result.output = output.left(tag).trimmed();
    return result;
}
