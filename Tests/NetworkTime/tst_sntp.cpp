#include "Answers.h"
#include "Support/SntpResponder.h"

#include "Services/NetworkTime/NetworkTimeError.h"
#include "Services/NetworkTime/SntpClient.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <memory>

using namespace std::chrono_literals;

namespace {
// Years away from any plausible device clock, so an answer that leaked the
// device time could not pass for it.
QDateTime serverTime()
{
    return QDateTime(QDate(2011, 3, 10), QTime(13, 45, 30, 250), Qt::UTC);
}

QDateTime utc(int year, int month, int day, int h, int m, int s)
{
    return QDateTime(QDate(year, month, day), QTime(h, m, s), Qt::UTC);
}
} // namespace

class TestSntp : public QObject
{
    Q_OBJECT

    static constexpr auto ShortTimeout = 300ms;
    std::unique_ptr<SntpResponder> m_responder;
    std::unique_ptr<SntpClient> m_client;

    void expectError(const Result<QDateTime> &result, NetworkTimeError code)
    {
        QVERIFY2(!result.ok(), qPrintable(describe(result)));
        QCOMPARE(result.error().domain, QStringLiteral("NetworkTime"));
        QCOMPARE(result.error().code, int(code));
        QVERIFY(!result.error().description.isEmpty());
    }

private Q_SLOTS:
    void init()
    {
        m_responder = std::make_unique<SntpResponder>();
        QVERIFY(m_responder->listen());
        // Long enough never to cut a loopback reply short; tests about the
        // timeout shorten it.
        m_client = std::make_unique<SntpClient>(2s);
        m_client->start(QStringLiteral("127.0.0.1"), m_responder->port());
    }

    void cleanup()
    {
        m_client.reset();
        m_responder.reset();
    }

    void goodReply_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<ScriptedReply>("reply");

