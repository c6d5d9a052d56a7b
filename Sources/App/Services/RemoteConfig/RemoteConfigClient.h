#pragma once

#include "Services/Support/Error.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The remote configuration service as the app sees it: a key-value store per
// app that is fetched with a cache expiration, activated, and announces updates.
// Reads see the active values only; per key a value reads as text, as a truth
// value or as bytes, and an absent key gives empty text, false and empty bytes.
// Completions and update callbacks run on the client's (main) thread.
class RemoteConfigClient : public QObject
{
    Q_OBJECT
public:
    // nullopt on success.
    using Completion = std::function<void(const std::optional<Error> &)>;

    explicit RemoteConfigClient(QObject *parent = nullptr) : QObject(parent) {}

    // Fetches are never spaced further apart than this (0: no throttling).
    virtual void setMinimumFetchInterval(qint64 seconds) = 0;
    // Fetches unless values fetched less than expirationSeconds ago are at hand.
    virtual void fetch(qint64 expirationSeconds, Completion completion) = 0;
    // Makes the last fetched values the active ones.
    virtual void activate(Completion completion) = 0;
    // Called after each change signalled by the service has been fetched (or
    // with the error that prevented it); the listener then activates.
    virtual void addOnConfigUpdateListener(Completion listener) = 0;

    // What the app can go on with while no fetch succeeds: the values last
    // activated (kept from an earlier run), else the defaults built into the
    // app, made the active ones. Answers which, in words for the console, or
    // "" when there is nothing to go on with. A later fetch and activation
    // replace them as usual.
    virtual QString activateStandIn() { return {}; }

    [[nodiscard]] virtual QString stringValue(const QString &key) const = 0;
    [[nodiscard]] virtual bool boolValue(const QString &key) const = 0;
    [[nodiscard]] virtual QByteArray dataValue(const QString &key) const = 0;

    // "true", "1", "yes", "on" in any case are true; everything else is false.
    static bool isTruthy(const QString &text);
};
