#include "Services/NetworkTime/SntpPacket.h"

#include "Services/NetworkTime/NetworkTimeError.h"

#include <QtEndian>

namespace {
constexpr qint64 NsPerSecond = 1'000'000'000;
constexpr qint64 UnixEpochInNtpSeconds = 2'208'988'800; // 1900-01-01 to 1970-01-01
constexpr quint8 ClientMode = 3;
constexpr quint8 ServerMode = 4;
constexpr quint8 Version = 4;
constexpr quint8 LeapAlarm = 3;
constexpr quint8 MaxStratum = 15;

// Field offsets in the 48-byte header.
constexpr qsizetype ReferenceIdAt = 12;
constexpr qsizetype OriginateAt = 24;
constexpr qsizetype ReceiveAt = 32;
constexpr qsizetype TransmitAt = 40;

quint64 timestampAt(const QByteArray &packet, qsizetype offset)
{
    return qFromBigEndian<quint64>(packet.constData() + offset);
}

// A kiss-o'-death names its reason in four ASCII letters ("RATE", "DENY").
QString kissCode(const QByteArray &packet)
{
    const QByteArray code = packet.mid(ReferenceIdAt, 4);
    for (const char c : code) {
        if (c < 0x20 || c > 0x7e)
            return {};
    }
    return QStringLiteral("kiss code %1").arg(QString::fromLatin1(code));
}
} // namespace

QByteArray SntpPacket::request(quint64 transmit)
{
    QByteArray packet(Size, '\0');
    packet[0] = char((Version << 3) | ClientMode); // leap indicator 0
    qToBigEndian(transmit, packet.data() + TransmitAt);
    return packet;
}

Result<SntpPacket::ServerTimes> SntpPacket::readReply(const QByteArray &datagram, quint64 sentTransmit)
{
    using E = NetworkTimeError;
    if (datagram.size() < Size)
        return NetworkTimeErrors::make(E::ShortReply, QStringLiteral("%1 bytes").arg(datagram.size()));

    const auto first = quint8(datagram.at(0));
    const quint8 leap = first >> 6;
    const quint8 mode = first & 0x07;
    const auto stratum = quint8(datagram.at(1));
    if (mode != ServerMode)
        return NetworkTimeErrors::make(E::NotServerReply, QStringLiteral("mode %1").arg(mode));
    // Checked before the contents: a reply that does not echo our timestamp may
    // not be an answer to us at all.
    if (timestampAt(datagram, OriginateAt) != sentTransmit)
        return NetworkTimeErrors::make(E::OriginateMismatch);
    if (stratum == 0)
        return NetworkTimeErrors::make(E::KissOfDeath, kissCode(datagram));
    if (leap == LeapAlarm || stratum > MaxStratum)
        return NetworkTimeErrors::make(E::Unsynchronised,
                                       QStringLiteral("leap indicator %1, stratum %2").arg(leap).arg(stratum));
    const quint64 transmit = timestampAt(datagram, TransmitAt);
    if (transmit == 0)
        return NetworkTimeErrors::make(E::NoTransmitTime);
    // A zero would read as 2036 (era 1) and move the offset by decades.
    const quint64 receive = timestampAt(datagram, ReceiveAt);
    if (receive == 0)
        return NetworkTimeErrors::make(E::NoReceiveTime);
    const ServerTimes times{toUnixNs(receive), toUnixNs(transmit)};
    // A server answers a request after receiving it, and at once.
    const qint64 hold = times.transmittedNs - times.receivedNs;
    if (hold < 0 || hold > MaxServerHoldNs)
        return NetworkTimeErrors::make(E::Implausible, QStringLiteral("sent %1 ms after it was received")
                                                           .arg(hold / 1'000'000));
    return times;
}

qint64 SntpPacket::toUnixNs(quint64 timestamp)
{
    const auto seconds = quint32(timestamp >> 32);
    const auto fraction = quint32(timestamp);
    qint64 ntpSeconds = seconds;
    if ((seconds & 0x8000'0000u) == 0)
        ntpSeconds += qint64(1) << 32; // era 1
    // fraction * 1e9 stays below 2^62, so the product cannot overflow.
    const auto fractionNs = qint64((quint64(fraction) * quint64(NsPerSecond)) >> 32);
    return (ntpSeconds - UnixEpochInNtpSeconds) * NsPerSecond + fractionNs;
}

qint64 SntpPacket::clockOffsetNs(qint64 sentNs, const ServerTimes &server, qint64 receivedNs)
{
    // Rearranged so that no intermediate sum of two wall-clock values is formed:
    // (T2 - T1) + ((T3 - T2) - (T4 - T1)) / 2.
    const qint64 outbound = server.receivedNs - sentNs;
    const qint64 serverHold = server.transmittedNs - server.receivedNs;
    const qint64 roundTrip = receivedNs - sentNs;
    return outbound + (serverHold - roundTrip) / 2;
}
