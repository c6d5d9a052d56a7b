#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>
#include <optional>

// When a busy caption service is tried again, for one request: a 429 or a
// 503, or a connection refused or reset before any byte of the reply, is
// worth another try; nothing else is. At most MaxTries tries and MaxWaitMs of
// waiting in all; the service's Retry-After is honoured (a wait longer than
// what is left ends the tries at once: waiting less would not honour it),
// otherwise the waits grow 1 s, 2 s, ….
//
// Only the arithmetic lives here; the waiting is the scheduler's, through the
// ServicePause that every request to the service shares, so that one busy
// answer holds back the requests running beside it too (the batch command's
// workers under --jobs).
class BusyRetry
{
public:
    static constexpr int MaxTries = 3;
    static constexpr qint64 MaxWaitMs = 60000;
    static constexpr qint64 FirstWaitMs = 1000;

    // Is this answer one to try again? An HTTP status (0 for none), or the
    // transport's QNetworkReply::NetworkError when nothing of a reply came.
    [[nodiscard]] static bool isBusyStatus(int httpStatus);
    [[nodiscard]] static bool isRefusedBeforeReply(int networkError, int httpStatus);

    // A Retry-After value as milliseconds from `now`: delay-seconds, or an
    // HTTP date (IMF-fixdate, RFC 850 or asctime form) less `now`, never
    // below zero. Nothing for an absent or unreadable value.
    [[nodiscard]] static std::optional<qint64> retryAfterMs(const QByteArray &value, const QDateTime &now);
    // An HTTP date as a reply's Date header carries it; invalid when unreadable.
    [[nodiscard]] static QDateTime httpDate(const QByteArray &value);

    // After a busy answer to the latest try: the wait before the next one,
    // counted against the budget, or nothing when the tries are over. `asked`
    // is the service's Retry-After, when it gave one.
    [[nodiscard]] std::optional<qint64> nextWait(std::optional<qint64> askedMs);
    // Waiting that did not come from nextWait (a pause another request
    // started) counts against the same budget.
    void spend(qint64 waitedMs);

    [[nodiscard]] int tries() const { return m_tries; }
    [[nodiscard]] qint64 waitedMs() const { return m_waitedMs; }

private:
    int m_tries = 1; // the first try is under way when anything is asked
    qint64 m_waitedMs = 0;
};
