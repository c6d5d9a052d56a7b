/*
 * Answers time requests with a result the test sets, and counts the calls of start() and
 * fetchIfNeeded().
 */
#include "Support/FakeNetworkTimeClient.h"

#include <QPointer>
#include <QTimer>

FakeNetworkTimeClient::FakeNetworkTimeClient(QObject *parent)
    : NetworkTimeClient(parent)
    , answer(Error{QStringLiteral("NetworkTime"), 1, QStringLiteral("No network time")})
{
}

void FakeNetworkTimeClient::start(const QString &h, quint16 p)
{
    host = h;
    port = p;
    ++starts;
}

void FakeNetworkTimeClient::fetchIfNeeded(QObject *context, Answer callback)
{
    ++fetches;
    // Copied here so that a setNow() or setOffline() before the timer fires does not alter this
    // answer.
    const Result<QDateTime> result = answer;
    QTimer::singleShot(0, context, [callback, result] { callback(result); });
}

std::optional<QDateTime> FakeNetworkTimeClient::now() const
{
    if (!answer.ok())
        return std::nullopt;
    return answer.value();
}
