#pragma once

#include "Services/NetworkTime/NetworkTimeClient.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <optional>
#include <vector>

class QHostInfo;
class QUdpSocket;

// SNTP (RFC 4330) over UDP against one server. A request is a single datagram
// from a fresh socket: the first reply from the server's address and port
// decides it. A valid reply fixes the offset between the monotonic clock and
// network time for the rest of the run; an invalid reply, a failed lookup or the
// timeout answers everyone waiting with an error, and the next fetchIfNeeded()
// asks again.
//
// Our transmit timestamp is random: it tells the server nothing about the
// device clock, and a reply has to echo it exactly to be believed.
//
// Call it on its own thread; answers go to each context's thread. A null
// context counts as one that is already gone: it is never answered.
class SntpClient final : public NetworkTimeClient
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{5000};

    explicit SntpClient(QObject *parent = nullptr);
    explicit SntpClient(std::chrono::milliseconds timeout, QObject *parent = nullptr);
    // Callers still waiting get a Cancelled error.
    ~SntpClient() override;

    void start(const QString &host, quint16 port) override;
    void fetchIfNeeded(QObject *context, Answer answer) override;
    [[nodiscard]] std::optional<QDateTime> now() const override;

    [[nodiscard]] std::chrono::milliseconds timeout() const { return m_timeout; }
    // Covers name lookup and reply together; applies from the next request on.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

private:
    struct Caller
    {
        QPointer<QObject> context;
        Answer answer;
    };

    void beginRequest();
    void hostResolved(const QHostInfo &info);
    void send(const QHostAddress &server);
    void readReplies();
    void finish(const std::optional<Error> &error);
    void answerWithTime(QObject *context, Answer answer) const;
    static void answerWithError(QObject *context, Answer answer, const Error &error);

    QString m_host;
    quint16 m_port = 0;
    std::chrono::milliseconds m_timeout;
    QElapsedTimer m_clock;            // the local clock every timestamp is read on
    std::optional<qint64> m_offsetNs; // network time in Unix ns minus m_clock's ns
    std::vector<Caller> m_callers;    // waiting for the request in flight
    bool m_inFlight = false;
    int m_lookupId = -1;
    QTimer m_deadline;
    QUdpSocket *m_socket = nullptr;
    QHostAddress m_server; // where the request in flight went
    quint16 m_serverPort = 0;
    quint64 m_sentTransmit = 0;
    qint64 m_sentAtNs = 0;
};
