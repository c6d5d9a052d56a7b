#pragma once

#include <QByteArray>
#include <QStringList>

// One run of a program as a child process, measured from outside the same way
// whatever the program: wall time from start to exit, and the child's peak
// resident memory (ru_maxrss from wait4).
//
// Linux folds the memory of the process a child was started from into the
// child's ru_maxrss (the address space it replaces at exec). The benchmark's
// own process is large (it generates 48 MP photos), so runs go through a
// launcher: this executable started afresh in --measure mode, which forks the
// program before Qt is even set up and reports what wait4 says. Its own size at
// the fork (floorMB) is the least any run can show.
struct ChildRun
{
    bool ok = false; // started and exited with status 0
    double wallMs = 0;
    double peakMB = 0;
    double floorMB = 0;
    QByteArray output; // the program's standard output; standard error is discarded
                       // (or written to the file BENCH_STDERR names)

    [[nodiscard]] static ChildRun run(const QString &launcher, const QString &program,
                                      const QStringList &arguments);

    // Launcher mode: runs argv[0] with the rest as its arguments and prints
    // "@measured <wall ms> <peak kB> <exit status> <own kB>" after its output.
    static int measure(char **argv);
};
