/*
 * Decides whether a failed request may be tried again and how long to wait first. The static
 * functions classify the outcome and turn a Retry-After value into milliseconds; nextWait() then
 * grants or denies the wait against two budgets kept per object, the number of tries and the total
 * time waited. spend() charges time to the second budget without using up a try.
 */
#include "Services/Generation/BusyRetry.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {
int month(QStringView name)
{
    static const char *const Names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        if (name == QLatin1String(Names[i]))
            return i + 1;
    }
    return 0;
}

// Month 0, which month() returns for an unknown name, makes the date invalid, so a misspelt month
// ends as a null QDateTime here.
QDateTime utc(int year, int monthNumber, int day, int hour, int minute, int second)
{
    const QDate date(year, monthNumber, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc());
}
} // namespace

bool BusyRetry::isBusyStatus(int httpStatus)
{
    return httpStatus == 429 || httpStatus == 503;
}

bool BusyRetry::isRefusedBeforeReply(int networkError, int httpStatus)
{
    // Once any of the reply came, the service took the request: sending it
    // again could write captions twice.
    return httpStatus == 0
           && (networkError == QNetworkReply::ConnectionRefusedError
               || networkError == QNetworkReply::RemoteHostClosedError);
}

QDateTime BusyRetry::httpDate(const QByteArray &value)
{
    const QString text = QString::fromLatin1(value.trimmed());
    // Sun, 06 Nov 1994 08:49:37 GMT
    static const QRegularExpression fixdate(
        QStringLiteral(R"(^[A-Za-z]{3}, (\d{2}) ([A-Za-z]{3}) (\d{4}) (\d{2}):(\d{2}):(\d{2}) GMT$)"));
    // Sunday, 06-Nov-94 08:49:37 GMT
    static const QRegularExpression rfc850(
        QStringLiteral(R"(^[A-Za-z]+, (\d{2})-([A-Za-z]{3})-(\d{2}) (\d{2}):(\d{2}):(\d{2}) GMT$)"));
    // Sun Nov  6 08:49:37 1994
    static const QRegularExpression asctime(
        QStringLiteral(R"(^[A-Za-z]{3} ([A-Za-z]{3}) ([ \d]\d) (\d{2}):(\d{2}):(\d{2}) (\d{4})$)"));
    if (const auto m = fixdate.match(text); m.hasMatch())
        return utc(m.captured(3).toInt(), month(m.capturedView(2)), m.captured(1).toInt(), m.captured(4).toInt(),
                   m.captured(5).toInt(), m.captured(6).toInt());
    if (const auto m = rfc850.match(text); m.hasMatch()) {
        // A two-digit year more than 50 years ahead is in the past century.
        int year = 2000 + m.captured(3).toInt();
        // If the current year is 2030, 94 is first read as 2094, which lies beyond 2080, and
        // becomes 1994; 80 stays 2080.
        if (year > QDate::currentDate().year() + 50)
            year -= 100;
        return utc(year, month(m.capturedView(2)), m.captured(1).toInt(), m.captured(4).toInt(),
                   m.captured(5).toInt(), m.captured(6).toInt());
    }
    if (const auto m = asctime.match(text); m.hasMatch())
        return utc(m.captured(6).toInt(), month(m.capturedView(1)), m.captured(2).trimmed().toInt(),
                   m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt());
    return {};
}

std::optional<qint64> BusyRetry::retryAfterMs(const QByteArray &value, const QDateTime &now)
{
    const QByteArray text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Nine whole digits at most keep the product in milliseconds well inside qint64. Fractions
    // round up, so "1.5" gives 1500 and "0.0001" gives 1, never a wait shorter than asked.
    static const QRegularExpression seconds(QStringLiteral(R"(^\d{1,9}(\.\d+)?$)"));
    if (seconds.match(QString::fromLatin1(text)).hasMatch())
        return qint64(std::ceil(text.toDouble() * 1000));
    const QDateTime at = httpDate(text);
    if (!at.isValid() || !now.isValid())
        return std::nullopt;
    // A date already past means no wait, not a negative one.
    return std::max<qint64>(0, now.msecsTo(at));
}

std::optional<qint64> BusyRetry::nextWait(std::optional<qint64> askedMs)
{
    if (m_tries >= MaxTries)
        return std::nullopt;
    // Without a wait asked for by the service, the shift doubles the first wait: m_tries of 1, 2
    // and 3 give one, two and four times FirstWaitMs. It needs m_tries to be at least 1.
    const qint64 wait = askedMs ? *askedMs : FirstWaitMs << (m_tries - 1);
    // A wait that does not fit is denied, not shortened, and neither budget is charged. One that
    // uses up the remainder exactly is still granted.
    if (m_waitedMs + wait > MaxWaitMs)
        return std::nullopt;
    ++m_tries;
    m_waitedMs += wait;
    return wait;
}

void BusyRetry::spend(qint64 waitedMs)
{
    m_waitedMs += std::max<qint64>(0, waitedMs);
}
