// The update stream's connection handling, against a scripted loopback peer:
// what carries over to the next connection, which answers count as a stream,
// and the delays between attempts.
#include "LoopbackHttpServer.h"

#include "Services/RemoteConfig/Client/ReconnectBackoff.h"
#include "Services/RemoteConfig/Client/ServerSentEventStream.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

namespace {
// The empty line ends the headers, and as no Content-Length is given, the body lasts until the
// peer closes. A handler can therefore append events straight after this text and leave the stream
// open.
const QByteArray streamHead = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n\r\n";

// QSignalSpy keeps the arguments of an emission as a list of QVariant, with the event at index 0.
// The data fields come out in order of arrival, so one comparison also catches an extra or
// misplaced event.
QStringList dataOf(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).value<ServerSentEvent>().data;
    return out;
}
} // namespace

class TestServerSentEventStream : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;

private Q_SLOTS:
    // The manager's timeout applies to requests that set none of their own. A minute is far longer
    // than the waits in these tests, so it does not cut off a stream that is left open.
    void initTestCase() { m_network.setTransferTimeout(60000); }

    void backoffDelays_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("ceiling");
        QTest::addColumn<QString>("steps"); // n: next delay, r: healthy connection, sN: server asks for N ms
        QTest::addColumn<QList<int>>("delays");
        // Five doublings lead from 1000 to 32000. The next would be 64000, so the ceiling of 60000
        // is returned instead, and again after that.
        QTest::newRow("doubles up to the ceiling")
            << 1000 << 60000 << "n n n n n n n n" << QList<int>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
        // Without the reset, the fourth delay would be 8000.
        QTest::newRow("healthy connection starts over") << 1000 << 60000 << "n n n r n n" << QList<int>{1000, 2000, 4000, 1000, 2000};
        // After the reset the delay is 250 again, not 1000: the server's value survives a healthy
        // connection.
        QTest::newRow("server delay becomes the base") << 1000 << 60000 << "s250 n n r n" << QList<int>{250, 500, 250};
        // The ceiling limits the doubling, not the server's wish: 10000 is neither cut to 4000 nor
        // doubled to 20000.
        QTest::newRow("server delay above the ceiling") << 1000 << 4000 << "s10000 n n" << QList<int>{10000, 10000};
        // Doubling zero would give zero for ever, so it is used once and the steps then begin at
        // the initial 1000.
        QTest::newRow("retry 0: once at once, then our steps") << 1000 << 60000 << "s0 n n n" << QList<int>{0, 1000, 2000};
    }

    void backoffDelays()
    {
        QFETCH(int, initial);
        QFETCH(int, ceiling);
        QFETCH(QString, steps);
        QFETCH(QList<int>, delays);
        ReconnectBackoff backoff(initial, ceiling);
        QList<int> got;
        // A token other than "n" or "r" is read as a server delay by dropping its first letter, so
        // "s250" gives 250. A mistyped token would count as a delay of 0, because toInt() returns
        // 0 for text that is no number.
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("n"))
                got << backoff.nextDelayMs();
            else if (step == QLatin1String("r"))
                backoff.reset();
            else
                backoff.setServerDelayMs(step.mid(1).toInt());
        }
        QCOMPARE(got, delays);
    }

    void lastEventIdAndRetryCarryOverToTheNextConnection()
    {
        LoopbackHttpServer server([](QTcpSocket *socket, int index) {
            if (index == 0) {
                // The comment line ": hi" and its empty line must not produce an event. The retry
                // and id fields belong to the block that the last empty line ends, together with
                // "first".
                socket->write(streamHead + ": hi\n\nretry: 20\nid: 42\ndata: first\n\n");
                socket->disconnectFromHost();
            } else {
                // This event has no id of its own, and the connection stays open so that no third
                // request follows.
                socket->write(streamHead + "data: second\n\n");
            }
        });
        QVERIFY(server.listen());
        // Without the server's "retry: 20" the second attempt would wait a minute.
        ServerSentEventStream stream(m_network, server.url(QStringLiteral("/sub")), {60000, 60000, 60000});
        // The spies are attached before start(), so no early signal is missed.
        QSignalSpy events(&stream, &ServerSentEventStream::eventReceived);
        QSignalSpy reopened(&stream, &ServerSentEventStream::reopened);
        stream.start();

        QTRY_COMPARE(dataOf(events), (QStringList{"first", "second"}));
        // Two connections give one signal, so not every opening counts as a reopening.
        QCOMPARE(reopened.size(), 1);
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(LoopbackHttpServer::header(server.requests()[0], "Last-Event-ID"), QByteArray());
        QCOMPARE(LoopbackHttpServer::header(server.requests()[1], "Last-Event-ID"), QByteArray("42"));
        QCOMPARE(LoopbackHttpServer::header(server.requests()[1], "Accept"), QByteArray("text/event-stream"));
        QCOMPARE(events.at(1).at(0).value<ServerSentEvent>().lastEventId, QStringLiteral("42"));
    }

    void answersThatAreNoStreamAreRetried_data()
    {
        QTest::addColumn<QByteArray>("firstAnswer");
        QTest::addColumn<bool>("keepOpen");
        // The content type and the body would do for a stream, so the status alone must rule this
        // answer out.
        QTest::newRow("500") << QByteArray("HTTP/1.1 500 Oops\r\nContent-Type: text/event-stream\r\nContent-Length: 9\r\n\r\n"
                                           "data: x\n\n")
                             << false;
        // Here the status is right and the content type is wrong.
        QTest::newRow("not an event stream")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\ndata: x\n\n") << false;
        QTest::newRow("closed before an answer") << QByteArray() << false;
        // The line is longer than 1 MiB and never ends, and the peer does not hang up, so the
        // client itself has to give up on the connection.
        QTest::newRow("endless line") << streamHead + "data: " + QByteArray(1024 * 1024 + 1, 'x') << true;
    }

    void answersThatAreNoStreamAreRetried()
    {
        QFETCH(QByteArray, firstAnswer);
        QFETCH(bool, keepOpen);
        // Capturing by reference works because the fetched values are declared before the server
        // and so outlive it.
        LoopbackHttpServer server([&](QTcpSocket *socket, int index) {
            if (index == 0) {
                socket->write(firstAnswer);
                if (!keepOpen)
                    socket->disconnectFromHost();
            } else {
                socket->write(streamHead + "data: good\n\n");
            }
        });
        QVERIFY(server.listen());
        ServerSentEventStream stream(m_network, server.url(QStringLiteral("/sub")), {10, 10, 60000});
        QSignalSpy events(&stream, &ServerSentEventStream::eventReceived);
        stream.start();
        // An event "x" from the first answer would make this list differ, so the check also proves
        // that the refused body was not delivered.
        QTRY_COMPARE(dataOf(events), QStringList{"good"});
        QCOMPARE(server.requests().size(), 2);
    }

    void noContentMeansStop()
    {
        LoopbackHttpServer server([](QTcpSocket *socket, int) {
            socket->write("HTTP/1.1 204 No Content\r\n\r\n");
            socket->disconnectFromHost();
        });
        QVERIFY(server.listen());
        ServerSentEventStream stream(m_network, server.url(QStringLiteral("/sub")), {5, 5, 60000});
        stream.start();
        // The first request has to arrive before the quiet period starts, or the wait below could
        // pass without testing anything.
        QTRY_COMPARE(server.requests().size(), 1);
        QTest::qWait(200); // forty reconnection delays
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(!stream.isOpen());
    }
};

// The network code needs an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestServerSentEventStream)
#include "tst_servereventstream.moc"
