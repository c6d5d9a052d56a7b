/*
 * Reads memory figures from the text the kernel gives for this process, and resets the peak
 * through another file there.
 */
#include "PeakMemory.h"

#include <QFile>

namespace {
qint64 statusField(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line "VmRSS: 1234 kB" is cut to "1234 kB"; its first word times 1024 gives 1263616.
        if (line.startsWith(name))
            return line.mid(qsizetype(qstrlen(name))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}
} // namespace

qint64 PeakMemory::peakBytes()
{
    return statusField("VmHWM:");
}

qint64 PeakMemory::residentBytes()
{
    return statusField("VmRSS:");
}

bool PeakMemory::reset()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
