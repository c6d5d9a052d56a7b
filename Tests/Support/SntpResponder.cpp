/*
 * Answers SNTP requests on a local UDP socket from a queue of prepared replies. listen binds the
 * socket, queue adds replies in order, and each arriving datagram is recorded, then takes the next
 * reply, which encode turns into bytes using the request's transmit time. This runs from the event
 * loop, so a test must keep it turning.
 */
#include "Support/SntpResponder.h"

namespace {
void putBigEndian64(QByteArray &packet, int at, quint64 value)
{
    for (int i = 7; i >= 0; --i) {
        packet[at + i] = char(value & 0xff);
        value >>= 8;
    }
}

// Seconds since 1900 modulo 2^32 (which is what puts 2036 and later in era 1),
// and milliseconds as a binary fraction.
quint64 wireTime(const QDateTime &time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    // Unix second 2085978496, for example, gives exactly 2^32 and so wraps to 0.
    const auto seconds = quint32(quint64(ms / 1000 + 2208988800LL) & 0xffffffffULL);
    const auto fraction = quint32((quint64(ms % 1000) << 32) / 1000);
    return (quint64(seconds) << 32) | fraction;
}
} // namespace

SntpResponder::SntpResponder(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &SntpResponder::readRequests);
}

bool SntpResponder::listen()
{
    return m_socket.bind(QHostAddress::LocalHost, 0);
}

void SntpResponder::queue(const ScriptedReply &reply, QUdpSocket *sendFrom)
{
    m_script.append(Pending{reply, sendFrom});
}

QByteArray SntpResponder::encode(const ScriptedReply &reply, quint64 requestTransmit)
{
    // Holds at least 48 bytes so that the timestamps, which end at byte 47, can be written even
    // for a short reply; truncate cuts it to size at the end.
    QByteArray packet(qMax(reply.size, 48), '\0');
    // With leap 0, version 4 and mode 4 this is 0x24.
    packet[0] = char((reply.leap << 6) | (4 << 3) | reply.mode);
    packet[1] = char(reply.stratum);
    packet[2] = 6;     // poll
    packet[3] = char(-20); // precision
    const quint64 originate = reply.originate == ScriptedReply::Originate::Echo    ? requestTransmit
                              : reply.originate == ScriptedReply::Originate::Other ? requestTransmit + 1
                                                                                   : 0;
    putBigEndian64(packet, 24, originate);
    putBigEndian64(packet, 32, reply.zeroReceive ? 0 : wireTime(reply.time));
    putBigEndian64(packet, 40, reply.zeroTransmit ? 0 : wireTime(reply.time.addMSecs(reply.holdMs)));
    packet.truncate(reply.size);
    return packet;
}

quint64 SntpResponder::transmitOf(const QByteArray &request)
{
    quint64 value = 0;
    for (int i = 40; i < 48 && i < request.size(); ++i)
        value = (value << 8) | quint8(request.at(i));
    return value;
}

void SntpResponder::readRequests()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram request = m_socket.receiveDatagram();
        m_requests.append(request);
        if (m_script.isEmpty())
            continue;
        const Pending next = m_script.takeFirst();
        // A sendFrom socket destroyed in the meantime reads as null, and the reply then leaves
        // from m_socket.
        QUdpSocket *from = next.sendFrom ? next.sendFrom.data() : &m_socket;
        const QByteArray reply = encode(next.reply, transmitOf(request.data()));
        if (from->writeDatagram(reply, request.senderAddress(), quint16(request.senderPort())) == reply.size())
            ++m_sent;
    }
}
