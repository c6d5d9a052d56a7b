#pragma once

#include "Services/RemoteConfig/RemoteConfigClient.h"

#include <QHash>
#include <QList>

// A configuration service in memory. fetch() makes `served` the fetched set,
// activate() makes the fetched set active; both answer asynchronously with the
// scripted error, as the real client does. pushUpdate() plays a realtime change.
class FakeRemoteConfigClient final : public RemoteConfigClient
{
    Q_OBJECT
public:
    using Entries = QHash<QString, QString>;

    explicit FakeRemoteConfigClient(Entries served = {}, QObject *parent = nullptr);

    void setMinimumFetchInterval(qint64 seconds) override { minimumFetchInterval = seconds; }
    void fetch(qint64 expirationSeconds, Completion completion) override;
    void activate(Completion completion) override;
    void addOnConfigUpdateListener(Completion listener) override { listeners.append(std::move(listener)); }
    // `standIn` becomes the active set, named `standInName`; none: "".
    QString activateStandIn() override;

    [[nodiscard]] QString stringValue(const QString &key) const override { return active.value(key); }
    [[nodiscard]] bool boolValue(const QString &key) const override { return isTruthy(active.value(key)); }
    [[nodiscard]] QByteArray dataValue(const QString &key) const override { return active.value(key).toUtf8(); }

    // The service changed: the next fetch serves `next`, then every listener hears of it.
    void pushUpdate(const Entries &next, const std::optional<Error> &error = std::nullopt);

    // The "entries" object of a configuration document (Tests/data/config/…).
    static Entries entriesFromFile(const QString &path);

    Entries served;
    Entries fetched;
    Entries active;
    std::optional<Error> fetchError;
    std::optional<Error> activateError;
    // A source that does not answer: fetches wait until releaseFetches().
    bool holdFetches = false;
    void releaseFetches();
    std::optional<Entries> standIn; // what an earlier run kept, or the bundled defaults
    QString standInName = QStringLiteral("cached");
    int standInCalls = 0;
    qint64 minimumFetchInterval = -1;
    qint64 lastExpiration = -1;
    int fetchCalls = 0;
    int activateCalls = 0;
    QList<Completion> listeners;
    QList<Completion> heldFetches;
};
