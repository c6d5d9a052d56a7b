/*
 * Each readyRead empties the queue of waiting datagrams, and every one of at least 48 bytes gets a
 * 48-byte reply at its sender's address and port.
 */
#include "TimeServer.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QtEndian>
#include <cstring>

TimeServer::TimeServer()
{
    connect(this, &QUdpSocket::readyRead, this, [this] {
        while (hasPendingDatagrams()) {
            const QNetworkDatagram request = receiveDatagram();
            const QByteArray in = request.data();
            if (in.size() < 48)
                continue;
            // Shifts Unix time to the NTP epoch of 1900, which lies 2208988800 seconds earlier.
            const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 + 2208988800.0;
            const quint32 seconds = quint32(now);
            // The remainder counts in units of 2^-32 second, so half a second becomes 2147483648.
            const quint32 fraction = quint32((now - double(seconds)) * 4294967296.0);
            QByteArray out(48, '\0');
            out[0] = char(0x24); // no leap warning, version 4, server
            out[1] = 2;          // stratum
            std::memcpy(out.data() + 24, in.constData() + 40, 8); // originate = their transmit
            for (int offset : {16, 32, 40}) {
                qToBigEndian(seconds, out.data() + offset);
                qToBigEndian(fraction, out.data() + offset + 4);
            }
            writeDatagram(out, request.senderAddress(), quint16(request.senderPort()));
        }
    });
}
