#include "Services/NetworkTime/SntpClient.h"

#include "Services/NetworkTime/NetworkTimeError.h"
#include "Services/NetworkTime/SntpPacket.h"

#include <QFile>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QUdpSocket>
#include <ctime>

Q_LOGGING_CATEGORY(lcNetworkTime, "quillora.networktime")

namespace {
constexpr qint64 NsPerMs = 1'000'000;

QDateTime networkTime(const SntpClient::Clock &clock, qint64 offsetNs)
{
    return QDateTime::fromMSecsSinceEpoch((clock() + offsetNs) / NsPerMs, Qt::UTC);
}

qint64 bootClockNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Changes with every boot: boot clock readings of different boots are not comparable.
QString currentBootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QString();
}

QString span(qint64 ns)
{
    const qint64 seconds = qAbs(ns) / 1'000'000'000;
    const QString sign = ns < 0 ? QStringLiteral("-") : QStringLiteral("+");
    if (seconds >= 2 * 86400)
        return sign + QStringLiteral("%1 days").arg(seconds / 86400);
    if (seconds >= 2 * 3600)
        return sign + QStringLiteral("%1 h").arg(seconds / 3600);
    return sign + QStringLiteral("%1 s").arg(seconds);
}

quint64 randomTransmit()
{
    // Zero would be indistinguishable from "no timestamp" in the echo.
    quint64 value = 0;
    while (value == 0)
        value = QRandomGenerator::system()->generate64();
    return value;
}

// Only one address is tried, and many networks still have no IPv6 route.
QHostAddress pickAddress(const QList<QHostAddress> &addresses)
{
    for (const QHostAddress &address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    }
    return addresses.value(0);
}
} // namespace

SntpClient::SntpClient(QObject *parent)
    : SntpClient(DefaultTimeout, parent)
{
}

SntpClient::SntpClient(std::chrono::milliseconds timeout, QObject *parent)
    : NetworkTimeClient(parent)
    , m_timeout(timeout)
    , m_clock(&bootClockNs)
    , m_bootId(currentBootId())
{
    m_deadline.setSingleShot(true);
    m_deadline.callOnTimeout(this, [this] { finish(NetworkTimeErrors::make(NetworkTimeError::Timeout)); });
}

SntpClient::~SntpClient()
{
    if (m_lookupId != -1)
        QHostInfo::abortHostLookup(m_lookupId);
    const Error cancelled = NetworkTimeErrors::make(NetworkTimeError::Cancelled);
    for (const Caller &caller : m_callers) {
        if (caller.context)
            answerWithError(caller.context, caller.answer, cancelled);
    }
}

void SntpClient::start(const QString &host, quint16 port)
{
    m_host = host;
    m_port = port;
}

void SntpClient::setClock(Clock clock, const QString &bootId)
{
    m_clock = std::move(clock);
    m_bootId = bootId;
}

void SntpClient::fetchIfNeeded(QObject *context, Answer answer)
{
    if (!context)
        return;
    if (m_offsetNs && m_clock() < m_refreshAtNs) {
        answerWithTime(context, std::move(answer));
        return;
    }
    m_callers.push_back(Caller{context, std::move(answer)});
    if (!m_inFlight)
        beginRequest();
}

std::optional<QDateTime> SntpClient::now() const
{
    if (!m_offsetNs)
        return std::nullopt;
    return networkTime(m_clock, *m_offsetNs);
}

void SntpClient::beginRequest()
{
    m_inFlight = true;
    if (m_host.isEmpty() || m_port == 0) {
        finish(NetworkTimeErrors::make(NetworkTimeError::NotStarted));
        return;
    }
    m_deadline.start(m_timeout);
    // A literal address skips QHostInfo, which would do a reverse lookup on it.
    QHostAddress literal;
    if (literal.setAddress(m_host)) {
        send(literal);
        return;
    }
    m_lookupId = QHostInfo::lookupHost(m_host, this, &SntpClient::hostResolved);
}

void SntpClient::hostResolved(const QHostInfo &info)
{
    if (info.lookupId() != m_lookupId)
        return; // a lookup of a request that has already ended
    m_lookupId = -1;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        const QString why = info.errorString().isEmpty() ? m_host : m_host + QStringLiteral(": ") + info.errorString();
        finish(NetworkTimeErrors::make(NetworkTimeError::HostNotFound, why));
        return;
    }
    send(pickAddress(info.addresses()));
}

