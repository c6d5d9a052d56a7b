#pragma once

#include "Services/Support/Error.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// A network time source. It is started once with one server; afterwards
// fetchIfNeeded() answers from the time it already has (monotonic clock plus
// the measured offset) without asking again, or makes one request and answers
// with the time or an error. Every call gets exactly one answer, always
// delivered on the context object's thread through its event loop (never
// synchronously inside the call). The device clock is never the answer.
class NetworkTimeClient : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<void(const Result<QDateTime> &)>;

    explicit NetworkTimeClient(QObject *parent = nullptr) : QObject(parent) {}

    virtual void start(const QString &host, quint16 port) = 0;
    virtual void fetchIfNeeded(QObject *context, Answer answer) = 0;
    // The current network time, when a reference time has been obtained.
    [[nodiscard]] virtual std::optional<QDateTime> now() const = 0;
};
