#pragma once

#include "Services/Support/Error.h"

#include <QByteArray>
#include <QtGlobal>

// The wire side of SNTP (RFC 4330). Timestamps on the wire are 32.32
// fixed-point seconds since 1900; everywhere else they are nanoseconds since
// 1970 (Unix time), which keeps the arithmetic in plain 64-bit integers.
namespace SntpPacket {

inline constexpr qsizetype Size = 48;
// Longer between receiving a request and answering it is no server's answer.
inline constexpr qint64 MaxServerHoldNs = 10'000'000'000;

// What a valid reply tells us: when the server received our request and when it
// sent its reply, in Unix nanoseconds.
struct ServerTimes
{
    qint64 receivedNs = 0;
    qint64 transmittedNs = 0;
};

// A version 4 client request whose transmit field carries `transmit`; the
// server copies it into the originate field of its reply.
[[nodiscard]] QByteArray request(quint64 transmit);

// Accepts a datagram only as a usable answer to the request that carried
// `sentTransmit`, with both server times set and the transmit time at most
// MaxServerHoldNs after the receive time; anything else is a NetworkTime error
// saying why not.
[[nodiscard]] Result<ServerTimes> readReply(const QByteArray &datagram, quint64 sentTransmit);

// Wire timestamp to Unix nanoseconds. Seconds with the top bit clear are read
// as era 1 (from 2036-02-07 06:28:16 UTC), so the client keeps working past
// the rollover; the price is that dates before 1968 cannot be expressed.
[[nodiscard]] qint64 toUnixNs(quint64 timestamp);

// The server clock minus the local clock, from the four timestamps of one
// exchange: ((T2 - T1) + (T3 - T4)) / 2. T1 (sent) and T4 (received) are read
// on the local clock, which need not be a wall clock.
[[nodiscard]] qint64 clockOffsetNs(qint64 sentNs, const ServerTimes &server, qint64 receivedNs);

} // namespace SntpPacket
