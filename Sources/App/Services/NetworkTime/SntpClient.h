#pragma once

#include "Services/NetworkTime/NetworkTimeClient.h"

#include <QHostAddress>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QHostInfo;
class QUdpSocket;

// SNTP (RFC 4330) over UDP against one server. A request is a single datagram
// from a fresh socket: the first reply from the server's address and port
// decides it. A valid reply fixes the offset between the boot clock and
// network time; an invalid reply, a failed lookup or the timeout answers
// everyone waiting with an error, and the next fetchIfNeeded() asks again.
//
// The boot clock (CLOCK_BOOTTIME) counts the time the machine sleeps: an
// offset kept on a clock that stops in suspend would leave the app's time
// hours behind after a night. An offset older than RefreshAfter is measured
// again; while that fails the old one keeps answering.
//
// An answer is believed only if it agrees with the last one believed (kept
// across runs with setLastGood) within the boot time between them, give or
// take AgreementSlackNs and 0.1 % of that time: a single wrong answer (years
// ahead, say) is refused. A second answer that agrees with the refused one
// wins, so a wrong last answer cannot refuse every good one after it.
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
    static constexpr std::chrono::hours RefreshAfter{4};
    static constexpr std::chrono::minutes RetryAfter{10}; // after a refresh that failed
    static constexpr qint64 AgreementSlackNs = 120'000'000'000;

    // Nanoseconds on a clock that keeps counting in suspend.
    using Clock = std::function<qint64()>;
    // A time believed: network time and the boot clock then (Unix and boot
    // nanoseconds), and which boot that was.
    struct Reference
    {
        qint64 networkNs = 0;
        qint64 bootNs = 0;
        QString bootId;
    };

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
    // For tests: another boot clock and boot; before the first request.
    void setClock(Clock clock, const QString &bootId);
    // The last time believed, from an earlier run: the first answer is held against it.
    void setLastGood(const Reference &reference) { m_lastGood = reference; }
    [[nodiscard]] std::optional<Reference> lastGood() const { return m_lastGood; }

Q_SIGNALS:
    // An answer was believed: keep it for the next run.
    void believed(const SntpClient::Reference &reference);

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
    // Why an answer of `networkNs` at boot time `bootNs` cannot be believed; "" when it can.
    [[nodiscard]] QString disagreement(const Reference &believed, qint64 networkNs, qint64 bootNs) const;
    static void answerWithError(QObject *context, Answer answer, const Error &error);

    QString m_host;
    quint16 m_port = 0;
    std::chrono::milliseconds m_timeout;
    Clock m_clock;                    // the boot clock every timestamp is read on
    QString m_bootId;
    std::optional<qint64> m_offsetNs; // network time in Unix ns minus m_clock's ns
    qint64 m_refreshAtNs = 0;         // when the offset is to be measured again
    std::optional<Reference> m_lastGood;
    std::optional<Reference> m_refused; // the last answer refused for disagreeing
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
