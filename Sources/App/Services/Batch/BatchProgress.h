#pragma once

#include <QString>

// Where a batch stands, as its status line and its closing summary say it.
// Times are given by the caller (milliseconds of a monotonic clock), so a test
// can say "a minute later".
class BatchProgress
{
public:
    // `total` photos to do in this run, after `skipped` were found done before.
    BatchProgress(qint64 total, qint64 skipped, qint64 startMs);

    void addCaptioned() { ++m_captioned; }
    void addFailed() { ++m_failed; }

    [[nodiscard]] qint64 finished() const { return m_captioned + m_failed; }
    [[nodiscard]] qint64 captioned() const { return m_captioned; }
    [[nodiscard]] qint64 failed() const { return m_failed; }

    // "37/200 photos, 1 failed, 3.9 photos/s, ETA 0:42"; the rate and the ETA
    // appear once a photo has finished.
    [[nodiscard]] QString statusLine(qint64 nowMs) const;
    // "198 captioned, 2 failed, 50 skipped in 1:02 (193.5 photos per minute)"
    [[nodiscard]] QString summary(qint64 nowMs) const;

    // "0:07", "12:30", "1:02:03".
    [[nodiscard]] static QString duration(qint64 seconds);

private:
    qint64 m_total;
    qint64 m_skipped;
    qint64 m_startMs;
    qint64 m_captioned = 0;
    qint64 m_failed = 0;
};
