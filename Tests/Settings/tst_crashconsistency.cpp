#include "Services/CaptionService/FileSecretStore.h"
#include "Services/History/HistoryStore.h"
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

// A process writing the stored files (settings, configuration cache, key file,
// caption history) is killed at random moments, 200 times:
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
        const QString historyPath = dir.filePath(QStringLiteral("history/history.sqlite"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("history"))));
        const QString tail(4096, QLatin1Char('x'));
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        qInfo("seed %u", seed);

        for (int run = 0; run < 200; ++run) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QStringLiteral(CRASH_WRITER), {prefsPath, cacheFolder, secretsFolder, historyPath});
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

            // The history opens as it is (nothing moved aside as damaged) and
            // holds whole generations: ids run without a gap up to the newest,
            // which has its three captions and either no edit yet or the whole one.
            HistoryStore history(historyPath);
            QVERIFY(history.open());
            QCOMPARE(QDir(dir.filePath(QStringLiteral("history"))).entryList({QStringLiteral("*broken*")}, QDir::Files).size(), 0);
            const QList<HistorySummary> newest = history.pageBefore(QString(), 1, 0);
            QCOMPARE(newest.size(), 1);
            const qint64 last = newest.first().id;
            QCOMPARE(qint64(history.count()), std::min<qint64>(last, HistoryStore::MaxGenerations));
            // Each run counts its steps from 1 again, so an entry names its own step.
            const auto wholeEntry = [&tail](const HistoryEntry &e, bool editDone) {
                const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^step-(\\d+)$")).match(e.context);
                if (!m.hasMatch() || e.captions.size() != 3 || e.photos.size() != 1
                    || e.photos.first().thumbnailJpeg.size() != 2048)
                    return false;
                const QString step = m.captured(1);
                for (int c = 0; c < 3; ++c)
                    if (e.captions[c].text != QStringLiteral("step-%1-%2-").arg(step).arg(c) + tail)
                        return false;
                const HistoryCaption &edited = e.captions[1];
                if (edited.isEdited())
                    return edited.edited == QStringLiteral("edit-%1-").arg(step) + tail;
                return !editDone;
            };
            const std::optional<HistoryEntry> entry = history.entry(last);
            QVERIFY(entry.has_value());
            QVERIFY2(wholeEntry(*entry, false), qPrintable(entry->context));
            if (last > 1) {
                const std::optional<HistoryEntry> previous = history.entry(last - 1);
                QVERIFY(previous.has_value());
                // Finished with its edit, unless the run that wrote it was killed before the edit.
                const bool sameRun = previous->context.mid(5).toLongLong() + 1 == entry->context.mid(5).toLongLong();
                QVERIFY2(wholeEntry(*previous, sameRun), qPrintable(previous->context));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCrashConsistency)
#include "tst_crashconsistency.moc"