        const QString loopback = QStringLiteral("127.0.0.1");
        QTest::newRow("by address") << loopback << ScriptedReply{.time = serverTime()};
        QTest::newRow("by host name") << QStringLiteral("localhost") << ScriptedReply{.time = serverTime()};
        QTest::newRow("after the 2036 rollover") << loopback << ScriptedReply{.time = utc(2050, 6, 1, 12, 0, 0)};
        QTest::newRow("stratum 15, longer packet")
            << loopback << ScriptedReply{.time = serverTime(), .size = 68, .stratum = 15};
        QTest::newRow("leap second announced") << loopback << ScriptedReply{.time = serverTime(), .leap = 1};
    }

    void goodReply()
    {
        QFETCH(QString, host);
        QFETCH(ScriptedReply, reply);
        m_client->start(host, m_responder->port());
        QVERIFY(!m_client->now());

        m_responder->queue(reply);
        QObject context;
        Answers first;
        m_client->fetchIfNeeded(&context, first.recorder());
        QCOMPARE(first.count(), 0); // never inside the call
        QTRY_COMPARE(first.count(), 1);
        QVERIFY2(first.at(0).ok(), qPrintable(describe(first.at(0))));
        QVERIFY2(qAbs(first.at(0).value().msecsTo(reply.time)) < 1000, qPrintable(describe(first.at(0))));

        QCOMPARE(m_responder->requests().size(), 1);
        const QByteArray request = m_responder->requests().at(0).data();
        QCOMPARE(request.size(), 48);
        QCOMPARE(quint8(request.at(0)), quint8(0x23)); // leap 0, version 4, client mode
        QVERIFY(SntpResponder::transmitOf(request) != 0);

        // now() runs on from the reference with the monotonic clock.
        const std::optional<QDateTime> before = m_client->now();
        QVERIFY(before);
        QVERIFY(qAbs(before->msecsTo(reply.time)) < 1000);
        QElapsedTimer waited;
        waited.start();
        QTest::qWait(50);
        const qint64 elapsed = waited.elapsed();
        const QDateTime after = m_client->now().value_or(QDateTime());
        QVERIFY2(before->msecsTo(after) >= elapsed - 1,
                 qPrintable(QStringLiteral("%1 ms of network time in %2 ms").arg(before->msecsTo(after)).arg(elapsed)));

        // Nothing more is queued at the responder: a new request would end in a
        // timeout error, so a time here can only come from the reference.
        Answers second;
        m_client->fetchIfNeeded(&context, second.recorder());
        QCOMPARE(second.count(), 0);
        QTRY_COMPARE(second.count(), 1);
        QVERIFY2(second.at(0).ok(), qPrintable(describe(second.at(0))));
        QVERIFY(second.at(0).value() >= after);
        QCOMPARE(m_responder->requests().size(), 1);
    }

    void badReply_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<NetworkTimeError>("code");

        using O = ScriptedReply::Originate;
        const QDateTime t = serverTime();
        QTest::newRow("47 bytes") << ScriptedReply{.time = t, .size = 47} << NetworkTimeError::ShortReply;
        QTest::newRow("client mode") << ScriptedReply{.time = t, .mode = 3} << NetworkTimeError::NotServerReply;
        QTest::newRow("broadcast mode") << ScriptedReply{.time = t, .mode = 5} << NetworkTimeError::NotServerReply;
        QTest::newRow("stratum 0") << ScriptedReply{.time = t, .stratum = 0} << NetworkTimeError::KissOfDeath;
        QTest::newRow("stratum 16") << ScriptedReply{.time = t, .stratum = 16} << NetworkTimeError::Unsynchronised;
        QTest::newRow("leap indicator 3") << ScriptedReply{.time = t, .leap = 3} << NetworkTimeError::Unsynchronised;
        QTest::newRow("wrong originate")
            << ScriptedReply{.time = t, .originate = O::Other} << NetworkTimeError::OriginateMismatch;
        QTest::newRow("zero originate")
            << ScriptedReply{.time = t, .originate = O::Zero} << NetworkTimeError::OriginateMismatch;
        QTest::newRow("zero transmit") << ScriptedReply{.time = t, .zeroTransmit = true}
                                       << NetworkTimeError::NoTransmitTime;
    }

    void badReply()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(NetworkTimeError, code);

        m_responder->queue(reply);
        QObject context;
        Answers answers;
        m_client->fetchIfNeeded(&context, answers.recorder());
        QTRY_COMPARE(answers.count(), 1);
        expectError(answers.at(0), code);
        QVERIFY(!m_client->now());

        // The failure is not kept: the next call asks again and believes a good reply.
        m_responder->queue(ScriptedReply{.time = serverTime()});
        Answers retry;
        m_client->fetchIfNeeded(&context, retry.recorder());
        QTRY_COMPARE(retry.count(), 1);
        QVERIFY2(retry.at(0).ok(), qPrintable(describe(retry.at(0))));
        QCOMPARE(m_responder->requests().size(), 2);
        QCOMPARE(answers.count(), 1);
    }

    void replyFromElsewhereIsIgnored_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("serverPort");
        QTest::newRow("another port") << QStringLiteral("127.0.0.1") << false;
        QTest::newRow("another address") << QStringLiteral("127.0.0.2") << true;
    }

    void replyFromElsewhereIsIgnored()
    {
        QFETCH(QString, address);
        QFETCH(bool, serverPort);

        QUdpSocket elsewhere;
        if (!elsewhere.bind(QHostAddress(address), serverPort ? m_responder->port() : 0))
            QSKIP(qPrintable(QStringLiteral("cannot bind %1: %2").arg(address, elsewhere.errorString())));
        m_client->setTimeout(ShortTimeout);
        m_responder->queue(ScriptedReply{.time = serverTime()}, &elsewhere);
        QObject context;
        Answers answers;
        m_client->fetchIfNeeded(&context, answers.recorder());
        QTRY_COMPARE(answers.count(), 1);
        QCOMPARE(m_responder->repliesSent(), 1); // the valid reply did go out, from the wrong place
        expectError(answers.at(0), NetworkTimeError::Timeout);
        QVERIFY(!m_client->now());
    }

    void noReplyEndsOnceInTimeout()
    {
        m_client->setTimeout(ShortTimeout);
        QObject first, second;
        Answers firstAnswers, secondAnswers;
        m_client->fetchIfNeeded(&first, firstAnswers.recorder());
        m_client->fetchIfNeeded(&second, secondAnswers.recorder()); // joins the request in flight
        QTRY_COMPARE(firstAnswers.count(), 1);
        QTRY_COMPARE(secondAnswers.count(), 1);
        expectError(firstAnswers.at(0), NetworkTimeError::Timeout);
        expectError(secondAnswers.at(0), NetworkTimeError::Timeout);
        QCOMPARE(m_responder->requests().size(), 1);

        // Room for a deadline that fires twice, or a late path answering again.
        QTest::qWait(2 * int(ShortTimeout.count()));
        QCOMPARE(firstAnswers.count(), 1);
        QCOMPARE(secondAnswers.count(), 1);
    }

    void callersShareOneRequest()
    {
        QThread worker;
        auto *onWorker = new QObject;
        onWorker->moveToThread(&worker);
        connect(&worker, &QThread::finished, onWorker, &QObject::deleteLater);
        worker.start();

        m_responder->queue(ScriptedReply{.time = serverTime()});
        QObject a, b;
        Answers answersA, answersB, answersWorker;
        m_client->fetchIfNeeded(&a, answersA.recorder());
        m_client->fetchIfNeeded(&b, answersB.recorder());
        m_client->fetchIfNeeded(onWorker, answersWorker.recorder());
        QTRY_COMPARE(answersA.count(), 1);
        QTRY_COMPARE(answersB.count(), 1);
        QTRY_COMPARE(answersWorker.count(), 1);
        for (const Answers *answers : {&answersA, &answersB, &answersWorker}) {
            QVERIFY2(answers->at(0).ok(), qPrintable(describe(answers->at(0))));
            QVERIFY(qAbs(answers->at(0).value().msecsTo(serverTime())) < 1000);
        }
        QCOMPARE(answersA.threadOf(0), QThread::currentThread());
        QCOMPARE(answersWorker.threadOf(0), &worker);
        QCOMPARE(m_responder->requests().size(), 1);

        worker.quit();
        QVERIFY(worker.wait(5000));
        QCOMPARE(answersWorker.count(), 1);
    }

    void goneContextGetsNothing()
    {
        m_responder->queue(ScriptedReply{.time = serverTime()});
        QObject staying;
        auto leaving = std::make_unique<QObject>();
        Answers dropped, kept;
        m_client->fetchIfNeeded(leaving.get(), dropped.recorder());
        m_client->fetchIfNeeded(&staying, kept.recorder());
        leaving.reset(); // gone while the request is in flight
        QTRY_COMPARE(kept.count(), 1);
        QVERIFY(kept.at(0).ok());

        // With a reference the answer is queued at once; here the context goes
        // after it was queued and before it runs.
        auto late = std::make_unique<QObject>();
        Answers lateAnswers, witness;
        m_client->fetchIfNeeded(late.get(), lateAnswers.recorder());
        late.reset();
        m_client->fetchIfNeeded(&staying, witness.recorder());
        QTRY_COMPARE(witness.count(), 1); // queued after the dropped one, which has had its turn
        QCOMPARE(dropped.count(), 0);
        QCOMPARE(lateAnswers.count(), 0);
    }

    void destroyingTheClientCancels()
    {
        QObject context;
        Answers answers;
        m_client->fetchIfNeeded(&context, answers.recorder()); // the responder stays silent
        m_client.reset();
        QTRY_COMPARE(answers.count(), 1);
        expectError(answers.at(0), NetworkTimeError::Cancelled);
    }

    void serverProblems_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<NetworkTimeError>("code");
        // .invalid never resolves (RFC 6761).
        QTest::newRow("unresolvable name") << QStringLiteral("time.quillora.invalid") << NetworkTimeError::HostNotFound;
        QTest::newRow("never started") << QString() << NetworkTimeError::NotStarted;
    }

    void serverProblems()
    {
        QFETCH(QString, host);
        QFETCH(NetworkTimeError, code);

        // Generous: a slow resolver must still end in HostNotFound, not Timeout.
        SntpClient client(20s);
        if (!host.isEmpty())
            client.start(host, m_responder->port());
        QObject first, second;
        Answers firstAnswers, secondAnswers;
        client.fetchIfNeeded(&first, firstAnswers.recorder());
        client.fetchIfNeeded(&second, secondAnswers.recorder());
        QCOMPARE(firstAnswers.count(), 0); // even an immediate failure is queued
        QTRY_COMPARE_WITH_TIMEOUT(firstAnswers.count(), 1, 25000);
        QTRY_COMPARE(secondAnswers.count(), 1);
        expectError(firstAnswers.at(0), code);
        expectError(secondAnswers.at(0), code);
        QVERIFY(firstAnswers.at(0).error().description.contains(host));
        QCOMPARE(m_responder->requests().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSntp)
#include "tst_sntp.moc"
