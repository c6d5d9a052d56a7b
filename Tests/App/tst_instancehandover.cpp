#include "Platform/SingleInstance.h"
#include "Support/AppEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <latch>
#include <sys/stat.h>
#include <unistd.h>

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

    // Without a runtime folder the socket goes in a folder of our own in the
    // temporary folder, closed to everyone else; a folder of that name that
    // others could write to, or a link, is never used.
    void theSocketFolderIsOursAlone()
    {
        QCOMPARE(SingleInstance::serverNameIn(QStringLiteral("/run/user/1000"), QDir::tempPath()),
                 QStringLiteral("/run/user/1000/quillora.instance"));

        const QString temp = m_dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));
        const QString own = QDir(temp).filePath(QStringLiteral("quillora-%1").arg(::getuid()));
        const QString name = SingleInstance::serverNameIn({}, temp);
        QCOMPARE(name, own + QStringLiteral("/quillora.instance"));
        struct stat info{};
        QCOMPARE(::lstat(QFile::encodeName(own).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        QCOMPARE(SingleInstance::serverNameIn({}, temp), name); // the next launch finds the same one

        // Someone else's folder of that name (or one anyone may write to).
        QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0777), 0);
        QCOMPARE(SingleInstance::serverNameIn({}, temp), QString());
        QVERIFY(QDir(own).removeRecursively());
        const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(QFile::link(elsewhere, own));
        QCOMPARE(SingleInstance::serverNameIn({}, temp), QString());
        if (::getuid() == 0) { // only root can hand a folder to another user
            QVERIFY(QFile::remove(own));
            QVERIFY(QDir().mkdir(own));
            QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0700), 0);
            QCOMPARE(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
            QCOMPARE(SingleInstance::serverNameIn({}, temp), QString());
        }

        // No name: nobody to hand over to, and nothing is listened on.
        QCOMPARE(SingleInstance::sendToRunning(QString(), QStringLiteral("vexlo://home"), 500), std::nullopt);
        SingleInstance none{QString()};
        QVERIFY(!none.listen([](const QString &) { return true; }));
    }

    // Launches at the same moment, each finding nobody running: exactly one
    // becomes the instance, the others find it (never remove its socket).
    void simultaneousListenersEndWithOne()
    {
        constexpr int Launches = 8;
        const QString name = m_dir.filePath(QStringLiteral("race.instance"));
        for (int round = 0; round < 5; ++round) {
            std::latch start(Launches);
            std::atomic<int> listening{0};
            std::atomic<int> done{0};
            std::atomic<bool> end{false};
            std::vector<QThread *> launches;
            for (int i = 0; i < Launches; ++i) {
                launches.push_back(QThread::create([&] {
                    SingleInstance instance(name);
                    start.arrive_and_wait();
                    if (instance.listen([](const QString &) { return true; }))
                        ++listening;
                    ++done;
                    while (!end) // the instance stays while the others try
                        QThread::msleep(5);
                }));
                launches.back()->start();
            }
            QTRY_COMPARE_WITH_TIMEOUT(done.load(), Launches, 30000);
            QCOMPARE(listening.load(), 1);
            end = true;
            for (QThread *launch : launches) {
                QVERIFY(launch->wait(10000));
                delete launch;
            }
        }
    }

    // The real app launched three times at once: one app runs, the other
    // launches hand over to it and end.
    void simultaneousLaunchesEndWithOneApp()
    {
        const QString home = m_dir.filePath(QStringLiteral("home-race"));
        const QProcessEnvironment env = isolatedAppEnvironment(home);
        std::vector<std::unique_ptr<QProcess>> launches;
        for (int i = 0; i < 3; ++i) {
            auto launch = std::make_unique<QProcess>();
            launch->setProcessEnvironment(env);
            launch->start(QStringLiteral(QUILLORA_APP_BINARY), {QStringLiteral("--quit-after"), QStringLiteral("60000")});
            launches.push_back(std::move(launch));
        }
        for (auto &launch : launches)
            QVERIFY(launch->waitForStarted(10000));
        const auto running = [&launches] {
            return std::count_if(launches.begin(), launches.end(),
                                 [](const auto &launch) { return launch->state() != QProcess::NotRunning; });
        };
        QTRY_COMPARE_WITH_TIMEOUT(running(), 1, 60000);
        for (auto &launch : launches) {
            if (launch->state() == QProcess::NotRunning)
                QCOMPARE(launch->exitCode(), 0); // handed over, taken
        }
        QThread::msleep(1000);
        QCOMPARE(running(), 1);
        // The one left is the instance a later launch reaches.
        QCOMPARE(sendFromAnotherThread(home + QStringLiteral("/run/quillora.instance"), QString()),
                 std::optional<bool>(true));
        for (auto &launch : launches) {
            launch->terminate();
            if (!launch->waitForFinished(5000))
                launch->kill();
        }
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
