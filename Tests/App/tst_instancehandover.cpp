#include "Platform/SingleInstance.h"
#include "Support/AppEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

namespace {
// Keeps both cores of the machine busy while it lives.
class BusyLoops
{
public:
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto loop = std::make_unique<QProcess>();
            loop->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            if (loop->waitForStarted(5000))
                m_loops.push_back(std::move(loop));
        }
    }
    ~BusyLoops()
    {
        for (auto &loop : m_loops) {
            loop->kill();
            loop->waitForFinished(5000);
        }
    }
    [[nodiscard]] size_t running() const { return m_loops.size(); }

private:
    std::vector<std::unique_ptr<QProcess>> m_loops;
};

// A second launch runs in a process of its own; here a thread stands in for
// it, while this thread's event loop lets the running instance answer.
std::optional<bool> sendFromAnotherThread(const QString &name, const QString &message)
{
    std::atomic<bool> done{false};
    std::optional<bool> result;
    QThread *sender = QThread::create([&] {
        result = SingleInstance::sendToRunning(name, message);
        done = true;
    });
    sender->start();
    (void)QTest::qWaitFor([&done] { return done.load(); }, 20000);
    sender->wait();
    delete sender;
    return result;
}
} // namespace

// A second launch while the running app is still busy starting: the link is
// handed over all the same, and taken once the app gets to it.
class TestInstanceHandover : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void busyMainThreadStillTakesTheLink()
    {
        const QString name = m_dir.filePath(QStringLiteral("busy.instance"));
        SingleInstance instance(name);
        QStringList heard;
        QVERIFY(instance.listen([&heard](const QString &message) {
            heard << message;
            return message.startsWith(QStringLiteral("vexlo://"));
        }));

        std::atomic<int> outcome{-1};
        QThread *second = QThread::create([&] {
            const auto taken = SingleInstance::sendToRunning(name, QStringLiteral("vexlo://home"));
            outcome = !taken ? 2 : *taken ? 1 : 0;
        });
        second->start();
        // The main thread loads its screens for longer than a second launch
        // used to wait for an answer.
        QThread::sleep(5);
        QCOMPARE(outcome.load(), -1); // still waiting, not given up
        QTRY_COMPARE_WITH_TIMEOUT(outcome.load(), 1, 10000);
        QVERIFY(second->wait(5000));
        delete second;
        QCOMPARE(heard, QStringList{QStringLiteral("vexlo://home")});

        // The handler's answer is what the second launch learns.
        QCOMPARE(sendFromAnotherThread(name, QStringLiteral("other://x")), std::optional<bool>(false));
        QCOMPARE(sendFromAnotherThread(name, QStringLiteral("vexlo://homepage")), std::optional<bool>(true));
        QCOMPARE(heard.size(), 3);
    }

    void nobodyRunningAndARivalInstance()
    {
        const QString name = m_dir.filePath(QStringLiteral("none.instance"));
        QCOMPARE(SingleInstance::sendToRunning(name, QStringLiteral("vexlo://home"), 500), std::nullopt);
        {
            SingleInstance first(name);
            QVERIFY(first.listen([](const QString &) { return true; }));
            SingleInstance rival(name);
            QVERIFY(!rival.listen([](const QString &) { return true; })); // never takes a live socket
        }
        // Gone: the name is free again.
        SingleInstance next(name);
        QVERIFY(next.listen([](const QString &) { return true; }));
        QCOMPARE(sendFromAnotherThread(name, QStringLiteral("vexlo://home")), std::optional<bool>(true));
    }

    // The real app, started on a machine whose two cores are busy, gets a
    // second launch the moment it listens: the link arrives and is taken.
    void realAppUnderLoad()
    {
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QProcessEnvironment env = isolatedAppEnvironment(home);
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillora.launch.debug=true"));

        BusyLoops load(2);
        QCOMPARE(load.running(), size_t(2));
        QProcess first;
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::MergedChannels);
        first.start(QStringLiteral(QUILLORA_APP_BINARY), {QStringLiteral("--quit-after"), QStringLiteral("60000")});
        QVERIFY(first.waitForStarted(10000));
        const QString socket = home + QStringLiteral("/run/quillora.instance");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 30000);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(QUILLORA_APP_BINARY), {QStringLiteral("vexlo://home/under-load")});
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 0);
        QString log;
        QTRY_VERIFY_WITH_TIMEOUT((log += QString::fromUtf8(first.readAll()))
                                     .contains(QStringLiteral("\"vexlo://home/under-load\" (taken)")),
                                 20000);
        first.terminate();
        if (!first.waitForFinished(5000))
            first.kill();
    }
};

QTEST_GUILESS_MAIN(TestInstanceHandover)
#include "tst_instancehandover.moc"
