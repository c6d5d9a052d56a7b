// A UDP datagram read as the reply to our SNTP request. Most runs echo the
// datagram's own originate field as the request's transmit stamp, so the
// checks behind that gate are reached; the others use a different stamp and
// must be refused.

#include "FuzzSupport.h"

#include "Services/NetworkTime/SntpPacket.h"

#include <QtEndian>
#include <fuzzer/FuzzedDataProvider.h>

namespace {
constexpr qint64 NsPerSecond = 1'000'000'000;
// The range toUnixNs can answer: era 0 from 2^31 s (1968-01-20) up to era 1's last second (2104-02-26).
constexpr qint64 EarliestUnixSeconds = (qint64(1) << 31) - 2'208'988'800;
constexpr qint64 LatestUnixSeconds = (qint64(1) << 32) + (qint64(1) << 31) - 2'208'988'800;

void checkUnixNs(qint64 ns)
{
    Fuzz::check(ns >= EarliestUnixSeconds * NsPerSecond, "server time before 1968");
    Fuzz::check(ns < LatestUnixSeconds * NsPerSecond, "server time after 2104");
}

// The offset by the textbook formula, in 128 bits so that nothing can overflow.
__int128 referenceOffset(qint64 t1, qint64 t2, qint64 t3, qint64 t4)
{
    return ((__int128(t2) - t1) + (__int128(t3) - t4)) / 2;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::quietQt();
    FuzzedDataProvider input(data, size);
    const bool echo = input.ConsumeIntegralInRange<int>(0, 7) != 0;
    const quint64 otherStamp = input.ConsumeIntegral<quint64>();
    // The local clock is monotonic time since the client started: up to some years.
    const qint64 sentNs = input.ConsumeIntegralInRange<qint64>(0, qint64(1) << 57);
    const qint64 roundTripNs = input.ConsumeIntegralInRange<qint64>(0, 120 * NsPerSecond);
    const QByteArray datagram = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());

    quint64 originate = 0;
    if (datagram.size() >= 32)
        originate = qFromBigEndian<quint64>(datagram.constData() + 24);
    const quint64 sentTransmit = echo ? originate : otherStamp;

    const auto reply = SntpPacket::readReply(datagram, sentTransmit);
    if (!reply.ok()) {
        Fuzz::check(!reply.error().description.isEmpty(), "a refused reply says why");
        return 0;
    }

    Fuzz::check(datagram.size() >= SntpPacket::Size, "a short datagram was accepted");
    Fuzz::check(originate == sentTransmit, "a reply to another request was accepted");
    const quint8 first = quint8(datagram.at(0));
    const quint8 stratum = quint8(datagram.at(1));
    Fuzz::check((first & 0x07) == 4, "a datagram not in server mode was accepted");
    Fuzz::check((first >> 6) != 3, "an unsynchronised server was accepted");
    Fuzz::check(stratum >= 1 && stratum <= 15, "a kiss-o'-death or invalid stratum was accepted");
    Fuzz::check(qFromBigEndian<quint64>(datagram.constData() + 40) != 0, "a reply without transmit time was accepted");

    const SntpPacket::ServerTimes times = reply.value();
    checkUnixNs(times.receivedNs);
    checkUnixNs(times.transmittedNs);
    Fuzz::check(times.receivedNs == SntpPacket::toUnixNs(qFromBigEndian<quint64>(datagram.constData() + 32)),
                "receive time is not the receive timestamp");
    Fuzz::check(times.transmittedNs == SntpPacket::toUnixNs(qFromBigEndian<quint64>(datagram.constData() + 40)),
                "transmit time is not the transmit timestamp");

    const qint64 receivedNs = sentNs + roundTripNs;
    const qint64 offset = SntpPacket::clockOffsetNs(sentNs, times, receivedNs);
    const __int128 expected = referenceOffset(sentNs, times.receivedNs, times.transmittedNs, receivedNs);
    // The rearranged formula may round the halving differently: one nanosecond either way.
    const __int128 difference = __int128(offset) - expected;
    Fuzz::check(difference >= -1 && difference <= 1, "clock offset differs from ((T2 - T1) + (T3 - T4)) / 2");
    return 0;
}
