#include "ImageFixtures.h"
#include "Services/Image/DecodeBudget.h"
#include "Services/Image/PhotoPreparationQueue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace ImageFixtures;

// Photos prepared on workers for callers that must not wait: each completion
// comes later, on the queue's own thread, once - or never, once cancelled.
class TestPreparationQueue : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_small, m_large, m_huge, m_broken;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write a fixture");
        return path;
    }

    struct Done
    {
        QString path;
        PhotoPreparation::Outcome outcome;
        QThread *thread = nullptr;
    };

private Q_SLOTS:
    void initTestCase()
    {
        m_small = write(QStringLiteral("small.png"), encoded(quadrants(QSize(300, 200), {Qt::red, Qt::green, Qt::blue, Qt::yellow}), "png"));
        m_large = write(QStringLiteral("large.jpg"), encoded(patterned(QSize(3000, 2000), QImage::Format_RGB32), "jpeg", 90));
        m_huge = write(QStringLiteral("huge.jpg"), greyProgressiveJpeg(QSize(16384, 16384), false));
        m_broken = write(QStringLiteral("broken.jpg"), "not a picture");
    }

    void completionsComeLaterOnTheQueuesThread()
    {
        PhotoPreparationQueue queue;
        QList<Done> done;
        QList<PhotoPreparationQueue::Ticket> tickets;
        for (const QString &path : {m_large, m_small, m_broken, m_huge, m_small}) {
            tickets << queue.prepare(path, 400, 400, [&done, path](PhotoPreparation::Outcome outcome) {
                done.append({path, std::move(outcome), QThread::currentThread()});
            });
        }
        QVERIFY(done.isEmpty()); // never inside prepare()
        QCOMPARE(queue.pendingCount(), 5);
        QCOMPARE(QSet<PhotoPreparationQueue::Ticket>(tickets.begin(), tickets.end()).size(), 5);
        QVERIFY(!tickets.contains(0));
        QTRY_COMPARE(done.size(), 5);
        QCOMPARE(queue.pendingCount(), 0);
        int photos = 0;
        for (const Done &d : done) {
            QCOMPARE(d.thread, QThread::currentThread());
            if (d.path == m_huge) {
                QVERIFY(!d.outcome.photo);
                QCOMPARE(d.outcome.refusal, QStringLiteral("This photo is too large to prepare (progressive, 268 MP)"));
            } else if (d.path == m_broken) {
                QVERIFY(!d.outcome.photo);
                QVERIFY(d.outcome.refusal.isEmpty());
            } else {
                QVERIFY(d.outcome.photo);
                QCOMPARE(d.outcome.photo->source, d.path);
                ++photos;
            }
        }
        QCOMPARE(photos, 3);
        // Nothing more comes.
        QTest::qWait(50);
        QCOMPARE(done.size(), 5);
    }

    // A cancelled ticket never completes, whether it was waiting or running;
    // cancelling one already done, or twice, changes nothing.
    void cancelledTicketsNeverComplete()
    {
        PhotoPreparationQueue queue(1);
        QStringList done;
        const auto note = [&done](const QString &what) {
            return [&done, what](const PhotoPreparation::Outcome &) { done.append(what); };
        };
        const auto first = queue.prepare(m_large, 400, 400, note(QStringLiteral("first")));
        const auto second = queue.prepare(m_large, 400, 400, note(QStringLiteral("second")));
        const auto third = queue.prepare(m_small, 400, 400, note(QStringLiteral("third")));
        queue.cancel(second); // still waiting behind the first
        QThread::msleep(20);
        queue.cancel(first); // running by now, most likely
        QCOMPARE(queue.pendingCount(), 1);
        QTRY_COMPARE(done, QStringList{QStringLiteral("third")});
        queue.cancel(third);
        queue.cancel(first);
        queue.cancel(12345);
        QTest::qWait(100);
        QCOMPARE(done, QStringList{QStringLiteral("third")});
    }

    // A queue that goes with work left waits for its workers and completes nothing.
    void aQueueThatGoesCompletesNothing()
    {
        int completions = 0;
        {
            PhotoPreparationQueue queue;
            for (int i = 0; i < 6; ++i)
                queue.prepare(m_large, 1000, 1000, [&completions](const PhotoPreparation::Outcome &) { ++completions; });
        }
        QTest::qWait(100);
        QCOMPARE(completions, 0);
    }

    // Workers hold their decodes from the budget they were given: two
    // progressive photos that do not fit together are prepared one after the other.
    void workersShareTheirBudget()
    {
        // 1000 x 750 at 4:2:0: 63 x 47 MCUs of six blocks, 2.3 MB of
        // coefficients, with the pictures and buffers about 5.5 MB a decode.
        const QString a = write(QStringLiteral("a.jpg"), greyProgressiveJpeg(QSize(1000, 750), true));
        const QString b = write(QStringLiteral("b.jpg"), greyProgressiveJpeg(QSize(1000, 750), true));
        DecodeBudget budget(qint64(9) << 20);
        PhotoPreparationQueue queue(2, &budget);
        int prepared = 0;
        for (const QString &path : {a, b}) {
            queue.prepare(path, 500, 500, [&prepared](const PhotoPreparation::Outcome &outcome) {
                prepared += outcome.photo ? 1 : 0;
            });
        }
        QTRY_COMPARE(prepared, 2);
        QVERIFY(budget.peakReservedBytes() > 0);
        QVERIFY(budget.peakReservedBytes() <= budget.totalBytes());
        QCOMPARE(budget.reservedBytes(), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestPreparationQueue)
#include "tst_preparationqueue.moc"
