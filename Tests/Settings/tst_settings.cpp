#include "Services/Settings/UserDefaultService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Every check goes through a fresh store on a file of its own, and reads the
// raw stored text back through a separate QSettings to see exactly what landed.
class TestSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_counter = 0;
    QString m_path;

    QString rawText(const QString &key) const
    {
        QSettings raw(m_path, QSettings::NativeFormat);
        return raw.value(key).toString();
    }
    QByteArray fileBytes() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeRaw(const QString &key, const QString &text) const
    {
        QSettings raw(m_path, QSettings::NativeFormat);
        raw.setValue(key, text);
        raw.sync();
    }

private Q_SLOTS:
    void init() { m_path = m_dir.filePath(QStringLiteral("prefs%1.conf").arg(++m_counter)); }

    // A writer killed while taking the settings lock leaves an empty lock file,
    // which Qt would wait on for 30 s at the next write; one naming a running
    // process is left alone.
    void emptyLockFromAKilledWriterIsCleared()
    {
        const QString lock = m_path + QStringLiteral(".lock");
        {
            QFile empty(lock);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        {
            UserDefaultService store(m_path);
            QVERIFY(!QFileInfo::exists(lock));
            store.idLogo.set(QStringLiteral("AppIcon_2"));
        }
        QFile live(lock);
        QVERIFY(live.open(QIODevice::WriteOnly));
        live.write(QByteArray::number(QCoreApplication::applicationPid()) + "\nquillora\nhost\n");
        live.close();
        UserDefaultService again(m_path);
        QVERIFY(QFileInfo::exists(lock));
        QCOMPARE(again.idLogo.get(), QStringLiteral("AppIcon_2"));
        QFile::remove(lock);
    }

    void freshStoreReadsEveryDefault()
    {
        UserDefaultService store(m_path);
        QCOMPARE(store.isFirstLaunch.get(), true);
        QCOMPARE(store.isFirstHome.get(), true);
        QCOMPARE(store.isFirstOpen.get(), true);
        QCOMPARE(store.isEnterBackground.get(), false);
        QCOMPARE(store.idLogo.get(), QString());
        const CaptionOptionModel option = store.captionOption.get();
        QCOMPARE(option.isEmoji, false);
        QCOMPARE(option.isHashtags, false);
        QCOMPARE(option.lengthId, QStringLiteral("length_auto"));
        QCOMPARE(option.toneId, QStringLiteral("tone_auto"));
        QCOMPARE(option.targetAudienceId, QStringLiteral("audience_auto"));
        QCOMPARE(option.countryId, QStringLiteral("us"));
        QCOMPARE(option.didSetSwitchValue, false);
        QCOMPARE(store.ratingConfig.get(), (RatingModel{false, false, 0}));
        QCOMPARE(store.dailyUsage.get(), (DailyUsageModel{0, 0}));
        QVERIFY(!QFile::exists(m_path)); // reading writes nothing
    }

    void storedTextIsExactJson()
    {
        UserDefaultService store(m_path);
        store.isFirstOpen.set(false);
        store.idLogo.set(QString());
        store.dailyUsage.set(DailyUsageModel{1700000000, 2});
        store.ratingConfig.set(RatingModel{true, false, 4});
        CaptionOptionModel option;
        option.countryId = QStringLiteral("fr \"quoted\" / slash");
        store.captionOption.set(option);

        QCOMPARE(rawText(QStringLiteral("isFirstOpen")), QStringLiteral("false"));
        QCOMPARE(rawText(QStringLiteral("idLogo")), QStringLiteral("\"\""));
        QCOMPARE(rawText(QStringLiteral("dailyUsage")), QStringLiteral("{\"count\":2,\"time\":1700000000}"));
        QCOMPARE(rawText(QStringLiteral("ratingConfig")),
                 QStringLiteral("{\"didSet\":true,\"didShow\":false,\"remainingCount\":4}"));
        QCOMPARE(rawText(QStringLiteral("captionOption")),
                 QStringLiteral("{\"countryId\":\"fr \\\"quoted\\\" / slash\",\"didSetSwitchValue\":false,"
                                "\"isAltText\":true,\"isEmoji\":false,\"isHashtags\":false,\"lengthId\":\"length_auto\","
                                "\"targetAudienceId\":\"audience_auto\",\"toneId\":\"tone_auto\"}"));

        UserDefaultService second(m_path); // another instance reads what the first wrote
        QCOMPARE(second.isFirstOpen.get(), false);
        QCOMPARE(second.captionOption.get(), option);
        QCOMPARE(second.dailyUsage.get(), (DailyUsageModel{1700000000, 2}));
    }

    void aRecordFromBeforeAltTextKeepsItsChoicesWithAltTextOn()
    {
        writeRaw(QStringLiteral("captionOption"),
                 R"({"isEmoji":true,"isHashtags":false,"lengthId":"length_short","toneId":"tone_funny","targetAudienceId":"audience_family","countryId":"fr","didSetSwitchValue":true})");
        UserDefaultService store(m_path);
        const CaptionOptionModel option = store.captionOption.get();
        QCOMPARE(option.lengthId, QStringLiteral("length_short"));
        QCOMPARE(option.toneId, QStringLiteral("tone_funny"));
        QVERIFY(option.isEmoji);
        QVERIFY(option.isAltText);
        store.captionOption.change([](CaptionOptionModel &m) { m.isAltText = false; });
        QVERIFY(!UserDefaultService(m_path).captionOption.get().isAltText);
    }

    void undecodableTextReadsDefaultAndStaysUntouched_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("captionOption without didSetSwitchValue")
            << "captionOption"
            << R"({"isEmoji":true,"isHashtags":true,"lengthId":"x","toneId":"y","targetAudienceId":"z","countryId":"fr"})";
        QTest::newRow("captionOption with a string for a bool")
            << "captionOption"
            << R"({"isEmoji":"true","isHashtags":true,"lengthId":"x","toneId":"y","targetAudienceId":"z","countryId":"fr","didSetSwitchValue":true})";
        QTest::newRow("captionOption with a number for isAltText")
            << "captionOption"
            << R"({"isEmoji":true,"isHashtags":true,"lengthId":"x","toneId":"y","targetAudienceId":"z","countryId":"fr","didSetSwitchValue":true,"isAltText":1})";
        QTest::newRow("dailyUsage empty text") << "dailyUsage" << "";
        QTest::newRow("dailyUsage not JSON") << "dailyUsage" << "count=3";
        QTest::newRow("dailyUsage fractional count") << "dailyUsage" << R"({"time":5,"count":1.5})";
        QTest::newRow("dailyUsage null member") << "dailyUsage" << R"({"time":null,"count":1})";
        QTest::newRow("ratingConfig array") << "ratingConfig" << "[true,false,1]";
        QTest::newRow("isFirstOpen as text") << "isFirstOpen" << "\"false\"";
        QTest::newRow("isFirstOpen trailing garbage") << "isFirstOpen" << "false x";
        QTest::newRow("idLogo bare word") << "idLogo" << "AppIcon_2";
    }

    void undecodableTextReadsDefaultAndStaysUntouched()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        writeRaw(key, text);
        UserDefaultService store(m_path);
        QCOMPARE(store.captionOption.get(), CaptionOptionModel{});
        QCOMPARE(store.dailyUsage.get(), DailyUsageModel{});
        QCOMPARE(store.ratingConfig.get(), RatingModel{});
        QCOMPARE(store.isFirstOpen.get(), true);
        QCOMPARE(store.idLogo.get(), QString());
        QCOMPARE(rawText(key), text);
    }

    void extraMembersAndAnyOrderAreAccepted()
    {
        writeRaw(QStringLiteral("dailyUsage"), QStringLiteral(R"({"extra":[1,2],"count":3,"time":9007199254740993})"));
        UserDefaultService store(m_path);
        // 2^53 + 1 must survive exactly: integers are 64-bit.
        QCOMPARE(store.dailyUsage.get(), (DailyUsageModel{9007199254740993LL, 3}));
    }

    void changeInPlaceKeepsTheOtherMembers()
    {
        UserDefaultService store(m_path);
        store.ratingConfig.set(RatingModel{true, true, 7});
        store.ratingConfig.change([](RatingModel &m) { m.remainingCount = 6; });
        QCOMPARE(store.ratingConfig.get(), (RatingModel{true, true, 6}));

        // A record that does not decode is replaced by default + the change.
        writeRaw(QStringLiteral("dailyUsage"), QStringLiteral("garbage"));
        store.dailyUsage.change([](DailyUsageModel &m) { m.count += 1; });
        QCOMPARE(store.dailyUsage.get(), (DailyUsageModel{0, 1}));
    }

    void firstRunSwitchOnRunsOnceAndKeepsTheUsersChoice()
    {
        {
            UserDefaultService store(m_path);
            store.applyFirstRunSwitchOn();
            const CaptionOptionModel option = store.captionOption.get();
            QVERIFY(option.didSetSwitchValue);
            QVERIFY(option.isEmoji);
            QVERIFY(option.isHashtags);
            store.captionOption.change([](CaptionOptionModel &m) { m.isEmoji = false; }); // the user turns emojis off
        }
        UserDefaultService nextLaunch(m_path);
        nextLaunch.applyFirstRunSwitchOn();
        QCOMPARE(nextLaunch.captionOption.get().isEmoji, false);
        QCOMPARE(nextLaunch.captionOption.get().isHashtags, true);
    }

    // Writes in a batch are read back at once and reach the file together when
    // the last batch closes; the first-run switch-on is one such batch.
    void batchedWritesReachTheFileWhenTheBatchCloses()
    {
        UserDefaultService store(m_path);
        store.idLogo.set(QStringLiteral("AppIcon_1"));
        QVERIFY(fileBytes().contains("AppIcon_1"));
        {
            PreferenceStore batchStore(m_path);
            const PreferenceStore::Batch outer(batchStore);
            {
                const PreferenceStore::Batch inner(batchStore);
                batchStore.setText(QLatin1String("idLogo"), QStringLiteral("\"AppIcon_2\""));
                batchStore.setText(QLatin1String("isFirstHome"), QStringLiteral("false"));
                QCOMPARE(batchStore.text(QLatin1String("idLogo")), QStringLiteral("\"AppIcon_2\""));
            }
            // QSettings asks itself to write the file from the event loop: an
            // open batch keeps it from doing so.
            QCoreApplication::sendPostedEvents();
            // The outer batch is still open. (QSettings in this process would see
            // the writes from its shared cache: the file is read directly.)
            const QByteArray onDisk = fileBytes();
            QVERIFY2(onDisk.contains("AppIcon_1") && !onDisk.contains("isFirstHome"), onDisk.constData());
        }
        QVERIFY(fileBytes().contains("AppIcon_2"));
        QCOMPARE(rawText(QStringLiteral("idLogo")), QStringLiteral("\"AppIcon_2\""));
        QCOMPARE(rawText(QStringLiteral("isFirstHome")), QStringLiteral("false"));

        store.applyFirstRunSwitchOn(); // the store stays open: nothing flushes on closing it
        // A copy of the file, which no QSettings in this process has cached.
        const QString copy = m_path + QStringLiteral(".copy");
        QVERIFY(QFile::copy(m_path, copy));
        UserDefaultService reread(copy);
        const CaptionOptionModel option = reread.captionOption.get();
        QVERIFY(option.didSetSwitchValue);
        QVERIFY(option.isEmoji);
        QVERIFY(option.isHashtags);
    }

    void corruptFileReadsDefaultsAndIsReplacedByTheNextWrite()
    {
        {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray junk("\x00\xff\xfe[[[==\n]]]\ncaptionOption=@Variant(\x01\x02)\nisFirstOpen\n\x89PNG\r\n", 50);
            junk += QByteArray(4096, '\xa7');
            file.write(junk);
        }
        UserDefaultService store(m_path);
        QCOMPARE(store.isFirstOpen.get(), true);
        QCOMPARE(store.captionOption.get(), CaptionOptionModel{});
        store.isFirstOpen.set(false);
        QCOMPARE(store.isFirstOpen.get(), false);
        UserDefaultService reread(m_path);
        QCOMPARE(reread.isFirstOpen.get(), false);
    }

    // Writers in processes of their own counting in one file at the same
    // moment (the app and `quillora caption`, or several command lines): each
    // change in place reads what the others wrote, so no count is lost. Other
    // entries written meanwhile stay too.
    void writersInSeveralProcessesLoseNoCount()
    {
        constexpr int Writers = 4;
        constexpr int Times = 50;
        UserDefaultService store(m_path);
        store.dailyUsage.set(DailyUsageModel{1700000000, 5});
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int i = 0; i < Writers; ++i) {
            auto writer = std::make_unique<QProcess>();
            writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer->start(QStringLiteral(COUNT_WRITER), {m_path, QString::number(Times)});
            QVERIFY(writer->waitForStarted(5000));
            writers.push_back(std::move(writer));
        }
        for (int i = 0; i < Times; ++i) {
            store.dailyUsage.change([](DailyUsageModel &m) { ++m.count; });
            store.idLogo.set(QStringLiteral("AppIcon_%1").arg(i));
        }
        for (auto &writer : writers) {
            QVERIFY(writer->waitForFinished(30000));
            QCOMPARE(writer->exitCode(), 0);
        }
        const DailyUsageModel counted = UserDefaultService(m_path).dailyUsage.get();
        QCOMPARE(counted.count, qint64(5 + (Writers + 1) * Times));
        QCOMPARE(counted.time, qint64(1700000000));
        QCOMPARE(store.dailyUsage.get().count, counted.count); // this process reads the others' counts too
        QCOMPARE(rawText(QStringLiteral("idLogo")), QStringLiteral("\"AppIcon_%1\"").arg(Times - 1));
    }

    void unreadableLocationNeverCrashes()
    {
        // The settings "file" is a folder: nothing can be read or written.
        QVERIFY(QDir().mkpath(m_path));
        UserDefaultService store(m_path);
        QCOMPARE(store.isFirstLaunch.get(), true);
        store.isFirstLaunch.set(false);
        store.dailyUsage.change([](DailyUsageModel &m) { m.count = 4; });
        QVERIFY(QFileInfo(m_path).isDir()); // left as it was
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
