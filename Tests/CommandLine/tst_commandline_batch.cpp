// `quillora caption --each` at catalogue scale, run as the built executable
// against a loopback chat service and a loopback time server: requests side
// by side, folders, results files picked up again, shards, the allowance, the
// status line on a terminal.

#include "Services/Settings/UserDefaultService.h"
#include "Support/AppEnvironment.h"
#include "Support/CommandProcess.h"
#include "Support/LocalChatServer.h"
#include "Support/SntpResponder.h"
#include "Support/TestApp.h"
#include "Support/TestData.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {
// Splitting on newlines leaves an empty piece after the last one, which is skipped. A line that
// does not parse still adds an empty object, so the size of the list counts non-empty lines, not
// valid ones.
QList<QJsonObject> jsonLines(const QByteArray &bytes)
{
    QList<QJsonObject> objects;
    for (const QByteArray &line : bytes.split('\n')) {
        if (!line.isEmpty())
            objects.append(QJsonDocument::fromJson(line).object());
    }
    return objects;
}


QString photoOf(const QJsonObject &result)
{
    return result[QStringLiteral("photos")].toArray().first().toString();
}

// Each photo's results in a results file (or several, joined as `cat` joins them).
QHash<QString, int> successesPerPhoto(const QByteArray &results)
{
    // Only lines with a "captions" key count. Error lines and the single "caption" lines of a
    // streamed reply are passed over, and a photo without a success has no entry at all. So size()
    // is the number of photos captioned, and a value of 2 would mean one was done twice.
    QHash<QString, int> count;
    for (const QJsonObject &line : jsonLines(results)) {
        if (line.contains(QStringLiteral("captions")))
            ++count[photoOf(line)];
    }
    return count;
}
} // namespace

// The two servers and the twelve photos are made once and shared by all the tests. The home
// folder, with its settings, configuration and results files, is new for each test and each data
// row. A test sets up replies and configuration, calls run(), then compares three views of the
// same work: the command's output, the requests the chat service recorded and the usage count left
// in the settings.
class TestCommandLineBatch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    LocalChatServer m_chat;
    // Nothing here resets this server between tests, so its list of requests keeps growing. A test
    // that cares must compare with the length it had before its own run.
    SntpResponder m_time;
    QString m_home;
    QString m_shop; // a folder of twelve product photos
    // Full paths, in the order of their numbers. Tests take slices of the list and compare the
    // output's order with it.
    QStringList m_products;

    // The file the command itself uses in this home. Tests open it before or after a run, to read
    // the count or to prepare a state.
    [[nodiscard]] QString settingsPath() const { return m_home + QStringLiteral("/config/Quillora/preferences.conf"); }
    [[nodiscard]] QString inHome(const QString &name) const { return m_home + QLatin1Char('/') + name; }

    // The test configuration, its service on our loopback port.
    bool writeConfig(int dailyLimit, const FakeRemoteConfigClient::Entries &more = {})
    {
        // The order of the inserts matters: the test's own entries replace the defaults, and the
        // endpoint and the daily limit go in last, so nothing in `more` can point the command away
        // from the local service or change the limit.
        FakeRemoteConfigClient::Entries entries = TestApp::completeConfig();
        entries.insert(more);
        entries.insert(QStringLiteral("api_endpoint"), m_chat.url().toString());
        entries.insert(QStringLiteral("usage_configs"), QStringLiteral("{\"daily_limit\": %1}").arg(dailyLimit));
        // environment() points the command at this same path. A second call in a test replaces
        // what init() wrote, and must come before run().
        return writeConfigDocument(entries, inHome(QStringLiteral("config.json")));
    }

    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment env = isolatedAppEnvironment(m_home);
        env.insert(QStringLiteral("QUILLORA_CONFIG_URL"), QUrl::fromLocalFile(inHome(QStringLiteral("config.json"))).toString());
        env.insert(QStringLiteral("QUILLORA_CONFIG_STREAM_URL"), QString());
        // The port is known only once the server listens, which initTestCase() sees to.
        env.insert(QStringLiteral("QUILLORA_NTP_PORT"), QString::number(m_time.port()));
        return env;
    }

    CommandRun run(const QStringList &arguments, CommandOptions options = {})
    {
        // Each answer carries the time at which it was queued, not the time at which it is asked
        // for, so the command may see a clock that is a little behind.
        for (int i = 0; i < 16; ++i)
            m_time.queue(ScriptedReply{QDateTime::currentDateTimeUtc()});
        // A limit of exactly 30000 ms is doubled, even where a caller set it on purpose. Any other
        // value goes through unchanged.
        if (options.timeoutMs == 30000)
            options.timeoutMs = 60000;
        return runCommand(QStringLiteral(QUILLORA_APP_BINARY), QStringList{QStringLiteral("caption")} + arguments,
                          environment(), options);
    }

    // Opens the settings file anew on each call, so it reads what the finished command left on
    // disk. Call it after run() has returned.
    qint64 storedCount()
    {
        UserDefaultService store(settingsPath());
        return store.dailyUsage.get().count;
    }

