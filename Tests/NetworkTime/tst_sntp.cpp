#include "Answers.h"
#include "Support/SntpResponder.h"

#include "Services/NetworkTime/NetworkTimeError.h"
#include "Services/NetworkTime/SntpClient.h"
#include "Services/AppServices.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/TestApp.h"

#include <QElapsedTimer>
#include <QSignalSpy>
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
        // Read as is, a zero receive time is 2036 and would move the offset by decades.
        QTest::newRow("zero receive") << ScriptedReply{.time = t, .zeroReceive = true}
                                      << NetworkTimeError::NoReceiveTime;
        QTest::newRow("sent before received") << ScriptedReply{.time = t, .holdMs = -5000}
                                              << NetworkTimeError::Implausible;
        QTest::newRow("held for a minute") << ScriptedReply{.time = t, .holdMs = 60'000}
                                           << NetworkTimeError::Implausible;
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

    // An answer is held against the last one believed, on the boot clock
    // (which counts suspend): one that strays further than the boot time
    // between them allows is refused; the same answer twice wins.
    void heldAgainstTheLastAnswerBelieved_data()
    {
        QTest::addColumn<qint64>("bootGapS");    // boot time since the last answer believed
        QTest::addColumn<qint64>("strayS");      // the answer minus what that allows
        QTest::addColumn<bool>("sameBoot");
        QTest::addColumn<bool>("believed");
        const qint64 year = 365 * 86400;
        QTest::newRow("an hour later, on time") << qint64(3600) << qint64(0) << true << true;
        QTest::newRow("a minute of drift") << qint64(3600) << qint64(60) << true << true;
        QTest::newRow("years ahead") << qint64(3600) << 3 * year << true << false;
        QTest::newRow("a day behind") << qint64(3600) << qint64(-86400) << true << false;
        QTest::newRow("after 9 h of suspend") << qint64(9 * 3600) << qint64(0) << true << true;
        // A wall-clock answer over a clock that stopped in suspend: 9 h behind.
        QTest::newRow("9 h behind after a suspend") << qint64(9 * 3600) << qint64(-9 * 3600) << true << false;
        QTest::newRow("years ahead, another boot") << qint64(3600) << 3 * year << false << true;
    }

    void heldAgainstTheLastAnswerBelieved()
    {
        QFETCH(qint64, bootGapS);
        QFETCH(qint64, strayS);
        QFETCH(bool, sameBoot);
        QFETCH(bool, believed);
        constexpr qint64 S = 1'000'000'000;
        const QDateTime last = serverTime();
        qint64 boot = 1000 * S;
        m_client->setClock([&boot] { return boot; }, QStringLiteral("boot-a"));
        m_client->setLastGood(SntpClient::Reference{last.toMSecsSinceEpoch() * 1'000'000, 1000 * S,
                                                    sameBoot ? QStringLiteral("boot-a") : QStringLiteral("boot-b")});
        QSignalSpy kept(m_client.get(), &SntpClient::believed);
        boot += bootGapS * S;
        const QDateTime answer = last.addSecs(bootGapS + strayS);
        m_responder->queue(ScriptedReply{.time = answer});
        QObject context;
        Answers answers;
        m_client->fetchIfNeeded(&context, answers.recorder());
        QTRY_COMPARE(answers.count(), 1);
        if (believed) {
            QVERIFY2(answers.at(0).ok(), qPrintable(describe(answers.at(0))));
            QVERIFY(qAbs(answers.at(0).value().msecsTo(answer)) < 1000);
            QCOMPARE(kept.count(), 1);
            QVERIFY(qAbs(m_client->lastGood()->networkNs / 1'000'000 - answer.toMSecsSinceEpoch()) < 1000);
            // The time runs on with the boot clock: 9 h of suspend later it is 9 h later.
            boot += 9 * 3600 * S;
            QVERIFY(qAbs(m_client->now()->msecsTo(answer.addSecs(9 * 3600))) < 1000);
            return;
        }
        expectError(answers.at(0), NetworkTimeError::Implausible);
        QVERIFY2(answers.at(0).error().description.contains(QStringLiteral("from the last answer believed")),
                 qPrintable(answers.at(0).error().description));
        QVERIFY(!m_client->now());
        QCOMPARE(kept.count(), 0);

        // The server says the same again: a wrong last answer must not refuse every good one.
        m_responder->queue(ScriptedReply{.time = answer.addSecs(1)});
        boot += 1 * S;
        Answers again;
        m_client->fetchIfNeeded(&context, again.recorder());
        QTRY_COMPARE(again.count(), 1);
        QVERIFY2(again.at(0).ok(), qPrintable(describe(again.at(0))));
        QCOMPARE(kept.count(), 1);
    }

    // The app's client keeps the last answer believed in the preferences:
    // the next run's first answer is held against it.
    void theLastAnswerBelievedOutlivesTheRun()
    {
        TestApp app;
        std::unique_ptr<NetworkTimeClient> made = AppServices::makeRealTimeClient(*app.services);
        auto *first = qobject_cast<SntpClient *>(made.get());
        QVERIFY(first);
        QVERIFY(!first->lastGood());
        first->start(QStringLiteral("127.0.0.1"), m_responder->port());
        m_responder->queue(ScriptedReply{.time = serverTime()});
        QObject context;
        Answers answers;
        first->fetchIfNeeded(&context, answers.recorder());
        QTRY_COMPARE(answers.count(), 1);
        QVERIFY(answers.at(0).ok());
        const NetworkTimeReferenceModel stored = app.store().networkTimeReference.get();
        QVERIFY(qAbs(stored.time - serverTime().toMSecsSinceEpoch()) < 1000);
        QVERIFY(!stored.bootId.isEmpty());

        app.relaunch();
        made = AppServices::makeRealTimeClient(*app.services);
        auto *next = qobject_cast<SntpClient *>(made.get());
        QVERIFY(next && next->lastGood());
        QCOMPARE(next->lastGood()->networkNs / 1'000'000, stored.time);
        QCOMPARE(next->lastGood()->bootId, stored.bootId);
        // Years ahead of it, in the same boot: refused.
        next->start(QStringLiteral("127.0.0.1"), m_responder->port());
        m_responder->queue(ScriptedReply{.time = serverTime().addYears(3)});
        Answers refused;
        next->fetchIfNeeded(&context, refused.recorder());
        QTRY_COMPARE(refused.count(), 1);
        expectError(refused.at(0), NetworkTimeError::Implausible);
    }

    // An offset older than RefreshAfter is measured again; while that fails,
    // the one measured before keeps answering.
    void anOldOffsetIsRefreshed()
    {
        constexpr qint64 S = 1'000'000'000;
        qint64 boot = 50 * S;
        m_client->setClock([&boot] { return boot; }, QStringLiteral("boot-a"));
        m_client->setTimeout(ShortTimeout);
        m_responder->queue(ScriptedReply{.time = serverTime()});
        QObject context;
        Answers first;
        m_client->fetchIfNeeded(&context, first.recorder());
        QTRY_COMPARE(first.count(), 1);
        QVERIFY(first.at(0).ok());

        boot += std::chrono::nanoseconds(SntpClient::RefreshAfter).count() - S;
        Answers fresh;
        m_client->fetchIfNeeded(&context, fresh.recorder());
        QTRY_COMPARE(fresh.count(), 1);
        QCOMPARE(m_responder->requests().size(), 1); // not yet due

        boot += 2 * S;
        Answers failed; // nothing queued: the refresh times out
        m_client->fetchIfNeeded(&context, failed.recorder());
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(m_responder->requests().size(), 2);
        QVERIFY2(failed.at(0).ok(), qPrintable(describe(failed.at(0))));
        QVERIFY(qAbs(failed.at(0).value().msecsTo(serverTime().addSecs(4 * 3600 + 1))) < 1000);

        // Retried a while later, and believed.
        boot += std::chrono::nanoseconds(SntpClient::RetryAfter).count();
        const QDateTime later = serverTime().addSecs(4 * 3600 + 1 + 600);
        m_responder->queue(ScriptedReply{.time = later.addSecs(30)}); // the server's clock was 30 s ahead of ours
        Answers refreshed;
        m_client->fetchIfNeeded(&context, refreshed.recorder());
        QTRY_COMPARE(refreshed.count(), 1);
        QCOMPARE(m_responder->requests().size(), 3);
        QVERIFY(qAbs(refreshed.at(0).value().msecsTo(later.addSecs(30))) < 1000);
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
