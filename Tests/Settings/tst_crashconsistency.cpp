#include "Services/CaptionService/FileSecretStore.h"
#include "Services/RemoteConfig/Client/ConfigCache.h"
#include "Services/Settings/UserDefaultService.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// A process writing the stored files is killed at random moments, 200 times:
// each file is afterwards the old content or the new one, never a mix, and
// the app's own readers start from it.
class TestCrashConsistency : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLeavesWholeFiles()
    {
        QTemporaryDir dir;
        const QString prefsPath = dir.filePath(QStringLiteral("preferences.conf"));
        const QString cacheFolder = dir.filePath(QStringLiteral("remote-config"));
        const QString secretsFolder = dir.filePath(QStringLiteral("secrets"));
        const QString tail(4096, QLatin1Char('x'));
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        qInfo("seed %u", seed);

        for (int run = 0; run < 200; ++run) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QStringLiteral(CRASH_WRITER), {prefsPath, cacheFolder, secretsFolder});
            QVERIFY(writer.waitForStarted(10000));
            QVERIFY(writer.waitForReadyRead(20000)); // "ready": every file written at least once
            QThread::usleep(random.bounded(20000));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(10000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            // The settings, read as the app reads them at start.
            UserDefaultService prefs(prefsPath);
            const QString logo = prefs.idLogo.get();
            const QRegularExpressionMatch step = QRegularExpression(QStringLiteral("^step-(\\d+)-(x*)$")).match(logo);
            QVERIFY2(step.hasMatch() && step.captured(2) == tail, qPrintable(logo.left(40)));
            const DailyUsageModel usage = prefs.dailyUsage.get();
            QVERIFY(usage.count >= 1);
            QCOMPARE(usage.time, usage.count);
            QVERIFY(step.captured(1).toLongLong() >= 1);

            const ConfigEntries active = ConfigCache(cacheFolder).loadActive();
            QCOMPARE(active.size(), 2);
            QCOMPARE(active.value(QStringLiteral("tail")), active.value(QStringLiteral("step")) + tail);

            FileSecretStore secrets(secretsFolder);
            std::optional<SecretStore::Answer> key;
            secrets.read(QStringLiteral("service-key"), [&key](const SecretStore::Answer &a) { key = a; });
            QTRY_VERIFY(key.has_value());
            QVERIFY(key->ok);
            QVERIFY2(QRegularExpression(QStringLiteral("^key-\\d+-x{4096}$")).match(key->value).hasMatch(),
                     qPrintable(key->value.left(40)));
            // At most the key and a half-written temporary file the next write replaces.
            QVERIFY(QDir(secretsFolder).entryList(QDir::Files).size() <= 2);
        }
    }
};

QTEST_GUILESS_MAIN(TestCrashConsistency)
#include "tst_crashconsistency.moc"
