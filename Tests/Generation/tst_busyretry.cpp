/*
 * Checks how long a request waits for a busy service: how a Retry-After value is read, which
 * failures earn another try, and how a request's budget of waits is spent. The last tests cover
 * the pause that several requests share; they run on a ManualScheduler, so time moves there only
 * when a test advances it. In the tables, -1 stands for an empty optional.
 */
#include "Bases/Reactive/Scheduler.h"
#include "Services/Generation/BusyRetry.h"
#include "Services/Generation/ServicePause.h"

#include <QNetworkReply>
#include <QTest>
#include <QTimeZone>
#include <memory>

using Waits = QList<qint64>; // -1: no wait asked / given up

// How long a busy service is waited for, and the pause that requests to it share.
class TestBusyRetry : public QObject
{
    Q_OBJECT

    const QDateTime m_now = QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0), QTimeZone::utc());

private Q_SLOTS:
    void retryAfter_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("ms"); // -1: unreadable
        QTest::newRow("seconds") << QByteArray("1") << qint64(1000);
        QTest::newRow("zero") << QByteArray("0") << qint64(0);
        QTest::newRow("two minutes, spaces around") << QByteArray(" 120 ") << qint64(120000);
        QTest::newRow("a fraction") << QByteArray("1.5") << qint64(1500);
        // Dates are measured from m_now, 12:00:00 UTC: 12:00:10 is 10 s ahead, hence 10000.
        QTest::newRow("IMF-fixdate") << QByteArray("Sun, 01 Mar 2026 12:00:10 GMT") << qint64(10000);
        QTest::newRow("RFC 850 date") << QByteArray("Sunday, 01-Mar-26 12:00:30 GMT") << qint64(30000);
        // This form names no zone, so the time is taken as UTC, and it pads a one-digit day with a
        // space, hence the two blanks before the 1.
        QTest::newRow("asctime date") << QByteArray("Sun Mar  1 12:01:00 2026") << qint64(60000);
        QTest::newRow("a date gone by") << QByteArray("Sun, 01 Mar 2026 11:00:00 GMT") << qint64(0);
        // A negative number counts as unreadable, whereas a date gone by is readable and means no
        // wait, 0.
        QTest::newRow("negative") << QByteArray("-1") << qint64(-1);
        QTest::newRow("words") << QByteArray("soon") << qint64(-1);
        QTest::newRow("empty") << QByteArray() << qint64(-1);
        QTest::newRow("no such day") << QByteArray("Sun, 32 Mar 2026 12:00:10 GMT") << qint64(-1);
        QTest::newRow("a time zone other than GMT") << QByteArray("Sun, 01 Mar 2026 12:00:10 +0100") << qint64(-1);
    }

    void retryAfter()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, ms);
        const std::optional<qint64> read = BusyRetry::retryAfterMs(value, m_now);
        QCOMPARE(read.value_or(-1), ms);
    }

    void whatIsTriedAgain_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("networkError");
        QTest::addColumn<bool>("again");
        QTest::newRow("429") << 429 << 0 << true;
        QTest::newRow("503") << 503 << 0 << true;
        QTest::newRow("500") << 500 << 0 << false;
        QTest::newRow("502") << 502 << 0 << false;
        QTest::newRow("401") << 401 << 0 << false;
        QTest::newRow("refused") << 0 << int(QNetworkReply::ConnectionRefusedError) << true;
        QTest::newRow("reset before the reply") << 0 << int(QNetworkReply::RemoteHostClosedError) << true;
        // The same error as in the row above, but status 200 shows that a reply had begun, so it
        // is not tried again.
        QTest::newRow("reset during the reply") << 200 << int(QNetworkReply::RemoteHostClosedError) << false;
        QTest::newRow("host not found") << 0 << int(QNetworkReply::HostNotFoundError) << false;
        QTest::newRow("timed out") << 0 << int(QNetworkReply::OperationCanceledError) << false;
    }

    void whatIsTriedAgain()
    {
        QFETCH(int, status);
        QFETCH(int, networkError);
        QFETCH(bool, again);
        // A row tests one predicate: a non-zero networkError picks the connection check, 0 the
        // status check.
        QCOMPARE(networkError ? BusyRetry::isRefusedBeforeReply(networkError, status) : BusyRetry::isBusyStatus(status),
                 again);
    }

    // The waits of one request, answer by answer, until the tries are over.
    void budget_data()
    {
        QTest::addColumn<Waits>("asked"); // each busy answer's Retry-After
        QTest::addColumn<Waits>("waits"); // what nextWait gave each time
        QTest::newRow("no Retry-After: 1 s, 2 s, then done") << Waits{-1, -1, -1} << Waits{1000, 2000, -1};
        // The third answer asks for 1 ms, far inside the minute, yet gets no wait: two waits are
        // all a request is given.
        QTest::newRow("Retry-After honoured") << Waits{5000, 0, 1} << Waits{5000, 0, -1};
        QTest::newRow("more than a minute asked: done at once") << Waits{61000} << Waits{-1};
        QTest::newRow("a minute in all, exactly") << Waits{30000, 30000} << Waits{30000, 30000};
        // 30000 + 30001 is 60001 ms, one over the limit; the row above reaches exactly 60000 and
        // is still granted.
        QTest::newRow("over a minute in all") << Waits{30000, 30001} << Waits{30000, -1};
    }

    void budget()
    {
        QFETCH(Waits, asked);
        QFETCH(Waits, waits);
        BusyRetry retry;
        Waits given;
        // One BusyRetry serves the whole row, since tries and waited time build up from answer to
        // answer.
        for (const qint64 ask : asked)
            given << retry.nextWait(ask < 0 ? std::nullopt : std::optional(ask)).value_or(-1);
        QCOMPARE(given, waits);
        QVERIFY(retry.tries() <= BusyRetry::MaxTries);
        QVERIFY(retry.waitedMs() <= BusyRetry::MaxWaitMs);
    }

    void waitingForOthersCountsToo()
    {
        BusyRetry retry;
        retry.spend(59500); // another request's pause, waited out
        QCOMPARE(retry.nextWait(std::nullopt), std::optional<qint64>()); // 1 s more would pass the minute
        BusyRetry other;
        other.spend(58000);
        // 58000 + 1000 stays under 60000. The wait is still the first one of 1 s, not 2 s: spend()
        // uses up time but not a try.
        QCOMPARE(other.nextWait(std::nullopt), std::optional<qint64>(1000));
    }

    void pauseHoldsEveryRequestBack()
    {
        ManualScheduler clock;
        ServicePause pause(clock);
        QObject first, second;
        QList<QString> ran;
        pause.whenOver(&first, [&ran] { ran << "at once"; });
        QCOMPARE(ran, QList<QString>{"at once"}); // no pause: inside the call

        pause.pauseFor(1000);
        QCOMPARE(pause.remainingMs(), 1000);
        pause.whenOver(&first, [&ran] { ran << "first"; });
        clock.advance(400);
        pause.whenOver(&second, [&ran] { ran << "second"; });
        pause.pauseFor(300); // shorter than what is left: no change
        QCOMPARE(pause.remainingMs(), 600);
        // 400 + 599 is 999 ms, one short of the end, so only the callback from before the pause
        // has run; the next millisecond releases the waiters in the order they came.
        clock.advance(599);
        QCOMPARE(ran.size(), 1);
        clock.advance(1);
        QCOMPARE(ran, (QList<QString>{"at once", "first", "second"}));
        QCOMPARE(pause.remainingMs(), 0);
    }

    void aPauseThatGrowsIsWaitedOut()
    {
        ManualScheduler clock;
        ServicePause pause(clock);
        QList<qint64> paused;
        connect(&pause, &ServicePause::paused, this, [&paused](qint64 ms) { paused << ms; });
        QObject context;
        qint64 ranAt = -1;
        pause.pauseFor(1000);
        pause.whenOver(&context, [&] { ranAt = clock.nowMs(); });
        clock.advance(500);
        // Set at 500 ms, this moves the end from 1000 to 2500 ms. The callback already waiting
        // must follow the later end, so at 1500 ms it is still held.
        pause.pauseFor(2000); // another request was told to wait longer
        clock.advance(1000);
        QCOMPARE(ranAt, -1);
        clock.advance(1000);
        QCOMPARE(ranAt, 2500);
        QCOMPARE(paused, (QList<qint64>{1000, 2000}));
    }

    void aContextGoneDropsItsTurn()
    {
        ManualScheduler clock;
        ServicePause pause(clock);
        auto context = std::make_unique<QObject>();
        bool ran = false;
        pause.pauseFor(1000);
        pause.whenOver(context.get(), [&ran] { ran = true; });
        // Destroying the context must drop its waiting callback; the clock then goes well past the
        // 1000 ms end to show that it does not run.
        context.reset(); // a cancelled request
        clock.advance(5000);
        QVERIFY(!ran);
    }
};

QTEST_GUILESS_MAIN(TestBusyRetry)
#include "tst_busyretry.moc"
