#include "Bases/Reactive/Disposable.h"
#include "Bases/Reactive/Scheduler.h"
#include "Bases/Reactive/Throttle.h"
#include "Bases/Reactive/ValueRelay.h"

#include <QSignalSpy>
#include <QTest>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <vector>

using Runs = QList<QPair<qint64, int>>;

namespace {
// What one subscriber saw of values "publisher * Stride + n": each publisher's
// values must come in its own order, and the last one seen must be the relay's.
struct OrderRecorder
{
    static constexpr int Stride = 1'000'000;
    QMutex mutex;
    QList<int> seen;
    QString fault;

    void record(int value)
    {
        QMutexLocker lock(&mutex);
        for (auto it = seen.crbegin(); it != seen.crend(); ++it) {
            if (*it / Stride == value / Stride) {
                if (*it >= value && fault.isEmpty())
                    fault = QStringLiteral("%1 after %2").arg(value).arg(*it);
                break;
            }
        }
        seen << value;
    }
    int last()
    {
        QMutexLocker lock(&mutex);
        return seen.isEmpty() ? -1 : seen.constLast();
    }
};
} // namespace

class TestReactive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void relayReplaysCurrentValueThenChanges()
    {
        ValueRelay<int> relay(7);
        relay.accept(8);
        QList<int> seen;
        DisposeBag bag;
        relay.subscribe([&](int v) { seen << v; }).disposed(bag);
        relay.accept(9);
        relay.accept(9); // a relay passes repeats on: screens re-read on each value
        QCOMPARE(seen, (QList<int>{8, 9, 9}));
        QCOMPARE(relay.value(), 9);
    }

    void disposingEndsDelivery()
    {
        ValueRelay<QString> relay;
        QStringList seen;
        {
            DisposeBag bag;
            relay.subscribe([&](const QString &v) { seen << v; }).disposed(bag);
            relay.accept(QStringLiteral("a"));
            QCOMPARE(relay.subscriberCount(), 1);
        } // bag ends with its owner
        relay.accept(QStringLiteral("b"));
        QCOMPARE(seen, (QStringList{QString(), QStringLiteral("a")}));
        QCOMPARE(relay.subscriberCount(), 0);

        Disposable single = relay.subscribe([&](const QString &v) { seen << v; });
        single.dispose();
        relay.accept(QStringLiteral("c"));
        QCOMPARE(seen.size(), 3); // only the replay of "b"
    }

    void contextGoneDropsDelivery()
    {
        ValueRelay<int> relay(1);
        QList<int> seen;
        DisposeBag bag; // outlives the context on purpose
        auto *context = new QObject;
        relay.subscribe(context, [&](int v) { seen << v; }).disposed(bag);
        relay.accept(2);
        delete context;
        relay.accept(3);
        QCOMPARE(seen, (QList<int>{1, 2}));
    }

    void valuesFromAnotherThreadArriveOnTheContextThread()
    {
        ValueRelay<int> relay(0);
        QObject context;
        QList<int> seen;
        QList<bool> onMain;
        DisposeBag bag;
        relay.subscribe(&context, [&](int v) {
            seen << v;
            onMain << (QThread::currentThread() == context.thread());
        }).disposed(bag);

        QThread *worker = QThread::create([&relay] {
            for (int i = 1; i <= 3; ++i)
                relay.accept(i);
        });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        QTRY_COMPARE(seen, (QList<int>{0, 1, 2, 3}));
        QVERIFY(!onMain.contains(false));
    }

    void queuedDeliveryAfterDisposeIsDropped()
    {
        ValueRelay<int> relay(0);
        QObject context;
        QList<int> seen;
        auto bag = std::make_unique<DisposeBag>();
        relay.subscribe(&context, [&](int v) { seen << v; }).disposed(*bag);
        QThread *worker = QThread::create([&relay] { relay.accept(5); });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        bag.reset(); // the value is queued but the binding has ended
        QCoreApplication::processEvents();
        QCOMPARE(seen, (QList<int>{0}));
    }

    void bindingEndedDuringADeliveryStaysSilent()
    {
        ValueRelay<int> relay(0);
        QList<int> second;
        auto bag = std::make_unique<DisposeBag>();
        DisposeBag first;
        // The first observer ends the second one's owner, as releasing a screen does.
        relay.subscribe([&](int v) {
            if (v == 1)
                bag.reset();
        }).disposed(first);
        relay.subscribe([&](int v) { second << v; }).disposed(*bag);
        relay.accept(1);
        QCOMPARE(second, QList<int>{0});
    }

    // An observer that publishes again: everyone still sees the values in the
    // order they were published and ends on the newest.
    void republishingObserverKeepsTheOrder()
    {
        ValueRelay<int> relay(0);
        QList<int> first;
        QList<int> second;
        DisposeBag bag;
        relay.subscribe([&](int v) {
            first << v;
            if (v == 1)
                relay.accept(2);
        }).disposed(bag);
        relay.subscribe([&](int v) { second << v; }).disposed(bag);
        relay.accept(1);
        QCOMPARE(first, (QList<int>{0, 1, 2}));
        QCOMPARE(second, (QList<int>{0, 1, 2}));
        QCOMPARE(relay.value(), 2);

        // Subscribing from inside a delivery: the newcomer gets the current
        // value first, then what follows.
        QList<int> late;
        relay.subscribe([&](int v) {
            if (v == 3)
                relay.subscribe([&](int w) { late << w; }).disposed(bag);
        }).disposed(bag);
        relay.accept(3);
        relay.accept(4);
        QCOMPARE(late, (QList<int>{3, 4}));
    }

    // Several threads publishing, one re-publishing observer, subscribers
    // arriving meanwhile on other threads and one on the main thread through
    // its context: each sees every publisher's values in order and ends on
    // the relay's last value.
    void concurrentPublishersKeepTheOrder()
    {
        constexpr int Publishers = 4;
        constexpr int PerPublisher = 4000;
        constexpr int Stride = OrderRecorder::Stride;
        ValueRelay<int> relay(0);
        DisposeBag bag;
        std::vector<std::unique_ptr<OrderRecorder>> recorders;
        auto watch = [&](std::unique_ptr<OrderRecorder> &recorder) {
            OrderRecorder *r = recorder.get();
            return relay.subscribe([r](int v) { r->record(v); });
        };
        recorders.push_back(std::make_unique<OrderRecorder>());
        watch(recorders.back()).disposed(bag);
        // Publisher 9 lives in an observer: every 1000th value is answered.
        std::atomic<int> echoes{0};
        relay.subscribe([&](int v) {
            if (v / Stride != 9 && v % 1000 == 999)
                relay.accept(9 * Stride + echoes.fetch_add(1) + 1);
        }).disposed(bag);
        QObject context;
        OrderRecorder onMain;
        relay.subscribe(&context, [&onMain](int v) { onMain.record(v); }).disposed(bag);

        QMutex lateMutex;
        DisposeBag lateBag;
        std::vector<std::unique_ptr<OrderRecorder>> late;
        for (int i = 0; i < 8; ++i)
            late.push_back(std::make_unique<OrderRecorder>());
        std::vector<QThread *> threads;
        for (int p = 1; p <= Publishers; ++p) {
            threads.push_back(QThread::create([&relay, p] {
                for (int n = 1; n <= PerPublisher; ++n)
                    relay.accept(p * Stride + n);
            }));
        }
        threads.push_back(QThread::create([&] {
            for (auto &recorder : late) {
                QThread::usleep(500);
                Disposable d = watch(recorder);
                QMutexLocker lock(&lateMutex);
                d.disposed(lateBag);
            }
        }));
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            QVERIFY(t->wait(60000));
            delete t;
        }
        QTRY_COMPARE(onMain.last(), relay.value());

        const int final = relay.value();
        QVERIFY(echoes.load() > 0);
        for (auto &recorder : recorders)
            late.push_back(std::move(recorder));
        late.push_back(nullptr);
        for (const auto &recorder : late) {
            OrderRecorder &r = recorder ? *recorder : onMain;
            QVERIFY2(r.fault.isEmpty(), qPrintable(r.fault));
            QCOMPARE(r.last(), final);
        }
        // The first subscriber was there from the start: it saw every value.
        QCOMPARE(late[late.size() - 2]->seen.size(), 1 + Publishers * PerPublisher + echoes.load());
    }

    void lateTimerKeepsTheWindow()
    {
        // The thread is busy past the window's end: the next event runs at once,
        // and one held after it still waits a full window, whatever old timer fires.
        ManualScheduler clock;
        QObject context;
        Throttle throttle(clock, 300, &context);
        QList<QPair<qint64, int>> runs;
        const auto event = [&](int i) { throttle.push([&runs, &clock, i] { runs.append({clock.nowMs(), i}); }); };
        event(0);          // t=0: runs
        clock.advance(100);
        event(1);          // held, timer due at 300
        clock.stall(600);  // t=700, the timer has not fired
        event(2);          // runs at once
        clock.stall(10);   // t=710
        event(3);          // held for the rest of event 2's window
        clock.advance(1000);
        QCOMPARE(runs, (Runs{{0, 0}, {700, 2}, {1000, 3}}));
    }

    void bagDisconnectsSignals()
    {
        QObject sender;
        int calls = 0;
        {
            DisposeBag bag;
            bag.add(connect(&sender, &QObject::objectNameChanged, &sender, [&] { ++calls; }));
            sender.setObjectName(QStringLiteral("a"));
        }
        sender.setObjectName(QStringLiteral("b"));
        QCOMPARE(calls, 1);
    }

    void throttle_data()
    {
        QTest::addColumn<QList<qint64>>("eventTimes");
        QTest::addColumn<qint64>("window");
        // (time an action ran, index of the event it carried)
        QTest::addColumn<Runs>("expected");

        QTest::newRow("one event acts at once") << QList<qint64>{0} << qint64(300) << Runs{{0, 0}};
        QTest::newRow("second inside the window acts at its end")
            << QList<qint64>{0, 100} << qint64(300) << Runs{{0, 0}, {300, 1}};
        QTest::newRow("latest of the window wins")
            << QList<qint64>{0, 50, 120, 299} << qint64(300) << Runs{{0, 0}, {300, 3}};
        QTest::newRow("events in separate windows act at once")
            << QList<qint64>{0, 300, 650} << qint64(300) << Runs{{0, 0}, {300, 1}, {650, 2}};
        QTest::newRow("a deferred run opens the next window")
            << QList<qint64>{0, 100, 350, 700} << qint64(300) << Runs{{0, 0}, {300, 1}, {600, 2}, {900, 3}};
        QTest::newRow("save window 200")
            << QList<qint64>{0, 150, 210} << qint64(200) << Runs{{0, 0}, {200, 1}, {400, 2}};
    }

    void throttle()
    {
        QFETCH(QList<qint64>, eventTimes);
        QFETCH(qint64, window);
        QFETCH(Runs, expected);

        ManualScheduler clock;
        QObject context;
        Throttle throttle(clock, window, &context);
        QList<QPair<qint64, int>> runs;
        for (int i = 0; i < eventTimes.size(); ++i) {
            clock.advance(eventTimes[i] - clock.nowMs());
            throttle.push([&runs, &clock, i] { runs.append({clock.nowMs(), i}); });
        }
        clock.advance(10 * window);
        QCOMPARE(runs, expected);
    }

    void throttledSlotStopsWithItsOwner()
    {
        ManualScheduler clock;
        QObject sender;
        int calls = 0;
        {
            QObject owner;
            DisposeBag bag;
            bag.add(connect(&sender, &QObject::objectNameChanged, &owner,
                            Throttle::wrap<const QString &>(clock, 300, &owner, [&](const QString &) { ++calls; })));
            sender.setObjectName(QStringLiteral("a")); // acts at once
            sender.setObjectName(QStringLiteral("b")); // held for the window's end
        }
        clock.advance(1000); // the owner is gone: the held tap must not run
        QCOMPARE(calls, 1);
        QCOMPARE(clock.pendingCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestReactive)
#include "tst_reactive.moc"