void SntpClient::send(const QHostAddress &server)
{
    // Kept with the request, so a start() in the meantime cannot confuse it.
    m_server = server;
    m_serverPort = m_port;
    // A fresh socket (and so a fresh source port) per request: stale replies to
    // an earlier request cannot reach this one.
    m_socket = new QUdpSocket(this);
    const bool v6 = server.protocol() == QAbstractSocket::IPv6Protocol;
    if (!m_socket->bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0)) {
        finish(NetworkTimeErrors::make(NetworkTimeError::SendFailed, m_socket->errorString()));
        return;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &SntpClient::readReplies);
    m_sentTransmit = randomTransmit();
    m_sentAtNs = m_clock();
    if (m_socket->writeDatagram(SntpPacket::request(m_sentTransmit), server, m_serverPort) != SntpPacket::Size)
        finish(NetworkTimeErrors::make(NetworkTimeError::SendFailed, m_socket->errorString()));
}

void SntpClient::readReplies()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        const qint64 receivedAtNs = m_clock();
        if (!datagram.isValid())
            return;
        // Anyone can send us a datagram; only the server's may decide the request.
        if (!datagram.senderAddress().isEqual(m_server) || datagram.senderPort() != int(m_serverPort))
            continue;
        const auto reply = SntpPacket::readReply(datagram.data(), m_sentTransmit);
        if (!reply) {
            finish(reply.error());
            return;
        }
        const qint64 offsetNs = SntpPacket::clockOffsetNs(m_sentAtNs, reply.value(), receivedAtNs);
        const Reference answer{receivedAtNs + offsetNs, receivedAtNs, m_bootId};
        if (m_lastGood) {
            const QString why = disagreement(*m_lastGood, answer.networkNs, answer.bootNs);
            // Refused, unless it agrees with the answer refused before it.
            if (!why.isEmpty() && !(m_refused && disagreement(*m_refused, answer.networkNs, answer.bootNs).isEmpty())) {
                m_refused = answer;
                finish(NetworkTimeErrors::make(NetworkTimeError::Implausible, why));
                return;
            }
        }
        m_offsetNs = offsetNs;
        m_refreshAtNs = receivedAtNs + std::chrono::nanoseconds(RefreshAfter).count();
        m_lastGood = answer;
        m_refused.reset();
        Q_EMIT believed(answer);
        finish(std::nullopt);
        return;
    }
}

void SntpClient::finish(const std::optional<Error> &error)
{
    m_deadline.stop();
    if (m_lookupId != -1) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    if (m_socket) {
        // We may be inside the socket's own readyRead.
        m_socket->disconnect(this);
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_inFlight = false;
    if (error)
        qCDebug(lcNetworkTime) << "request failed:" << error->description;
    else
        qCDebug(lcNetworkTime) << "network time" << now().value_or(QDateTime());
    // A refresh that failed: the offset measured before still answers, and
    // the next refresh waits a while.
    const bool keepOld = error && m_offsetNs;
    if (keepOld)
        m_refreshAtNs = m_clock() + std::chrono::nanoseconds(RetryAfter).count();

    std::vector<Caller> callers;
    callers.swap(m_callers);
    for (Caller &caller : callers) {
        if (!caller.context)
            continue;
        if (error && !keepOld)
            answerWithError(caller.context, std::move(caller.answer), *error);
        else
            answerWithTime(caller.context, std::move(caller.answer));
    }
}

void SntpClient::answerWithTime(QObject *context, Answer answer) const
{
    // The time is read when the answer runs, not when it was queued. The copies
    // keep the answer valid even if this client is gone by then.
    QMetaObject::invokeMethod(
        context,
        [clock = m_clock, offset = *m_offsetNs, answer = std::move(answer)] {
            answer(Result<QDateTime>(networkTime(clock, offset)));
        },
        Qt::QueuedConnection);
}

QString SntpClient::disagreement(const Reference &believed, qint64 networkNs, qint64 bootNs) const
{
    // Boot clocks of different boots say nothing about the time between them.
    if (believed.bootId.isEmpty() || believed.bootId != m_bootId)
        return {};
    const qint64 between = bootNs - believed.bootNs;
    const qint64 off = networkNs - (believed.networkNs + between);
    if (qAbs(off) <= AgreementSlackNs + qAbs(between) / 1000)
        return {};
    return QStringLiteral("%1 from the last answer believed, %2 of boot time ago").arg(span(off), span(between).mid(1));
}

void SntpClient::answerWithError(QObject *context, Answer answer, const Error &error)
{
    QMetaObject::invokeMethod(
        context, [error, answer = std::move(answer)] { answer(Result<QDateTime>(error)); }, Qt::QueuedConnection);
}