private Q_SLOTS:
    // Both servers must be up before the first init(), which writes the chat service's address
    // into the configuration.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_chat.start());
        QVERIFY(m_time.listen());
        m_shop = m_dir.filePath(QStringLiteral("shop"));
        QVERIFY(QDir().mkpath(m_shop));
        for (int i = 0; i < 12; ++i) {
            // Two digits with a leading zero, so that sorting by name gives the same order as the
            // numbers: product-02 comes before product-10.
            m_products.append(m_shop + QStringLiteral("/product-%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
            QVERIFY(writeTestPhoto(m_products.last(), QSize(480, 360), i));
        }
    }

    // Runs before every test function and every data row. The home must exist before
    // writeConfig(), which writes into it.
    void init()
    {
        m_chat.reset();
        m_chat.setDefaultReply(ChatReply::captions({"Fresh from the shop", "Yours today"}));
        m_home = freshTestHome(m_dir.path());
        QVERIFY(!m_home.isEmpty());
        // Far more than any test here sends, so the allowance plays a part only where a test
        // writes a smaller one.
        QVERIFY(writeConfig(1000));
    }

    void fourJobsTwelvePhotosOneBroken()
    {
        QStringList photos = m_products.mid(0, 11);
        const QString broken = inHome(QStringLiteral("broken.jpg"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Begins with the bytes that open a JPEG file and then breaks off, so neither the name nor
        // the first bytes give it away.
        file.write("\xff\xd8\xff\xe0 half a photo");
        file.close();
        // In the middle of the list, so that photos before and after it show that one failure does
        // not end the batch.
        photos.insert(5, broken);
        // Without a delay a reply could be back before the next request is sent, and four would
        // never be seen in flight together.
        m_chat.setDefaultReply(ChatReply::captions({"Fresh from the shop", "Yours today"}).after(700));

        const CommandRun result =
            run(QStringList{QStringLiteral("--each"), QStringLiteral("--jobs"), QStringLiteral("4"),
                            QStringLiteral("--format"), QStringLiteral("jsonl")}
                + photos);
        // One failed photo is enough for exit code 2, even though the other eleven were captioned.
        // The failed photo's own line carries the same code.
        QVERIFY2(result.exitCode == 2, qPrintable(result.describe()));
        const QList<QJsonObject> lines = jsonLines(result.out);
        QCOMPARE(lines.size(), 12);
        QSet<QString> seen;
        int captioned = 0;
        for (const QJsonObject &line : lines) {
            const QString photo = photoOf(line);
            QVERIFY2(!seen.contains(photo), qPrintable(photo));
            seen.insert(photo);
            if (photo == broken) {
                QCOMPARE(line[QStringLiteral("error")].toObject()[QStringLiteral("code")].toInt(), 2);
                continue;
            }
            QCOMPARE(line[QStringLiteral("captions")].toArray().size(), 2);
            // Each line names its photo as it was on disk: size and time.
            QCOMPARE(line[QStringLiteral("size")].toInteger(), QFileInfo(photo).size());
            QCOMPARE(line[QStringLiteral("modified")].toString(),
                     QFileInfo(photo).lastModified().toUTC().toString(Qt::ISODateWithMs));
            ++captioned;
        }
        // With the duplicate check in the loop, this means that each photo given has exactly one
        // line, the broken one included.
        QCOMPARE(seen, QSet<QString>(photos.begin(), photos.end()));
        QCOMPARE(captioned, 11);
        QVERIFY2(result.err.contains(broken.toUtf8() + ": not a complete picture"), qPrintable(result.describe()));
        // Twelve photos but eleven requests: the broken picture is turned down before anything is
        // sent, and so it does not count in the stored usage either.
        QCOMPARE(m_chat.requestCount(), 11);
        // Four in flight at once, never more.
        QCOMPARE(m_chat.mostRequestsAtOnce(), 4);
        QCOMPARE(storedCount(), 11);
    }

    void moreJobsThanAManagerHasConnections()
    {
        // Qt keeps six connections per service in a network manager; ten
        // jobs need a second one.
        m_chat.setDefaultReply(ChatReply::captions({"One"}).after(1500));
        const CommandRun result = run(QStringList{QStringLiteral("--each"), QStringLiteral("--jobs"),
                                                  QStringLiteral("10"), QStringLiteral("--format"),
                                                  QStringLiteral("jsonl"), m_shop});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(jsonLines(result.out).size(), 12);
        // Ten of the twelve photos start together and two wait for a free worker, so the peak is
        // set by --jobs and not by the number of photos.
        QCOMPARE(m_chat.mostRequestsAtOnce(), 10);
    }

    void textAndJsonKeepThePhotosOrder_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("text") << QStringLiteral("text");
        QTest::newRow("json") << QStringLiteral("json");
    }

    // If the requests arrive in the photos' order, photos 0, 1 and 2 are held for 900, 600 and 300
    // ms. The third worker is free first and gets through photos 3, 4 and 5 at once, so the
    // answers come back as 2, 3, 4, 5, 1, 0. The output must still start with photo 0.
    void textAndJsonKeepThePhotosOrder()
    {
        QFETCH(QString, format);
        // The first requests are answered last.
        for (int delay : {900, 600, 300, 0, 0, 0})
            m_chat.enqueue(ChatReply::captions({"One", "Two"}).after(delay));
        const QStringList photos = m_products.mid(0, 6);
        const CommandRun result = run(QStringList{QStringLiteral("--each"), QStringLiteral("--jobs"),
                                                  QStringLiteral("3"), QStringLiteral("--format"), format}
                                      + photos);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QStringList order;
        if (format == QLatin1String("text")) {
            for (const QByteArray &line : result.out.trimmed().split('\n'))
                order.append(QString::fromUtf8(line.left(line.indexOf('\t'))));
            // Each photo has two lines, one for each caption. Keeping the first of each leaves the
            // order in which the photos appear.
            order.removeDuplicates();
        } else {
            // The whole run is a single JSON array, not one document per photo. Parsing it and
            // writing it out again gives the exact bytes Qt would produce, so a missing comma, a
            // different indent or keys in another order would show up.
            QJsonParseError error{};
            const QJsonArray list = QJsonDocument::fromJson(result.out, &error).array();
            QCOMPARE(error.error, QJsonParseError::NoError);
            for (const QJsonValue &value : list)
                order.append(photoOf(value.toObject()));
            // Written as the results came, and still Qt's own indented form.
            QCOMPARE(result.out, QJsonDocument(list).toJson(QJsonDocument::Indented));
        }
        QCOMPARE(order, photos);
    }

    // Streamed replies side by side: every jsonl line names its photo; text
    // keeps the photos' order, caption by caption.
    void streamedRepliesUnderJobs_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("jsonl") << QStringLiteral("jsonl");
        QTest::newRow("text") << QStringLiteral("text");
    }

    void streamedRepliesUnderJobs()
    {
        QFETCH(QString, format);
        m_chat.setDefaultReply(ChatReply::streamedCaptions({"First light", "Second look"}, 6, 20));
        QVERIFY(writeConfig(1000, {{QStringLiteral("stream_replies"), QStringLiteral("true")}}));
        const QStringList photos = m_products.mid(0, 4);
        const CommandRun result = run(QStringList{QStringLiteral("--each"), QStringLiteral("--jobs"),
                                                  QStringLiteral("2"), QStringLiteral("--format"), format}
                                      + photos);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        // Makes sure the request really asked for a stream. Otherwise the rest could pass on
        // ordinary replies and prove nothing about streaming.
        QVERIFY(m_chat.requests().first().json()[QStringLiteral("stream")].toBool());
        if (format == QLatin1String("text")) {
            QByteArray expected;
            for (const QString &photo : photos)
                expected += photo.toUtf8() + "\tFirst light\n" + photo.toUtf8() + "\tSecond look\n";
            QCOMPARE(result.out, expected);
            return;
        }
        // A streamed jsonl run writes two kinds of line: one with "caption" for each caption, and
        // one result line for each photo. Lines of different photos may be mixed, so they are
        // sorted by photo before comparing.
        QHash<QString, QStringList> streamed;
        QHash<QString, int> results;
        for (const QJsonObject &line : jsonLines(result.out)) {
            if (line.contains(QStringLiteral("caption")))
                streamed[photoOf(line)].append(line[QStringLiteral("caption")].toString());
            else
                ++results[photoOf(line)];
        }
        for (const QString &photo : photos) {
            // The list is compared in order: within one photo the captions must come as the
            // service sent them, whatever the other worker writes in between.
            QCOMPARE(streamed.value(photo), QStringList({"First light", "Second look"}));
            QCOMPARE(results.value(photo), 1);
        }
    }

    // One worker told to wait holds every worker back: nothing reaches the
    // service until the wait it asked for is over.
    void aRateLimitUnderFourJobsPausesEveryWorker()
    {
        // The times, roughly: four requests arrive at 0 ms, and at 400 ms one is told to wait
        // while three are answered. Nothing may arrive until about 2400 ms. Then the held photo
        // and the four not yet tried go out, which makes 4 + 5 = 9 requests.
        ChatReply busy = ChatReply::serviceError(429, QStringLiteral("Rate limit reached for requests"));
        busy.extraHeaders.append({QByteArray("Retry-After"), QByteArray("2")});
        // The four first requests are all in before the busy answer leaves.
        m_chat.enqueue(busy.after(400));
        m_chat.setDefaultReply(ChatReply::captions({"Fresh"}).after(400));
        // Twice as many photos as workers, so the three workers that were answered have something
        // to send during the pause.
        const QStringList photos = m_products.mid(0, 8);
        const CommandRun result = run(QStringList{QStringLiteral("--each"), QStringLiteral("--jobs"),
                                                  QStringLiteral("4"), QStringLiteral("--format"),
                                                  QStringLiteral("jsonl")}
                                      + photos);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(successesPerPhoto(result.out).size(), 8);
        const QList<RecordedChatRequest> requests = m_chat.requests();
        QCOMPARE(requests.size(), 9); // the one told to wait went again
        QCOMPARE(storedCount(), 8);   // and counted once

        // The queued busy reply goes to the first request to arrive, and leaves 400 ms after it.
        // The check below asks for 1900 ms rather than the full 2000, to leave room for small
        // differences in timing.
        const qint64 busyAnswered = requests[0].receivedMs + 400;
        int before = 0;
        for (const RecordedChatRequest &request : requests) {
            if (request.receivedMs < busyAnswered) {
                ++before;
                continue;
            }
            // Three slots came free when the others' answers came, at the
            // same moment: without the shared pause they would have been
            // filled at once.
            QVERIFY2(request.receivedMs >= busyAnswered + 1900,
                     qPrintable(QStringLiteral("a request %1 ms after the busy answer")
                                    .arg(request.receivedMs - busyAnswered)));
        }
        QCOMPARE(before, 4);
        QCOMPARE(result.err.count("the service is busy"), 1); // told once, not by every worker
        QVERIFY2(result.err.contains("the service is busy — trying again in 2 s"), qPrintable(result.describe()));
    }

    // SIGKILL cannot be caught, so the command has no chance to tidy up. Whatever the second run
    // relies on must already be in the results file, line by line, when the first one dies.
    void resumeAfterAKillRedoesOnlyWhatIsMissing()
    {
        const QString results = inHome(QStringLiteral("shop.jsonl"));
        const QStringList arguments{QStringLiteral("--each"), QStringLiteral("--jobs"), QStringLiteral("4"),
                                    QStringLiteral("--resume"), results, m_shop};
        // Twelve photos with four workers take about three rounds of 300 ms, which leaves time to
        // notice the fifth line and kill the command before it is done.
        m_chat.setDefaultReply(ChatReply::captions({"Fresh"}).after(300));
        CommandOptions killHalfway;
        killHalfway.whileRunning = [&results](QProcess &process) {
            // Counts newlines, so only finished lines are taken into account. A failed QVERIFY
            // returns from this lambda alone, and the kill is then not sent.
            QVERIFY(QTest::qWaitFor([&results] { return fileContents(results).count('\n') >= 5; }, 30000));
            ::kill(pid_t(process.processId()), SIGKILL);
        };
        const CommandRun killed = run(arguments, killHalfway);
        QCOMPARE(killed.exitCode, -1);
        const QHash<QString, int> before = successesPerPhoto(fileContents(results));
        // Both bounds matter: with nothing done there would be nothing to skip, and with all
        // twelve done there would be nothing to resume.
        QVERIFY2(before.size() >= 5 && before.size() < 12, qPrintable(QString::number(before.size())));

        // Drops the first run's requests, so that the list read below belongs to the resumed run
        // alone.
        m_chat.reset();
        m_chat.setDefaultReply(ChatReply::captions({"Fresh"}));
        const CommandRun resumed = run(arguments);
        QVERIFY2(resumed.exitCode == 0, qPrintable(resumed.describe()));
        // Only the photos missing were asked for, and none of the done ones.
        const QList<RecordedChatRequest> requests = m_chat.requests();
        // If seven photos were done before the kill, the second run sends five requests and
        // reports "7 skipped". A photo that was in flight has no line yet and is asked for again.
        QCOMPARE(requests.size(), 12 - before.size());
        QVERIFY2(resumed.err.contains(QStringLiteral("%1 skipped").arg(before.size()).toUtf8()),
                 qPrintable(resumed.describe()));

        const QByteArray final = fileContents(results);
        const QHash<QString, int> after = successesPerPhoto(final);
        QCOMPARE(after.size(), 12);
        for (const QString &photo : m_products)
            QCOMPARE(after.value(photo), 1);
        // Every line whole: nothing was cut in the middle by the kill.
        for (const QByteArray &line : final.split('\n'))
            QVERIFY(line.isEmpty() || !QJsonDocument::fromJson(line).isNull());
        QVERIFY(resumed.out.isEmpty()); // the results went to the file
    }

    // Three separate runs, one for each shard, counted from 1. The service is not reset between
    // them, so twelve requests in total, with one success for each photo, rule out both gaps and
    // overlaps.
    void shardsSplitTheCatalogueWithNoOverlap()
    {
        QByteArray merged;
        for (int k = 1; k <= 3; ++k) {
            const QString output = inHome(QStringLiteral("shard-%1.jsonl").arg(k));
            const CommandRun result =
                run({QStringLiteral("--each"), QStringLiteral("--shard"), QStringLiteral("%1/3").arg(k),
                     QStringLiteral("--format"), QStringLiteral("jsonl"), QStringLiteral("--output"), output, m_shop});
            QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
            merged += fileContents(output); // cat shard-*.jsonl
        }
        const QHash<QString, int> count = successesPerPhoto(merged);
        QCOMPARE(count.size(), 12);
        for (const QString &photo : m_products)
            QCOMPARE(count.value(photo), 1);
        QCOMPARE(m_chat.requestCount(), 12);
    }

    void foldersAreWalked_data()
    {
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<QStringList>("expected");
        // The lists are compared in order, so these names also fix the order of the walk: by name,
        // with a folder's own files before those further down.
        QTest::newRow("the folder alone") << false << QStringList{"a.png", "b.jpg"};
        QTest::newRow("recursive") << true << QStringList{"a.png", "b.jpg", "sub/c.jpg", "sub/deeper/d.jpg"};
    }

    void foldersAreWalked()
    {
        QFETCH(bool, recursive);
        QFETCH(QStringList, expected);
        const QString root = inHome(QStringLiteral("catalogue"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/sub/deeper")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/.cache")));
        // Besides the ordinary photos there is a hidden file, and an ordinary name inside a hidden
        // folder. Neither may turn up, even with --recursive.
        for (const char *name : {"b.jpg", "sub/c.jpg", "sub/deeper/d.jpg", ".hidden.jpg", ".cache/e.jpg"})
            QVERIFY(writeTestPhoto(root + QLatin1Char('/') + QLatin1String(name), QSize(200, 150)));
        QVERIFY(QImage(QSize(64, 64), QImage::Format_RGB32).save(root + QStringLiteral("/a.png")));
        QFile notes(root + QStringLiteral("/notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a photo");
        notes.close();
        // A link back up the tree: walked into, it would never end.
        QVERIFY(QFile::link(root, root + QStringLiteral("/sub/deeper/up")));

        QStringList arguments{QStringLiteral("--each"), QStringLiteral("--jobs"), QStringLiteral("2"), root};
        if (recursive)
            arguments.prepend(QStringLiteral("--recursive"));
        const CommandRun result = run(arguments);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QStringList photos;
        // Cuts the line at the tab and then drops the root and its slash, which leaves names like
        // "sub/c.jpg". A photo reached through the link would show up as a longer path under
        // "sub/deeper/up" and break the comparison.
        for (const QByteArray &line : result.out.trimmed().split('\n'))
            photos.append(QString::fromUtf8(line.left(line.indexOf('\t'))).mid(root.size() + 1));
        photos.removeDuplicates();
        QCOMPARE(photos, expected);
        QCOMPARE(m_chat.requestCount(), expected.size()); // notes.txt and the hidden ones are never sent
    }

    void aUsedUpAllowanceStopsTheBatchAndResumeGoesOnTheNextDay()
    {
        QVERIFY(writeConfig(3));
        const QString results = inHome(QStringLiteral("today.jsonl"));
        const QStringList arguments{QStringLiteral("--each"), QStringLiteral("--jobs"), QStringLiteral("4"),
                                    QStringLiteral("--resume"), results};
        const QStringList photos = m_products.mid(0, 6);
        // The delay keeps the first three requests unanswered while the fourth worker looks for
        // work. The allowance must therefore take account of requests in flight, not only of
        // finished ones.
        m_chat.setDefaultReply(ChatReply::captions({"Fresh"}).after(400));

        const CommandRun today = run(arguments + photos);
        // Exit code 4 sets a used-up allowance apart from a failed photo, which gives 2.
        QVERIFY2(today.exitCode == 4, qPrintable(today.describe()));
        // Four workers, three generations left: the fourth is never sent.
        QCOMPARE(m_chat.requestCount(), 3);
        QCOMPARE(storedCount(), 3);
        QCOMPARE(successesPerPhoto(fileContents(results)).size(), 3);
        // A photo that was not reached must leave no error line either, so that the file holds
        // three lines and the next run has three photos to do.
        QCOMPARE(jsonLines(fileContents(results)).size(), 3); // no line for what was not tried
        QVERIFY2(today.err.contains("the daily allowance is used up") && today.err.contains("--resume"),
                 qPrintable(today.describe()));

        {
            // The window opened a day and an hour ago (the time server's
            // answers were queued a few seconds before they are asked for).
            UserDefaultService store(settingsPath());
            // Moves the start of the stored window back by 90000 seconds, an hour more than a day,
            // so that small differences between the clocks do not matter. The block ends the
            // store's life before the next run opens the same file.
            store.dailyUsage.change([](DailyUsageModel &m) { m.time -= 86400 + 3600; });
        }
        m_chat.reset();
        const CommandRun tomorrow = run(arguments + photos);
        QVERIFY2(tomorrow.exitCode == 0, qPrintable(tomorrow.describe()));
        // The limit is still three, and exactly three photos are left. This run succeeds only if
        // the old count no longer applies and the finished photos cost nothing.
        QCOMPARE(m_chat.requestCount(), 3);
        const QHash<QString, int> done = successesPerPhoto(fileContents(results));
        QCOMPARE(done.size(), 6);
        for (const QString &photo : photos)
            QCOMPARE(done.value(photo), 1);
    }

    // The allowance bounds the app's own service; with the user's own, four
    // workers go past the daily limit, nothing counted and no time asked.
    void theUsersOwnServiceIsNotMeteredUnderJobs()
    {
        QVERIFY(writeConfig(3));
        {
            // The user's endpoint is the same local service as the one in the configuration, so
            // the requests land in the same place. Only the setting makes the difference, and six
            // photos go through on a limit of three.
            UserDefaultService store(settingsPath());
            store.serviceEndpoint.set(m_chat.url().toString());
        }
        const QStringList photos = m_products.mid(0, 6);
        // The time server's list still holds requests from earlier tests, so what is checked is
        // that it does not grow.
        const int timeRequestsBefore = int(m_time.requests().size());
        const CommandRun result = run(QStringList{QStringLiteral("--each"), QStringLiteral("--jobs"),
                                                  QStringLiteral("4"), QStringLiteral("--format"),
                                                  QStringLiteral("jsonl")}
                                      + photos);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(successesPerPhoto(result.out).size(), 6);
        QCOMPARE(m_chat.requestCount(), 6);
        QCOMPARE(storedCount(), 0);
        QCOMPARE(int(m_time.requests().size()), timeRequestsBefore);
    }

    void theStatusLineIsDrawnOnATerminalOnly()
    {
        // With its description, as the app asks: nothing else to say on stderr.
        m_chat.setDefaultReply(ChatReply::captionsWithAltText({"Fresh"}, {"A product on white"}).after(300));
        int master = -1;
        int terminal = -1;
        struct winsize size = {};
        // A terminal made without a size reports zero columns. This gives the status line a real
        // width to work with.
        size.ws_col = 100;
        size.ws_row = 30;
        QCOMPARE(::openpty(&master, &terminal, nullptr, nullptr, &size), 0);
        CommandOptions onTerminal;
        // Runs in the child process, before the command starts. Only stderr is moved to the
        // terminal, while stdout is still collected by runCommand().
        onTerminal.inChild = [terminal] { ::dup2(terminal, STDERR_FILENO); };
        // The child has its own copy by now. The test closes this one so that the terminal's far
        // end does not stay open on its account after the command exits.
        onTerminal.whileRunning = [terminal](QProcess &) { ::close(terminal); };
        const QStringList arguments{QStringLiteral("--each"), QStringLiteral("--jobs"), QStringLiteral("2"),
                                    QStringLiteral("--format"), QStringLiteral("jsonl"), m_products[0],
                                    m_products[1], m_products[2], m_products[3]};
        const CommandRun drawn = run(arguments, onTerminal);
        // The bytes as the terminal passed them on. It turns each newline into a carriage return
        // and a newline, which is why the pattern for the summary ends that way, while the log
        // file below must hold no carriage return at all. Nothing is read until the run is over,
        // so the drawing has to fit into the terminal's buffer; four photos keep it short.
        QByteArray screen;
        char buffer[4096];
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        // Ends on zero or on an error. The descriptor does not block, so an empty terminal gives
        // an error at once instead of a wait.
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            screen.append(buffer, n);
        ::close(master);
        QVERIFY2(drawn.exitCode == 0, qPrintable(drawn.describe()));
        QCOMPARE(jsonLines(drawn.out).size(), 4); // stdout is still the results alone
        // Redrawn in place: carriage return, erase the line, the new status.
        QVERIFY2(screen.contains("\r\x1b[K0/4 photos"), screen.constData());
        // Two workers with equal delays finish the first pair at about the same time, so the line
        // passes through two of four on its way.
        QVERIFY2(screen.contains("\r\x1b[K2/4 photos, "), screen.constData());
        QVERIFY2(screen.contains(" photos/s, ETA "), screen.constData());
        // The status goes before the summary, which stays.
        QVERIFY2(QRegularExpression(QStringLiteral("\\r\\x1b\\[K4 captioned, 0 failed in 0:0\\d \\(\\d+\\.\\d photos "
                                                   "per minute\\)\\r\\n$"))
                     .match(QString::fromUtf8(screen))
                     .hasMatch(),
                 screen.constData());

        // The same run with stderr in a file: the summary, and no terminal bytes.
        const QString log = inHome(QStringLiteral("stderr.txt"));
        CommandOptions intoFile;
        intoFile.stderrFile = log;
        m_chat.reset();
        const CommandRun logged = run(arguments, intoFile);
        QVERIFY2(logged.exitCode == 0, qPrintable(logged.describe()));
        const QByteArray written = fileContents(log);
        QVERIFY2(!written.contains('\r') && !written.contains('\x1b'), written.constData());
        QVERIFY2(written.startsWith("4 captioned, 0 failed in "), written.constData());
        // Together with the check on how the text begins, a single newline means that the summary
        // is all there is on stderr.
        QCOMPARE(written.count('\n'), 1);
    }
};

// The class with Q_OBJECT is declared in a source file, not in a header, so moc's output has to be
// included here, after the class is complete.
QTEST_MAIN(TestCommandLineBatch)
#include "tst_commandline_batch.moc"
