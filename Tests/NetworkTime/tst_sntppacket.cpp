/*
 * Compares two SntpPacket calculations with fixed numbers: turning a 64-bit wire timestamp into
 * Unix nanoseconds, and working out the clock offset from four times. Each _data slot fills a
 * table, and Qt Test runs the slot of the same name once per row. The rows neither open a socket
 * nor read the clock.
 */
#include "Services/NetworkTime/SntpPacket.h"

#include <QDateTime>
#include <QTest>

namespace {
QDateTime utc(int year, int month, int day, int h, int m, int s)
{
    return QDateTime(QDate(year, month, day), QTime(h, m, s), Qt::UTC);
}
} // namespace

// The arithmetic of the wire format, where a loopback exchange is too fast and
// too close to "now" to show a mistake.
class TestSntpPacket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wireTimestamps_data()
    {
        QTest::addColumn<quint64>("wire");
        QTest::addColumn<QDateTime>("second");
        QTest::addColumn<qint64>("fractionNs");

        // Seconds since 1900 sit in the high 32 bits and the fraction in the low 32, so 1970 is
        // 2208988800 shifted up by 32.
        const quint64 unixEpoch = quint64(2208988800) << 32;
        QTest::newRow("Unix epoch") << unixEpoch << utc(1970, 1, 1, 0, 0, 0) << qint64(0);
        QTest::newRow("half a second") << (unixEpoch | 0x8000'0000u) << utc(1970, 1, 1, 0, 0, 0) << qint64(500'000'000);
        // 0xffffffff / 2^32 of a second is 999'999'999.77 ns. It is cut, as rounding up would
        // spill into the next second.
        QTest::newRow("largest fraction") << (unixEpoch | 0xffff'ffffu) << utc(1970, 1, 1, 0, 0, 0) << qint64(999'999'999);
        QTest::newRow("2023") << (quint64(3908988800) << 32) << utc(2023, 11, 14, 22, 13, 20) << qint64(0);
        QTest::newRow("last second of era 0") << (quint64(0xffff'ffffu) << 32) << utc(2036, 2, 7, 6, 28, 15) << qint64(0);
        // Seconds with the top bit clear belong to era 1 and gain 2^32: 0 becomes 4294967296 -
        // 2208988800 = 2085978496 in Unix time.
        QTest::newRow("first second of era 1") << quint64(0) << utc(2036, 2, 7, 6, 28, 16) << qint64(0);
        QTest::newRow("2040 in era 1") << (quint64(123010304) << 32) << utc(2040, 1, 1, 0, 0, 0) << qint64(0);
        QTest::newRow("top of era 1") << (quint64(0x7fff'ffffu) << 32) << utc(2104, 2, 26, 9, 42, 23) << qint64(0);
    }

    void wireTimestamps()
    {
        QFETCH(quint64, wire);
        QFETCH(QDateTime, second);
        QFETCH(qint64, fractionNs);
        // The latest row, in 2104, is about 4.23e18 ns and still fits qint64.
        QCOMPARE(SntpPacket::toUnixNs(wire), second.toSecsSinceEpoch() * 1'000'000'000 + fractionNs);
    }

    void clockOffset_data()
    {
        QTest::addColumn<qint64>("t1");
        QTest::addColumn<qint64>("t2");
        QTest::addColumn<qint64>("t3");
        QTest::addColumn<qint64>("t4");
        QTest::addColumn<qint64>("offset");

        // Server 1 000 000 ahead, 10 each way, 5 spent in the server.
        QTest::newRow("server ahead") << qint64(100) << qint64(1'000'110) << qint64(1'000'115) << qint64(125)
                                      << qint64(1'000'000);
        // ((1000 - 5000) + (1001 - 5020)) / 2, the slower way back included.
        QTest::newRow("server behind, uneven paths") << qint64(5000) << qint64(1000) << qint64(1001)
                                                      << qint64(5020) << qint64(-4009);
    }

    void clockOffset()
    {
        QFETCH(qint64, t1);
        QFETCH(qint64, t2);
        QFETCH(qint64, t3);
        QFETCH(qint64, t4);
        QFETCH(qint64, offset);
        // In the uneven row the sum is -8019, and its half is cut toward zero to -4009, not
        // floored to -4010.
        QCOMPARE(SntpPacket::clockOffsetNs(t1, SntpPacket::ServerTimes{t2, t3}, t4), offset);
    }
};

QTEST_GUILESS_MAIN(TestSntpPacket)
#include "tst_sntppacket.moc"
