// The keys never reach a file or the output: the user's own service key (kept
// in a real keyring) and the configuration's key, through full generations in
// the app's services, the `caption` command and a start of the app itself.

#include "Services/AppServices.h"
#include "Bases/Reactive/Scheduler.h"
#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/Generation/CaptionGenerator.h"
#include "Services/Image/PhotoPreparation.h"
#include "Services/NetworkTime/NetworkTimeClient.h"
#include "Services/RemoteConfig/RemoteConfigClient.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/AppEnvironment.h"
#include "Support/LocalChatServer.h"
#include "Support/SntpResponder.h"
#include "Support/TestApp.h"
#include "Services/Generation/HomeViewModel.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QByteArray UserKey = "sk-own-secrecy-7d41aa0c";
// Must equal the api_key of the test configuration; initTestCase compares the two.
const QByteArray ConfigKey = "sk-test-0123456789"; // Tests/data/config/complete.json

// Holds this process's log only, from installing the handler to removing it; the output of child
// processes comes back from runApp. It is global because a Qt message handler is a plain function
// with no object to write to.
QByteArray capturedLog;
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLog += message.toUtf8() + '\n';
}
} // namespace

// One long test over a shared set-up: a keyring daemon, two chat servers and a time server, all
// local. The stages build on each other, since the key saved by the in-process services is the one
// the command line later reads, and the closing scan covers what all of them wrote.
class TestKeySecrecy : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    // A subdirectory of m_root, not m_root itself: config.json holds the configuration's key and
    // lies beside it, outside the tree that is scanned at the end.
    QString m_home;
    QProcess m_daemon;
    // Two separate servers show which service a generation reached: the request counts and headers
    // checked below are those of this one.
    LocalChatServer m_own;        // the user's service
    LocalChatServer m_configured; // the configuration's service
    SntpResponder m_time;
    QString m_photo;

    // Runs the app binary to its end and returns all it printed. A crash sets *exitCode to -1; an
    // app that cannot be started gives empty output and leaves *exitCode as it was.
    QByteArray runApp(const QStringList &arguments, int *exitCode)
    {
        // Queued before the process starts, so its time requests find replies waiting. Each
        // carries the time of queueing, which is why every run queues fresh ones.
        for (int i = 0; i < 4; ++i)
            m_time.queue(ScriptedReply{QDateTime::currentDateTimeUtc()});
        QProcess app;
        // Qt writes its log to stderr by default, so both channels are joined to have the log
        // searched along with the normal output.
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(QUILLORA_APP_BINARY), arguments);
        if (!app.waitForStarted(10000))
            return {};
        // This thread's loop turns meanwhile: the time server answers from it.
        (void)QTest::qWaitFor([&app] { return app.state() == QProcess::NotRunning; }, 60000);
        *exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
        return app.readAll();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
        QVERIFY(m_root.isValid());
        // Qt's standard paths contain the application name, and the scan at the end recognises the
        // configuration cache by "/Quillora/" in its path.
        QCoreApplication::setApplicationName(QStringLiteral("Quillora"));
        m_home = m_root.filePath(QStringLiteral("home"));
        const QString run = m_home + QStringLiteral("/run");
        QVERIFY(QDir().mkpath(run));
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // This process and every child write under the one home.
        qputenv("HOME", m_home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (m_home + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CACHE_HOME", (m_home + QStringLiteral("/cache")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", run.toUtf8());

        // The servers start first because their url() and port() go into the configuration and the
        // environment below.
        QVERIFY(m_own.start());
        QVERIFY(m_configured.start());
        QVERIFY(m_time.listen());
        m_own.setDefaultReply(ChatReply::captions({"Mine"}));
        m_configured.setDefaultReply(ChatReply::captions({"Theirs"}));

        FakeRemoteConfigClient::Entries entries = TestApp::completeConfig();
        // Guards the searches below: if the test data got another key, they would look for a
        // string that nobody uses and pass without proving anything.
        QCOMPARE(entries.value(QStringLiteral("api_key")).toUtf8(), ConfigKey);
        // Only the endpoint is replaced, so the rest of the complete configuration stays as it is
        // while its service becomes the local server.
        entries.insert(QStringLiteral("api_endpoint"), m_configured.url().toString());
        const QString config = m_root.filePath(QStringLiteral("config.json"));
        QVERIFY(writeConfigDocument(entries, config));
        qputenv("QUILLORA_CONFIG_URL", QUrl::fromLocalFile(config).toEncoded());
        qputenv("QUILLORA_CONFIG_STREAM_URL", "");
        qputenv("QUILLORA_NTP_HOST", "127.0.0.1");
        qputenv("QUILLORA_NTP_PORT", QByteArray::number(m_time.port()));

        m_photo = m_root.filePath(QStringLiteral("photo.jpg"));
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 200));
        QVERIFY(picture.save(m_photo, "JPEG"));

        // Comes after the environment is set, so that the daemon inherits it and keeps its files
        // under m_home, where the scan expects a "/keyrings/" path.
        QVERIFY2(startKeyringDaemon(m_daemon), "gnome-keyring-daemon did not start (scripts/deps.sh installs it)");
    }

    void cleanupTestCase()
    {
        // Needed here as well as in the test: a failed check returns from the test early and would
        // leave the capturing handler installed.
        qInstallMessageHandler(nullptr);
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5000))
                m_daemon.kill();
        }
    }

    void theKeysReachNoFileAndNoOutput()
    {
        qInstallMessageHandler(capture);
        // Lives outside the block below, so it outlasts the services that hold a pointer to it.
        MainScheduler scheduler;
        {
            // The app's services as the app builds them: the real keyring, the
            // real configuration client with its cache, real network time.
            AppServices::Dependencies deps;
            deps.scheduler = &scheduler;
            deps.makeConfigClient = &AppServices::makeRealConfigClient;
            deps.makeTimeClient = &AppServices::makeRealTimeClient;
            AppServices services(std::move(deps));
            QTRY_VERIFY_WITH_TIMEOUT(services.remoteConfig().didGetConfigPublisher().value(), 10000);

            // The user's own service, its key typed in (the keyring takes a
            // moment to take its name on the bus after the daemon starts).
            CaptionServiceSettings &own = services.captionService();
            own.load();
            QTRY_VERIFY_WITH_TIMEOUT(own.isKeyLoaded(), 20000);
            QVERIFY(own.setEndpoint(m_own.url().toString()));
            QElapsedTimer clock;
            clock.start();
            // An answer alone does not end the loop, since a key can also be saved to the file
            // while the keyring is not yet on the bus. Only keyPlace() decides; otherwise the key
            // is set again after 200 ms, for up to about 20 seconds.
            while (own.keyPlace() != CaptionServiceSettings::KeyPlace::Keyring && clock.elapsed() < 20000) {
                std::optional<bool> answer;
                own.setKey(QString::fromUtf8(UserKey), [&answer](bool ok, const QString &) { answer = ok; });
                (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000);
                if (own.keyPlace() != CaptionServiceSettings::KeyPlace::Keyring)
                    QTest::qWait(200);
            }
            // Repeated after the loop, which also ends when its time runs out.
            QCOMPARE(own.keyPlace(), CaptionServiceSettings::KeyPlace::Keyring);
            QCOMPARE(own.key().toUtf8(), UserKey);

            // A full generation as the home screen runs it.
            for (int i = 0; i < 4; ++i)
                m_time.queue(ScriptedReply{QDateTime::currentDateTimeUtc()});
            // Stays empty until the callback runs, which keeps "no answer yet" apart from an
            // answer of false.
            std::optional<bool> haveTime;
            services.captionGenerator().requestTimeAndRefresh([&haveTime](bool ok) { haveTime = ok; });
            QTRY_VERIFY_WITH_TIMEOUT(haveTime.has_value(), 10000);
            QVERIFY(*haveTime);
            QVERIFY(services.captionGenerator().checkUsageLeft());
            const LimitConfigModel limits = services.remoteConfig().limitConfigPublisher().value();
            const std::optional<PhotoModel> photo =
                PhotoPreparation::prepare(m_photo, double(limits.maxWidth), double(limits.maxHeight));
            QVERIFY(photo);
            std::optional<Result<ResponseData>> result;
            services.homeViewModel().generateCaptions(QStringLiteral("secrecy"), {*photo},
                                                      [&result](const Result<ResponseData> &r) { result = r; });
            QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
            QVERIFY(result->ok());
            QCOMPARE(m_own.requestCount(), 1);
            // Proves that the key really was in use; without this, its absence from the log would
            // say little.
            QCOMPARE(m_own.requests().first().header("Authorization"), "Bearer " + UserKey);
        }
        // Removed only after the block has destroyed the services, so messages from their shutdown
        // are captured too.
        qInstallMessageHandler(nullptr);

        // The command line: the key from the keyring, everything printed.
        int exitCode = -1;
        const QByteArray command =
            runApp({QStringLiteral("caption"), QStringLiteral("--verbose"), QStringLiteral("--format"),
                    QStringLiteral("json"), m_photo},
                   &exitCode);
        QVERIFY2(exitCode == 0, command.constData());
        // The count goes from 1 to 2, so the command made exactly one request, found at index 1.
        // No argument carried the key, so the child had to fetch it from where the services had
        // stored it.
        QCOMPARE(m_own.requestCount(), 2);
        QCOMPARE(m_own.requests().at(1).header("Authorization"), "Bearer " + UserKey);

        // And the app itself starting, with its start-up lines.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The app has to quit by itself, because runApp only waits for the end and never asks for
        // it.
        const QByteArray app = runApp({QStringLiteral("--quit-after"), QStringLiteral("4000")}, &exitCode);
        QVERIFY2(exitCode == 0, app.constData());
        QVERIFY(app.contains("RC LOAD DONE")); // its diagnostics were printed and are looked at

        // Nothing printed holds either key.
        for (const QByteArray &output : {capturedLog, command, app}) {
            QVERIFY2(!output.contains(UserKey), output.constData());
            QVERIFY2(!output.contains(ConfigKey), output.constData());
        }

        // No file anywhere under the home holds the user's key; the
        // configuration's key only in the configuration cache.
        int files = 0;
        // Searches that find nothing would also pass on an empty or wrong directory. These flags
        // and the file count show that the scan met the keyring and the saved settings.
        bool sawKeyring = false, sawSettings = false;
        QDirIterator it(m_home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // QDir::System also lists sockets and pipes, which have no content to search; they and
            // unreadable files are skipped and not counted.
            if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
                continue;
            ++files;
            const QByteArray bytes = file.readAll();
            sawKeyring |= path.contains(QStringLiteral("/keyrings/"));
            // The name alone is not enough: the file must contain the endpoint set in this run,
            // which shows that these settings were really written here.
            sawSettings |= path.endsWith(QStringLiteral("preferences.conf"))
                           && bytes.contains(m_own.url().toString().toUtf8());
            QVERIFY2(!bytes.contains(UserKey), qPrintable(path));
            // The exemption covers the configuration's key alone; the user's key was already
            // checked above for cache files too.
            if (!path.contains(QStringLiteral("/Quillora/remote-config/")))
                QVERIFY2(!bytes.contains(ConfigKey), qPrintable(path));
        }
        QVERIFY2(sawKeyring, "the keyring kept nothing on disk: the key was not where this test looks");
        QVERIFY(sawSettings);
        QVERIFY(files >= 4);
    }
};

QTEST_MAIN(TestKeySecrecy)
#include "tst_keysecrecy.moc"
