#pragma once

class QLockFile;

// Takes a lock file that other processes hold only for moments (a write of
// the preferences, a launch taking the single-instance socket).
// QLockFile::tryLock(timeout) sleeps 100 ms, then twice as long each time:
// against holders that keep the lock for a millisecond or two it waits far
// longer than needed, and a waiter among several can miss its turn for
// seconds. Here the pauses stay a few milliseconds. A lock whose holder died
// is taken over at once (QLockFile finds its process gone). False when the
// time is up or the lock file cannot be made at all (see lock.error()).
[[nodiscard]] bool takeLockFile(QLockFile &lock, int timeoutMs);
