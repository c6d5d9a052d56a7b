/*
 * Polls the lock with pauses of 1, 2, 4, then 8 ms each, trying at least once even when the
 * timeout is zero.
 */
#include "Bases/LockFileTurn.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QThread>
#include <algorithm>

bool takeLockFile(QLockFile &lock, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    int pauseMs = 1;
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(pauseMs);
        pauseMs = std::min(pauseMs * 2, 8);
    }
    return true;
}
