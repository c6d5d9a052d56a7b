/*
 * Feeds byte streams to the incremental Server-Sent Events parser and compares the events, the
 * last event id and the retry time that come out. A table of streams is replayed whole, cut in two
 * at every position and byte by byte, since network reads may end anywhere and must not change the
 * result. Two further tests drive one parser through several feeds to show what reset() drops and
 * keeps, and how the size limit stops parsing.
 */
#include "Services/Support/ServerSentEventParser.h"

#include <QTest>

namespace {
// "type|data|id" per event: compact enough for a table, exact enough to diff.
QStringList describe(const QList<ServerSentEvent> &events)
{
    QStringList out;
    for (const ServerSentEvent &e : events)
        out << e.type + QLatin1Char('|') + e.data + QLatin1Char('|') + e.lastEventId;
    return out;
}

// Feeds the input in pieces and collects the events of all of them. The cuts are offsets from the
// start of the input, in ascending order and within its length; with none, the input goes in
// whole. The caller passes the parser in, so it can still ask for the id and retry time
// afterwards.
QStringList feedInPieces(const QByteArray &input, const QList<qsizetype> &cuts, ServerSentEventParser &parser)
{
    QList<ServerSentEvent> events;
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        events += parser.feed(QByteArrayView(input).sliced(from, cut - from));
        from = cut;
    }
    events += parser.feed(QByteArrayView(input).sliced(from));
    return describe(events);
}
} // namespace

class TestServerSentEventParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesTheStreamSplitAnywhere_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("lastEventId");
        QTest::addColumn<int>("retry"); // -1: none asked for

        QTest::newRow("one event") << QByteArray("data: hello\n\n") << QStringList{"message|hello|"} << "" << -1;
        // The line is complete, but only a blank line dispatches an event.
        QTest::newRow("nothing before the blank line") << QByteArray("data: pending\n") << QStringList{} << "" << -1;
        // A field name without a colon has an empty value, so the third line adds an empty line of
        // data.
        QTest::newRow("multi-line data")
            << QByteArray("data: a\ndata: b\ndata\n\n") << QStringList{"message|a\nb\n|"} << "" << -1;
        QTest::newRow("CR line ends") << QByteArray("data: a\rdata: b\r\r") << QStringList{"message|a\nb|"} << "" << -1;
        // Cut after byte 8, the first read ends with CR and the next begins with LF. That LF must
        // not pass for a blank line, or "a" would be dispatched alone.
        QTest::newRow("CRLF is one line end")
            << QByteArray("data: a\r\ndata: b\r\n\r\n") << QStringList{"message|a\nb|"} << "" << -1;
        // After "c", the first CR ends the line and the CRLF behind it is the blank line.
        QTest::newRow("mixed line ends")
            << QByteArray("data: a\ndata: b\r\ndata: c\r\r\ndata: d\n\n") << QStringList{"message|a\nb\nc|", "message|d|"}
            << "" << -1;
        QTest::newRow("comments are keep-alives")
            << QByteArray(": hi\n\n:\n\n: ping\r\n\r\n") << QStringList{} << "" << -1;
        QTest::newRow("comment inside an event")
            << QByteArray("data: a\n: note\ndata: b\n\n") << QStringList{"message|a\nb|"} << "" << -1;
        QTest::newRow("event type, reset after dispatch")
            << QByteArray("event: update\ndata: x\n\ndata: y\n\n") << QStringList{"update|x|", "message|y|"} << ""
            << -1;
        // The type is dropped with its event: "z" arrives as "message", not as "ping".
        QTest::newRow("type without data is dropped")
            << QByteArray("event: ping\n\ndata: z\n\n") << QStringList{"message|z|"} << "" << -1;
        QTest::newRow("id carries over")
            << QByteArray("id: 7\ndata: x\n\ndata: y\n\n") << QStringList{"message|x|7", "message|y|7"} << "7" << -1;
        // Only the first colon separates name and value; the second belongs to the id.
        QTest::newRow("id alone updates the last id") << QByteArray("id: 1690000000:0\n\n") << QStringList{}
                                                      << "1690000000:0" << -1;
        QTest::newRow("empty id clears it")
            << QByteArray("id: 3\ndata: a\n\nid\ndata: b\n\n") << QStringList{"message|a|3", "message|b|"} << "" << -1;
        // The length is given because the NUL would otherwise end the literal early.
        QTest::newRow("id with NUL is ignored")
            << QByteArray("id: 1\ndata: a\n\nid: x\0y\ndata: b\n\n", 32) << QStringList{"message|a|1", "message|b|1"}
            << "1" << -1;
        QTest::newRow("retry") << QByteArray("retry: 2500\n\n") << QStringList{} << "" << 2500;
        QTest::newRow("retry not all digits") << QByteArray("retry: 25x0\nretry: -5\nretry:\n") << QStringList{} << ""
                                              << -1;
        // There is no blank line here: a retry field takes effect as soon as its line ends.
        QTest::newRow("bad retry keeps the good one")
            << QByteArray("retry: 12\nretry: 1.5\n") << QStringList{} << "" << 12;
        QTest::newRow("one leading space stripped")
            << QByteArray("data:x\ndata:  y\ndata: a:b\n\n") << QStringList{"message|x\n y\na:b|"} << "" << -1;
        QTest::newRow("bare data field") << QByteArray("data\n\n") << QStringList{"message||"} << "" << -1;
        QTest::newRow("unknown fields ignored")
            << QByteArray("foo: bar\nDATA: no\ndata: x\n\n") << QStringList{"message|x|"} << "" << -1;
        // The literal is in two parts because the "da" of "data" would otherwise be read as more
        // hex digits of the last escape.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "data: x\n\n") << QStringList{"message|x|"} << ""
                                         << -1;
        // Some cuts fall inside a character, so bytes must not be decoded read by read.
        QTest::newRow("UTF-8 text") << QByteArray("data: caf\xC3\xA9 \xE2\x82\xAC\n\n")
                                    << QStringList{QString::fromUtf8("message|caf\xC3\xA9 \xE2\x82\xAC|")} << "" << -1;
    }

    // An input of n bytes is parsed n + 1 times: "data: hello" with its two line ends has 13 bytes
    // and gets 14 runs.
    void parsesTheStreamSplitAnywhere()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, events);
        QFETCH(QString, lastEventId);
        QFETCH(int, retry);

        // Whole, then in two reads cut at every byte, then one byte per read.
        QList<QList<qsizetype>> splits{{}};
        for (qsizetype cut = 1; cut < input.size(); ++cut)
            splits.append(QList<qsizetype>{cut});
        QList<qsizetype> everyByte;
        for (qsizetype cut = 1; cut < input.size(); ++cut)
            everyByte.append(cut);
        splits.append(everyByte);

        for (const QList<qsizetype> &cuts : splits) {
            // A new parser for each split, so no id or retry time carries over from the run
            // before.
            ServerSentEventParser parser;
            const QStringList got = feedInPieces(input, cuts, parser);
            // Names the failing split: the offset for a single cut, 0 for the whole input, and the
            // negative number of cuts for one byte per read, such as -12 for 13 bytes.
            const QByteArray where = "cuts at " + QByteArray::number(cuts.size() == 1 ? cuts[0] : -cuts.size());
            QVERIFY2(got == events, where + ": " + got.join(QLatin1String(" / ")).toUtf8());
            QVERIFY2(parser.lastEventId() == lastEventId, where);
            QVERIFY2(parser.retryMs().value_or(-1) == retry, where);
        }
    }

    void resetDropsThePartialEventButKeepsIdAndRetry()
    {
        ServerSentEventParser parser;
        QCOMPARE(describe(parser.feed("retry: 300\nid: 5\ndata: x\n\ndata: cut off")), QStringList{"message|x|5"});
        parser.reset(); // the connection dropped mid-event
        // Had the partial line survived, these line ends would dispatch "cut off".
        QCOMPARE(describe(parser.feed("\n\n")), QStringList{});
        QCOMPARE(parser.lastEventId(), QStringLiteral("5"));
        QCOMPARE(parser.retryMs(), 300);
        // Each connection may open with a byte order mark.
        parser.reset();
        // The event still carries id 5, received two resets earlier.
        QCOMPARE(describe(parser.feed("\xEF\xBB\xBF" "data: z\n\n")), QStringList{"message|z|5"});
    }

    void oversizeEventStopsTheParser()
    {
        ServerSentEventParser parser(16);
        // Exactly 16 bytes before the line end, which is still within the limit.
        QCOMPARE(describe(parser.feed("data: 0123456789\n")), QStringList{});
        QVERIFY(!parser.overflowed());
        // The joined data would be only 10 + 1 + 4 = 15 characters, so the limit counts more than
        // the text an event delivers. The blank line dispatches nothing after the overflow.
        QCOMPARE(describe(parser.feed("data: more\n\n")), QStringList{}); // the event passes 16 bytes
        QVERIFY(parser.overflowed());
        parser.reset();
        QVERIFY(!parser.overflowed());
        QCOMPARE(describe(parser.feed("data: ok\n\n")), QStringList{"message|ok|"});

        // The limit also covers a line that has not ended, so input without line ends cannot pile
        // up unbounded.
        ServerSentEventParser lineOnly(16);
        lineOnly.feed(QByteArray(64, 'x')); // one endless line, no line end at all
        QVERIFY(lineOnly.overflowed());
    }
};

QTEST_GUILESS_MAIN(TestServerSentEventParser)
#include "tst_servereventparser.moc"
