#pragma once

#include "Services/NetworkTime/NetworkTimeClient.h"

// A network time source the test sets: every fetch answers `answer` (a time or
// an error) on the next turn of the event loop.
class FakeNetworkTimeClient final : public NetworkTimeClient
{
    Q_OBJECT
public:
    explicit FakeNetworkTimeClient(QObject *parent = nullptr);

    void start(const QString &host, quint16 port) override;
    void fetchIfNeeded(QObject *context, Answer answer) override;
    [[nodiscard]] std::optional<QDateTime> now() const override;

    void setNow(qint64 secondsSince1970) { answer = QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::UTC); }
    void setOffline() { answer = Error{QStringLiteral("NetworkTime"), 1, QStringLiteral("No network time")}; }

    Result<QDateTime> answer;
    QString host;
    quint16 port = 0;
    int starts = 0;
    int fetches = 0;
};
