/*
 * Turns the client's callback style into blocking steps: each helper starts one call, then runs
 * the Qt event loop until its callback has set a flag. A fetch hands its error back to the test,
 * while an activation that does not complete is recorded as a test failure.
 */
#pragma once

#include "Services/RemoteConfig/RemoteConfigClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Small steps shared by the client tests: each waits for the one completion.
namespace ClientTesting {

inline std::optional<Error> fetchNow(RemoteConfigClient &client, qint64 expiration = 1800)
{
    bool done = false;
    std::optional<Error> result;
    client.fetch(expiration, [&](const std::optional<Error> &error) {
        done = true;
        result = error;
    });
    // A timeout comes back as an error too, so a test that expects a failure has to look at the
    // text to tell them apart.
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return Error::app(QStringLiteral("the fetch never completed"));
    return result;
}

inline void activateNow(RemoteConfigClient &client)
{
    bool done = false;
    client.activate([&](const std::optional<Error> &) { done = true; });
    QVERIFY2(QTest::qWaitFor([&] { return done; }), "the activation never completed");
}

// {"entries": {...}} as served.
inline QByteArray document(const QJsonObject &entries)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("entries"), entries}}).toJson(QJsonDocument::Compact);
}

} // namespace ClientTesting
