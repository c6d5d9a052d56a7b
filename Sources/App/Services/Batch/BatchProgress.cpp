/*
 * Turns the counts of captioned and failed photos into a status line and a closing summary. Both
 * measure the time from m_startMs to the caller's clock reading and have duration() format the
 * seconds. Skipped photos show only in the summary and count in no rate.
 */
#include "Services/Batch/BatchProgress.h"

#include <cmath>

BatchProgress::BatchProgress(qint64 total, qint64 skipped, qint64 startMs)
    : m_total(total)
    , m_skipped(skipped)
    , m_startMs(startMs)
{
}

QString BatchProgress::duration(qint64 seconds)
{
    // A negative time shows as "0:00".
    seconds = std::max<qint64>(0, seconds);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString tail = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(tail);
    return QStringLiteral("%1:%2").arg(minutes).arg(tail);
}

QString BatchProgress::statusLine(qint64 nowMs) const
{
    QString line = QStringLiteral("%1/%2 photos").arg(finished()).arg(m_total);
    if (m_failed > 0)
        line += QStringLiteral(", %1 failed").arg(m_failed);
    const double seconds = double(nowMs - m_startMs) / 1000.0;
    // Failed photos count as finished, so they raise the rate too. With 37 of 200 done in 9.5 s
    // the rate is 3.89, and the 163 left need 41.9 s, rounded up to "0:42".
    if (finished() > 0 && seconds > 0) {
        const double rate = double(finished()) / seconds;
        line += QStringLiteral(", %1 photos/s").arg(QString::number(rate, 'f', rate < 10 ? 1 : 0));
        const qint64 left = m_total - finished();
        if (left > 0)
            line += QStringLiteral(", ETA %1").arg(duration(qint64(std::ceil(double(left) / rate))));
    }
    return line;
}

QString BatchProgress::summary(qint64 nowMs) const
{
    const qint64 elapsedMs = std::max<qint64>(0, nowMs - m_startMs);
    QString line = QStringLiteral("%1 captioned, %2 failed").arg(m_captioned).arg(m_failed);
    if (m_skipped > 0)
        line += QStringLiteral(", %1 skipped").arg(m_skipped);
    // Only the time shown is rounded: 61600 ms reads "1:02", while the rate below uses the exact
    // milliseconds.
    line += QStringLiteral(" in %1").arg(duration(qint64(std::llround(double(elapsedMs) / 1000.0))));
    if (elapsedMs > 0 && finished() > 0)
        line += QStringLiteral(" (%1 photos per minute)")
                    .arg(QString::number(double(finished()) * 60000.0 / double(elapsedMs), 'f', 1));
    return line;
}
