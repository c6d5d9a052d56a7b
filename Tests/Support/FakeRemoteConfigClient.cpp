/*
 * Plays the service with sets of entries that are copied during the call itself, while only the
 * completions of fetch() and activate() wait for the event loop. A test can therefore see the new
 * state before the answer arrives. A scripted error leaves the sets as they were, and pushUpdate()
 * calls its listeners before it returns.
 */
#include "Support/FakeRemoteConfigClient.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

FakeRemoteConfigClient::FakeRemoteConfigClient(Entries servedEntries, QObject *parent)
    : RemoteConfigClient(parent)
    , served(std::move(servedEntries))
{
}

void FakeRemoteConfigClient::fetch(qint64 expirationSeconds, Completion completion)
{
    ++fetchCalls;
    lastExpiration = expirationSeconds;
    // A held call is counted but leaves the fetched set alone.
    if (holdFetches)
        return heldFetches.append(std::move(completion));
    const std::optional<Error> error = fetchError;
    if (!error)
        fetched = served;
    QTimer::singleShot(0, this, [completion, error] { completion(error); });
}

void FakeRemoteConfigClient::activate(Completion completion)
{
    ++activateCalls;
    const std::optional<Error> error = activateError;
    if (!error)
        active = fetched;
    QTimer::singleShot(0, this, [completion, error] { completion(error); });
}

void FakeRemoteConfigClient::pushUpdate(const Entries &next, const std::optional<Error> &error)
{
    if (!error) {
        served = next;
        fetched = next;
    }
    for (const auto &listener : listeners)
        listener(error);
}

FakeRemoteConfigClient::Entries FakeRemoteConfigClient::entriesFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read the fixture %s", qPrintable(path));
    // A document that is not JSON or lacks the object gives an empty result; only an unreadable
    // file aborts.
    const QJsonObject entries = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("entries")).toObject();
    Entries result;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        result.insert(it.key(), it.value().toString());
    return result;
}

QString FakeRemoteConfigClient::activateStandIn()
{
    ++standInCalls;
    if (!standIn)
        return {};
    active = *standIn;
    return standInName;
}

void FakeRemoteConfigClient::releaseFetches()
{
    // Cleared first, or fetch() would put each completion back on the list. Released calls read
    // the served set and the error as they are now.
    holdFetches = false;
    for (Completion &completion : std::exchange(heldFetches, {}))
        fetch(lastExpiration, std::move(completion));
}
