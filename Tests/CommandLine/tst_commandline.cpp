// `quillora caption` and `quillora options`, run as the built executable
// against a loopback chat service and a loopback time server.

#include "Bases/Reactive/Scheduler.h"
#include "Image/ImageFixtures.h"
#include "Services/AppServices.h"
#include "Services/CaptionService/SecretStore.h"
#include "Services/Generation/CaptionGenerator.h"
#include "Services/Generation/ChatWire.h"
#include "Services/Generation/HomeViewModel.h"
#include "Services/History/HistoryStore.h"
#include "Services/Image/PhotoPreparation.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/AppEnvironment.h"
#include "Support/CommandProcess.h"
#include "Support/FakeNetworkTimeClient.h"
#include "Support/FakeRemoteConfigClient.h"
#include "Support/LocalChatServer.h"
#include "Support/ServerReplies.h"
#include "Support/SntpResponder.h"
#include "Support/TestApp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <csignal>

namespace {
// verifyNoKey searches for this exact text, so it proves something only while it equals the key in
// the configuration that initTestCase writes.
const QString ConfigKey = QStringLiteral("sk-test-0123456789"); // the configuration's key

} // namespace

// Each test starts the built executable as a child process and judges it from outside: exit code,
// stdout, stderr, the requests the chat server recorded and the preferences left on disk. Both
// servers live on this thread, so they answer only while its event loop turns; a blocking wait on
// the child would starve them. The photos, the configuration and the servers are made once in
// initTestCase, whereas init gives every test row a fresh home and a reset chat server, so that
// counts start from nothing.
class TestCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by all tests. The captions it returns and the request counts the tests compare are
    // set up anew in init, and a test that needs other replies sets them after that.
    LocalChatServer m_chat;
    SntpResponder m_time;
    // Replaced before each test row. settingsPath() and environment() are both derived from it, so
    // the child process and the test's own stores work on the same files.
    QString m_home;
    // Two good photos, one file that only begins like a JPEG, and one picture too large to
    // prepare; initTestCase creates all four and no test changes them.
    QString m_photoA, m_photoB, m_broken, m_huge;
    // Serves the in-process AppServices of theAppAndTheCommandLineLoseNoCount; as a member it
    // outlives the services that hold its address.
    MainScheduler m_scheduler;
    // Path of the service a user sets in the app. repliesOfRealServers compares the recorded
    // request target with it, to show that the request followed the stored endpoint.
    const QString OwnPath = QStringLiteral("/own/v1/chat/completions");

    // The tests write this file before a run and read it after, so the path has to match the place
    // where the executable looks inside the isolated home.
    [[nodiscard]] QString settingsPath() const { return m_home + QStringLiteral("/config/Quillora/preferences.conf"); }

    // Environment of a child process: isolated to the current home, with configuration and network
    // time taken from this test. A test that needs another configuration or time port changes the
    // returned copy and passes it to run().
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = isolatedAppEnvironment(m_home);
        // A file URL, so the child reads its configuration from disk and needs no configuration
        // server.
        env.insert(QStringLiteral("QUILLORA_CONFIG_URL"),
                   QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("config.json"))).toString());
        env.insert(QStringLiteral("QUILLORA_CONFIG_STREAM_URL"), QString());
        // The port is known only once m_time listens, which initTestCase sees to before any test
        // runs.
        env.insert(QStringLiteral("QUILLORA_NTP_PORT"), QString::number(m_time.port()));
        return env;
    }

    // Runs the executable to its end, turning this thread's event loop (the
    // time server answers from it).
    CommandRun run(const QStringList &arguments, const QProcessEnvironment &env, int timeoutMs = 30000,
                   const std::function<void(QProcess &)> &whileRunning = {})
    {
        // Queued before the process starts, because runCommand returns only after the run is over.
        // One scripted reply answers one time request, so a single process can ask up to eight
        // times and gets the present time.
        for (int i = 0; i < 8; ++i)
            m_time.queue(ScriptedReply{QDateTime::currentDateTimeUtc()});
        CommandOptions options;
        options.timeoutMs = timeoutMs;
        options.whileRunning = whileRunning;
        return runCommand(QStringLiteral(QUILLORA_APP_BINARY), arguments, env, options);
    }
    // The usual case: the shared configuration, the answering time server and the 30 s limit.
    CommandRun run(const QStringList &arguments) { return run(arguments, environment()); }

    // The endpoint typed into the app's service screen, as the app stores it.
    void useOwnService(const QUrl &endpoint)
    {
        // The store is a local object, so it is gone before the caller starts the executable,
        // which then reads the endpoint from the file.
        UserDefaultService store(settingsPath());
        store.serviceEndpoint.set(endpoint.toString());
    }

    // Reads the number of generations recorded in the preferences. A new store is opened on every
    // call, so the value comes from the file as the child process left it and not from an object
    // made earlier.
    qint64 storedCount()
    {
        UserDefaultService store(settingsPath());
        return store.dailyUsage.get().count;
    }

    // Looks for the key in both output streams. QVERIFY2 returns from this helper only: the test
    // is marked as failed, but the calling method carries on with its next line.
    static void verifyNoKey(const CommandRun &run)
    {
        QVERIFY2(!run.out.contains(ConfigKey.toUtf8()) && !run.err.contains(ConfigKey.toUtf8()), qPrintable(run.describe()));
    }

private Q_SLOTS:
    // Qt Test calls this once, before any test. The order matters: the chat server has to be
    // listening before the configuration is written, since api_endpoint carries the port it was
    // given.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_chat.start());
        QVERIFY(m_time.listen());
        // The file name matters beyond this method: the history test searches the database for
        // "beach.jpg" to prove that the name was not stored.
        m_photoA = m_dir.filePath(QStringLiteral("beach.jpg"));
        m_photoB = m_dir.filePath(QStringLiteral("dune.jpg"));
        m_broken = m_dir.filePath(QStringLiteral("broken.jpg"));
        // One landscape and one portrait picture, so the two differ in content; the history test
        // relies on them getting different keys.
        QVERIFY(writeTestPhoto(m_photoA, QSize(1200, 900)));
        QVERIFY(writeTestPhoto(m_photoB, QSize(900, 1200)));
        // A folder that is not empty yet holds no photo: its only entry is a text file.
        // usageErrors puts this folder in place of %DIR%.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("no-photos"))));
        QFile notes(m_dir.filePath(QStringLiteral("no-photos/notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        QFile broken(m_broken);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The first bytes are those of a JPEG file, the rest is plain text. A check of the
        // signature alone would accept it; only an attempt to decode it finds out.
        broken.write("\xff\xd8\xff\xe0 not really a picture");
        // Closing flushes the bytes to disk, where the child process will read them.
        broken.close();
        // Its decode would hold 1.5 GB of coefficients.
        m_huge = m_dir.filePath(QStringLiteral("panorama.jpg"));
        // 16384 x 16384 is 268,435,456 pixels, which is the "268 MP" that
        // eachGoesOnPastABrokenPhoto expects in the message.
        QFile huge(m_huge);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        huge.write(ImageFixtures::greyProgressiveJpeg(QSize(16384, 16384), false));
        huge.close();

        // The test configuration, its service on our loopback port.
        FakeRemoteConfigClient::Entries entries = TestApp::completeConfig();
        // Replaces the endpoint of the complete test configuration; without this the requests
        // would not reach m_chat.
        entries.insert(QStringLiteral("api_endpoint"), m_chat.url().toString());
        QVERIFY(writeConfigDocument(entries, m_dir.filePath(QStringLiteral("config.json"))));
    }

    // Qt Test calls this before every test function and, for tests with data, before every row, so
    // no row sees the requests, counts or history of another.
    void init()
    {
        m_chat.reset();
        // The first caption holds a line break, so the same reply tells the formats apart: text
        // output has to turn the break into a space, JSON has to keep it. The reply carries no
        // descriptions, which the tests on alt text make use of.
        m_chat.setDefaultReply(ChatReply::captions({"Golden hour\nby the sea", "Salt in the air"}));
        m_home = freshTestHome(m_dir.path());
        QVERIFY(!m_home.isEmpty());
    }

    // Qt Test runs the method of the same name without "_data" once for each row. Name and type of
    // a column have to match the QFETCH that reads it.
    void eachFormatPrintsTheCaptionsAndCountsOnce_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("text") << QStringLiteral("text");
        QTest::newRow("json") << QStringLiteral("json");
        QTest::newRow("jsonl") << QStringLiteral("jsonl");
    }

    // Without --each the two photos belong to one generation: one request, one result and one
    // count, whichever format is printed.
    void eachFormatPrintsTheCaptionsAndCountsOnce()
    {
        QFETCH(QString, format);
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--format"), format, QStringLiteral("--context"),
                                QStringLiteral("a day out"), m_photoA, m_photoB});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(m_chat.requestCount(), 1);
        verifyNoKey(result);

        // The second message holds the prompt and the photos: item 0 is the text, items 1 and 2
        // are the pictures as data URLs.
        const QJsonArray content = m_chat.requests().first().json()[QStringLiteral("messages")].toArray()[1]
                                       .toObject()[QStringLiteral("content")].toArray();
        QCOMPARE(content.size(), 3); // the prompt and both photos, in one request
        QVERIFY(content[0].toObject()[QStringLiteral("text")].toString().contains(QStringLiteral("a day out")));
        QVERIFY(content[1].toObject()[QStringLiteral("image_url")].toObject()[QStringLiteral("url")].toString().startsWith(
            QStringLiteral("data:image/jpeg;base64,")));

        // Text output gives one line to a caption, so the break inside the first caption is
        // printed as a space: "Golden hour\nby the sea" becomes "Golden hour by the sea".
        if (format == QLatin1String("text")) {
            QCOMPARE(result.out, QByteArray("Golden hour by the sea\nSalt in the air\n"));
        } else {
            QByteArray document = result.out;
            // A jsonl reader splits at line ends, so the only newline allowed is the one that
            // closes the record; the break within the caption has to appear in its escaped form.
            if (format == QLatin1String("jsonl")) {
                QCOMPARE(result.out.count('\n'), 1);
                QVERIFY(result.out.endsWith('\n'));
                document.chop(1);
                QVERIFY(!document.contains('\n'));
            }
            QJsonParseError error{};
            const QJsonObject object = QJsonDocument::fromJson(document, &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            // After parsing, the caption has its line break back: JSON output loses nothing that
            // the text form changes.
            QCOMPARE(object[QStringLiteral("captions")].toArray(),
                     QJsonArray({QStringLiteral("Golden hour\nby the sea"), QStringLiteral("Salt in the air")}));
            QCOMPARE(object[QStringLiteral("model")].toString(), QStringLiteral("test-vision-model"));
            QCOMPARE(object[QStringLiteral("photos")].toArray(), QJsonArray({m_photoA, m_photoB}));
        }
        // Two photos in one generation use up one unit of the daily allowance, not two.
        QCOMPARE(storedCount(), 1);
    }

    // Descriptions in each format: after the captions under "# alt text"
    // (the photo, a tab, the description), or "alt_text" per photo in JSON.
    void eachFormatCarriesTheDescriptions_data()
    {
        // The column "each" decides how many requests the two photos make, and with that how many
        // replies the test has to queue.
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("each");
        QTest::newRow("text") << QStringLiteral("text") << false;
        QTest::newRow("json") << QStringLiteral("json") << false;
        QTest::newRow("jsonl") << QStringLiteral("jsonl") << false;
        QTest::newRow("jsonl --each") << QStringLiteral("jsonl") << true;
    }

    void eachFormatCarriesTheDescriptions()
    {
        QFETCH(QString, format);
        QFETCH(bool, each);
        // The literal is split after \x07 because a hex escape takes in every hex digit that
        // follows: joined up, the "a" of "at" would become part of the character code.
        const QString escape = QStringLiteral("A dune \x1b]0;owned\x07" "at noon");
        // With --each every photo makes its own request, so two replies are queued. They are
        // handed out in order, which ties the first to the beach and the second to the dune.
        if (each) {
            m_chat.enqueue(ChatReply::captionsWithAltText({"Beach"}, {"A beach under a yellow sun"}));
            m_chat.enqueue(ChatReply::captionsWithAltText({"Dune"}, {"A dune\nat noon"}));
        } else {
            m_chat.enqueue(ChatReply::captionsWithAltText({"Golden hour", "Salt in the air"},
                                                          {"A beach under a yellow sun", escape}));
        }
        QStringList arguments{QStringLiteral("caption"), QStringLiteral("--format"), format, m_photoA, m_photoB};
        if (each)
            arguments << QStringLiteral("--each");
        const CommandRun result = run(arguments);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        // Such a note appears when descriptions were asked for and did not come, as the tests with
        // the default reply show.
        QVERIFY(!result.err.contains("alt text")); // nothing is missing
        // The prompt is the first content item of the second message. It has to name the "alt"
        // key, otherwise the service could not know that descriptions are wanted.
        const QString asked = m_chat.requests().first().json()[QStringLiteral("messages")].toArray()[1].toObject()
                                  [QStringLiteral("content")].toArray()[0].toObject()[QStringLiteral("text")].toString();
        QVERIFY(asked.contains(QStringLiteral("\"alt\"")));

        // The text form ends with one line per photo, and the control characters of the second
        // description are spelled out as \x1b and \x07. Both paths go into a single arg() call,
        // which replaces %1 and %2 in one pass, so a percent sign in a path is not taken for a
        // placeholder.
        if (format == QLatin1String("text")) {
            QCOMPARE(result.out, (QStringLiteral("Golden hour\nSalt in the air\n# alt text\n%1\tA beach under a yellow sun\n"
                                                 "%2\tA dune \\x1b]0;owned\\x07at noon\n")
                                      .arg(m_photoA, m_photoB)
                                      .toUtf8()));
            return;
        }
        QList<QJsonObject> objects;
        if (format == QLatin1String("json")) {
            objects << QJsonDocument::fromJson(result.out).object();
            QVERIFY(!result.out.contains('\x1b')); // an escape in JSON, never the byte
        } else {
            // trimmed() drops the final newline; otherwise split would yield an empty last piece
            // that parses to an empty object and spoils the count.
            for (const QByteArray &line : result.out.trimmed().split('\n'))
                objects << QJsonDocument::fromJson(line).object();
        }
        // With --each there is one object per photo; without it both photos share a single object.
        QCOMPARE(objects.size(), each ? 2 : 1);
        // Each object describes its own photo alone, so alt_text has one entry here against two in
        // the shared object below, where the entries follow the order of the photos.
        if (each) {
            QCOMPARE(objects[0][QStringLiteral("alt_text")].toArray(), QJsonArray({"A beach under a yellow sun"}));
            QCOMPARE(objects[1][QStringLiteral("alt_text")].toArray(), QJsonArray({"A dune\nat noon"}));
        } else {
            QCOMPARE(objects[0][QStringLiteral("alt_text")].toArray(), QJsonArray({"A beach under a yellow sun", escape}));
            QCOMPARE(objects[0][QStringLiteral("captions")].toArray().size(), 2);
        }
    }

    void aReplyWithoutDescriptionsStillGivesItsCaptions_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("text") << QStringLiteral("text");
        QTest::newRow("json") << QStringLiteral("json");
    }

    // Uses the default reply from init, which has captions but no descriptions. Their absence is a
    // note on stderr, not a failure: the exit code stays 0 and the generation is counted.
    void aReplyWithoutDescriptionsStillGivesItsCaptions()
    {
        QFETCH(QString, format);
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--format"), format, m_photoA});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QVERIFY2(result.err.contains("the service sent no descriptions (alt text)"), qPrintable(result.describe()));
        if (format == QLatin1String("text")) {
            QCOMPARE(result.out, QByteArray("Golden hour by the sea\nSalt in the air\n")); // no "# alt text"
        } else {
            const QJsonObject object = QJsonDocument::fromJson(result.out).object();
            QCOMPARE(object[QStringLiteral("captions")].toArray().size(), 2);
            // A default QJsonValue is null. The array keeps one entry per photo, so position n
            // still belongs to photo n when its description is missing.
            QCOMPARE(object[QStringLiteral("alt_text")].toArray(), QJsonArray({QJsonValue()}));
        }
        QCOMPARE(storedCount(), 1);
    }

    // With --each the missing descriptions are gathered into one summary line, "2 of 2 photos",
    // instead of a note for each photo.
    void aBatchWithoutDescriptionsSaysSoOnce()
    {
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--each"), QStringLiteral("--format"),
                                       QStringLiteral("jsonl"), m_photoA, m_photoB});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        // One jsonl line for each of the two photos.
        QCOMPARE(result.out.count('\n'), 2);
        // The first check rules out a repeated note, the second pins down the numbers in it.
        QCOMPARE(result.err.count("came without a description (alt text)"), 1);
        QVERIFY2(result.err.contains("2 of 2 photos came without a description (alt text)"), qPrintable(result.describe()));
    }

    // Switching descriptions off has to show in three places: no note on stderr, no key in the
    // result, and no request for them in the prompt.
    void altTextOffAsksForNone()
    {
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--alt-text"), QStringLiteral("off"),
                                QStringLiteral("--format"), QStringLiteral("json"), m_photoA});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QVERIFY(!result.err.contains("alt text"));
        // The key is left out altogether, unlike the null entry printed when a description was
        // wanted but did not come. A reader can thus tell "not asked" from "not delivered".
        QVERIFY(!QJsonDocument::fromJson(result.out).object().contains(QStringLiteral("alt_text")));
        const QString asked = m_chat.requests().first().json()[QStringLiteral("messages")].toArray()[1].toObject()
                                  [QStringLiteral("content")].toArray()[0].toObject()[QStringLiteral("text")].toString();
        QVERIFY(!asked.contains(QStringLiteral("\"alt\"")));

        // A value other than on or off is a usage error with exit code 2, and the message repeats
        // the word that was given.
        const CommandRun wrong = run({QStringLiteral("caption"), QStringLiteral("--alt-text"), QStringLiteral("yes"), m_photoA});
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY(wrong.err.contains("--alt-text takes on or off, not \"yes\""));
    }

    // Runs the command twice: first with no history file, which must not be created, then with one
    // in place, which must gain one entry.
    void savesToTheAppsHistoryOnlyWhenThereIsOne()
    {
        const QString historyFile = m_home + QStringLiteral("/data/Quillora/history.sqlite");
        const CommandRun first = run({QStringLiteral("caption"), QStringLiteral("--context"), QStringLiteral("no history yet"), m_photoA});
        QVERIFY2(first.exitCode == 0, qPrintable(first.describe()));
        QVERIFY(!QFileInfo::exists(historyFile)); // the command starts none

        {
            // The inner scope closes the database before the command runs; only an empty history
            // with its tables is left behind.
            HistoryStore made(historyFile); // as the app leaves it
            QVERIFY(made.open());
        }
        // Two photos in one generation, which have to end up as one entry with two photos.
        const CommandRun second = run({QStringLiteral("caption"), QStringLiteral("--context"), QStringLiteral("kept"), m_photoA, m_photoB});
        QVERIFY2(second.exitCode == 0, qPrintable(second.describe()));
        HistoryStore store(historyFile);
        QVERIFY(store.open());
        QCOMPARE(store.count(), 1);
        // The count of 1 checked above is what makes first() valid on this page. The page supplies
        // the id, and the full entry is then loaded by it.
        const HistoryEntry entry = *store.entry(store.page(QString(), 1, 0).first().id);
        QCOMPARE(entry.source, QStringLiteral("command line"));
        QCOMPARE(entry.context, QStringLiteral("kept"));
        QCOMPARE(entry.model, QStringLiteral("test-vision-model"));
        QCOMPARE(entry.captions.size(), 2);
        // History keeps the caption as the service sent it, with the line break that the text
        // output replaces.
        QCOMPARE(entry.captions[0].text, QStringLiteral("Golden hour\nby the sea"));
        QCOMPARE(entry.photos.size(), 2);
        // These two bytes open every JPEG file, so the thumbnail was stored as an encoded picture.
        QVERIFY(entry.photos[0].thumbnailJpeg.startsWith("\xff\xd8"));
        QVERIFY(entry.photos[0].key != entry.photos[1].key);
        // SQLite in write-ahead mode may hold recent rows in the -wal file that have not yet
        // reached the main file, so both are searched as raw bytes. A file that cannot be opened
        // is passed over, since the -wal file need not exist.
        for (const QString &path : {historyFile, historyFile + QStringLiteral("-wal")}) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                QVERIFY(!file.readAll().contains("beach.jpg"));
        }
    }

    // The unusable photos stand second and last, so a good photo has to be captioned after a
    // failure. Each photo gets its line in input order, while the exit code reports that some
    // failed.
    void eachGoesOnPastABrokenPhoto()
    {
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--each"), QStringLiteral("--format"),
                                QStringLiteral("jsonl"), m_photoA, m_broken, m_photoB, m_huge});
        // Code 2 although two photos were captioned: a partial success must not look like a full
        // one to a script.
        QVERIFY2(result.exitCode == 2, qPrintable(result.describe()));
        QCOMPARE(m_chat.requestCount(), 2); // one per readable photo
        const QList<QByteArray> lines = result.out.trimmed().split('\n');
        // Four inputs, four lines: a failed photo gives a line with "error" in place of being left
        // out.
        QCOMPARE(lines.size(), 4);
        const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
        const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
        const QJsonObject third = QJsonDocument::fromJson(lines[2]).object();
        QCOMPARE(first[QStringLiteral("photos")].toArray(), QJsonArray({m_photoA}));
        QCOMPARE(first[QStringLiteral("captions")].toArray().size(), 2);
        QCOMPARE(second[QStringLiteral("photos")].toArray(), QJsonArray({m_broken}));
        // The code inside the JSON error equals the exit code that this kind of failure gives to
        // the whole command.
        QCOMPARE(second[QStringLiteral("error")].toObject()[QStringLiteral("code")].toInt(), 2);
        QCOMPARE(third[QStringLiteral("photos")].toArray(), QJsonArray({m_photoB}));
        QCOMPARE(third[QStringLiteral("captions")].toArray().size(), 2);
        // The same failure is reported on stderr too, as the path followed by the reason.
        QVERIFY2(result.err.contains(m_broken.toUtf8() + ": not a complete picture"), qPrintable(result.describe()));
        // Past the memory budget: refused, and the user told why.
        QCOMPARE(QJsonDocument::fromJson(lines[3]).object()[QStringLiteral("error")].toObject()[QStringLiteral("message")].toString(),
                 m_huge + QStringLiteral(": This photo is too large to prepare (progressive, 268 MP)"));
        QVERIFY2(result.err.contains(m_huge.toUtf8() + ": This photo is too large to prepare (progressive, 268 MP)"),
                 qPrintable(result.describe()));
        // Only the two photos that reached the service count; the refused ones cost nothing.
        QCOMPARE(storedCount(), 2);
        verifyNoKey(result);
    }

    void failuresHaveTheirOwnExitCodes_data()
    {
        // Two groups of rows: an HTTP error status ends with exit code 3, while a reply with
        // status 200 that yields no captions ends with 6.
        QTest::addColumn<ChatReply>("reply");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("401: the service failed, its message shown")
            << ChatReply::serviceError(401, QStringLiteral("Incorrect API key provided")) << 3
            << QStringLiteral("HTTP 401: Incorrect API key provided");
        QTest::newRow("500 without a document") << ChatReply::raw(500, "<html>down</html>", "text/html") << 3
                                                << QStringLiteral("HTTP 500");
        QTest::newRow("not JSON: the reply could not be read") << ChatReply::raw(200, "captions!", "text/plain") << 6
                                                               << QStringLiteral("could not be read");
        QTest::newRow("prose without a caption list") << ChatReply::choices({"I cannot see any photo."}) << 6
                                                       << QStringLiteral("held no caption list");
    }

    // Every row needs an empty stdout, so a script that reads only the captions gets nothing
    // rather than a message in their place.
    void failuresHaveTheirOwnExitCodes()
    {
        QFETCH(ChatReply, reply);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        m_chat.setDefaultReply(reply);
        // --verbose adds the app's diagnostics to stderr, which widens what verifyNoKey searches
        // below.
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--verbose"), m_photoA});
        QVERIFY2(result.exitCode == exitCode, qPrintable(result.describe()));
        QVERIFY2(result.err.contains(message.toUtf8()), qPrintable(result.describe()));
        QVERIFY(result.out.isEmpty());
        // None of these failures is tried again, unlike the 429 replies of a busy service.
        QCOMPARE(m_chat.requestCount(), 1);
        QCOMPARE(storedCount(), 0); // a failure is not counted
        verifyNoKey(result);        // not even among the app's diagnostics (--verbose)
    }

    // Captions and the service's messages hold what a terminal acts on: the
    // text form prints them escaped, the JSON forms carry the exact text.
    void outsideTextIsInertOnTheTerminal_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("each");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QByteArray>("printed"); // the text form's caption

        const struct
        {
            const char *name;
            QString caption;
            QByteArray printed;
        } captions[] = {
            {"OSC retitle", QStringLiteral("Sun\x1b]0;owned\x07set"), "Sun\\x1b]0;owned\\x07set"},
            {"CSI erase", QStringLiteral("\x1b[2J\x1b[1;1HGone"), "\\x1b[2J\\x1b[1;1HGone"},
            {"C1 CSI", QStringLiteral("Red") + QChar(0x9b) + QStringLiteral("31m"), "Red\\u009b31m"},
            // A line break of any kind is a space in the text form, as before.
            {"DEL and CR", QStringLiteral("ab\x7f\rcd"), "ab\\x7f cd"},
            {"bidi override", QStringLiteral("txt.") + QChar(0x202e) + QStringLiteral("gpj"), "txt.\\u202egpj"},
            {"tab", QStringLiteral("a\tb"), "a\tb"},
        };
        // Six captions in three formats give 18 rows. The JSON rows carry the "printed" column as
        // well but do not read it.
        for (const auto &c : captions) {
            for (const char *format : {"text", "json", "jsonl"})
                QTest::addRow("%s, %s", c.name, format) << QString::fromLatin1(format) << false << c.caption << c.printed;
        }
        // With --each a tab separates the photo from the caption: one inside it is escaped.
        QTest::newRow("tab, text, each") << QStringLiteral("text") << true << QStringLiteral("a\tb") << QByteArray("a\\x09b");
    }

    void outsideTextIsInertOnTheTerminal()
    {
        QFETCH(QString, format);
        QFETCH(bool, each);
        QFETCH(QString, caption);
        QFETCH(QByteArray, printed);
        // A single caption, so the text form consists of exactly one line that can be compared as
        // a whole.
        m_chat.setDefaultReply(ChatReply::captions({caption}));
        QStringList arguments{QStringLiteral("caption"), QStringLiteral("--format"), format, m_photoA};
        // Position 1 is right behind the subcommand, ahead of the other options.
        if (each)
            arguments.insert(1, QStringLiteral("--each"));
        const CommandRun result = run(arguments);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));

        // Checked in every format, since JSON printed on a terminal acts on it just the same. The
        // last two are the UTF-8 forms of U+009B and U+202E, because the output is bytes and not
        // characters.
        for (const QByteArray &acting : {QByteArray("\x1b"), QByteArray("\x07"), QByteArray("\x7f"), QByteArray("\r"),
                                         QByteArray("\xc2\x9b"), QByteArray("\xe2\x80\xae")})
            QVERIFY2(!result.out.contains(acting), qPrintable(result.describe()));
        // With --each the line starts with the photo's path and a tab, for example the path, a
        // tab, then a\x09b; without it the caption stands alone.
        if (format == QLatin1String("text")) {
            QCOMPARE(result.out, (each ? m_photoA.toUtf8() + '\t' : QByteArray()) + printed + '\n');
            return;
        }
        QJsonParseError error{};
        const QJsonObject object = QJsonDocument::fromJson(result.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Parsing turns the escapes back into the characters, so the caption must equal the one
        // sent.
        QCOMPARE(object[QStringLiteral("captions")].toArray(), QJsonArray({caption}));
    }

    // The text of an HTTP error comes from outside as well, so it has to pass through the same
    // escaping on its way to stderr. --verbose makes this hold for the diagnostics too.
    void serviceMessagesAreInertOnTheTerminal()
    {
        m_chat.setDefaultReply(ChatReply::serviceError(
            401, QStringLiteral("Bad key\x1b]0;owned\x07") + QChar(0x9b) + QStringLiteral("2J") + QChar(0x202e) + QStringLiteral("!")));
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--verbose"), m_photoA});
        QVERIFY2(result.exitCode == 3, qPrintable(result.describe()));
        // The expected text shows each character replaced on its own, with the harmless remainder
        // such as "]0;owned" and "2J" left as it was.
        QVERIFY2(result.err.contains("HTTP 401: Bad key\\x1b]0;owned\\x07\\u009b2J\\u202e!"), qPrintable(result.describe()));
        for (const QByteArray &acting : {QByteArray("\x1b"), QByteArray("\x07"), QByteArray("\xc2\x9b"), QByteArray("\xe2\x80\xae")})
            QVERIFY2(!result.err.contains(acting), qPrintable(result.describe()));
    }

    // The service points elsewhere: the command sends nothing there, exits 3
    // and says where it pointed.
    void aRedirectToAnotherOriginIsRefused_data()
    {
        // With 307 and 308 a client that follows repeats the POST with its body, which here means
        // the photos; with the others it commonly turns into a GET. All five have to be refused
        // alike.
        QTest::addColumn<int>("status");
        for (const int status : {301, 302, 303, 307, 308})
            QTest::addRow("%d", status) << status;
    }

    void aRedirectToAnotherOriginIsRefused()
    {
        QFETCH(int, status);
        // A second server on the same host but another port, which already makes it a different
        // origin.
        LocalChatServer elsewhere;
        QVERIFY(elsewhere.start());
        const QUrl target = elsewhere.url(QStringLiteral("/steal"));
        ChatReply redirect = ChatReply::raw(status, "moved", "text/plain");
        // The absolute address is what the message below has to repeat, so the user can enter it
        // as the endpoint.
        redirect.extraHeaders.append({"Location", target.toEncoded()});
        m_chat.setDefaultReply(redirect);

        const CommandRun result = run({QStringLiteral("caption"), m_photoA});
        QVERIFY2(result.exitCode == 3, qPrintable(result.describe()));
        QVERIFY2(result.err.contains(QStringLiteral("The service redirected to %1; enter that address as the endpoint")
                                         .arg(target.toString())
                                         .toUtf8()),
                 qPrintable(result.describe()));
        QCOMPARE(m_chat.requestCount(), 1);
        // Counts connections and not requests: not even a connection may be opened to the other
        // address.
        QCOMPARE(elsewhere.connectionCount(), 0);
        QCOMPARE(storedCount(), 0);
    }

    // Each reply shape of real servers, from a service the user set in the
    // app (a local server, most often): the captions on stdout, or the exit
    // code and the failure's line on stderr; never counted.
    void repliesOfRealServers_data() { addServerReplyRows(serverReplyCases(), false); }

    // Each row brings its own expected result: captions where shape.counted() holds, otherwise an
    // exit code and a line on stderr. The endpoint stored in the preferences has to win over the
    // one in the configuration.
    void repliesOfRealServers()
    {
        QFETCH(ServerReplyCase, shape);
        useOwnService(m_chat.url(OwnPath));
        m_chat.setDefaultReply(shape.reply);
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--format"), QStringLiteral("json"), m_photoA});
        QVERIFY2(result.exitCode == shape.exitCode, qPrintable(result.describe()));
        QCOMPARE(m_chat.requestCount(), 1);
        // The recorded path shows that the request went to the endpoint from the preferences.
        QCOMPARE(m_chat.requests().first().target, OwnPath.toUtf8());
        if (shape.counted()) {
            const QJsonObject object = QJsonDocument::fromJson(result.out).object();
            QCOMPARE(object[QStringLiteral("captions")].toArray(), QJsonArray::fromStringList(shape.captions));
        } else {
            QVERIFY2(result.out.isEmpty(), qPrintable(result.describe()));
            // Compared from the command's prefix to the line end, so extra words at either end of
            // the message would fail.
            const QByteArray line = "quillora caption: " + shape.commandLine.toUtf8() + '\n';
            QVERIFY2(result.err.contains(line), qPrintable(result.describe()));
        }
        // Holds for successful rows too: generations by the user's own service do not use up the
        // allowance.
        QCOMPARE(storedCount(), 0);
    }

    // No internet: the user's own service on loopback, the network-time port
    // answering nothing, more photos than the day allows; all captioned.
    void ownServiceWritesOfflineBeyondTheDailyLimit()
    {
        useOwnService(m_chat.url(OwnPath));
        // Port 0 lets the system pick a free one. The socket stays open for the whole test, so a
        // datagram sent to it would wait there and be found at the end.
        QUdpSocket silent; // takes the time requests and answers none
        QVERIFY(silent.bind(QHostAddress::LocalHost, 0));
        QProcessEnvironment env = environment();
        // Overrides the answering time server from environment() with the silent socket.
        env.insert(QStringLiteral("QUILLORA_NTP_PORT"), QString::number(silent.localPort()));
        QStringList arguments{QStringLiteral("caption"), QStringLiteral("--each"), QStringLiteral("--format"),
                              QStringLiteral("jsonl")};
        const int photos = 7; // the configuration's daily_limit is 5
        // Alternates between the two files, four times the first and three times the second. The
        // repeated paths are not merged: seven arguments have to give seven requests.
        for (int i = 0; i < photos; ++i)
            arguments << (i % 2 ? m_photoB : m_photoA);
        // Seven generations in one process get twice the usual time limit.
        const CommandRun result = run(arguments, env, 60000);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(m_chat.requestCount(), photos);
        const QList<QByteArray> lines = result.out.trimmed().split('\n');
        QCOMPARE(lines.size(), photos);
        for (const QByteArray &line : lines)
            QCOMPARE(QJsonDocument::fromJson(line).object()[QStringLiteral("captions")].toArray().size(), 2);
        QVERIFY(!silent.hasPendingDatagrams()); // network time was not even asked for
        QCOMPARE(storedCount(), 0);
    }

    // A real wait: the service's Retry-After of one second, kept by the
    // command's own clock, then the captions, counted once.
    void aBusyServiceIsWaitedFor()
    {
        // Queued once, so the first request gets the refusal and the second falls through to the
        // default captions.
        ChatReply busy = ChatReply::serviceError(429, QStringLiteral("Rate limit reached for requests"));
        busy.extraHeaders.append({QByteArray("Retry-After"), QByteArray("1")});
        m_chat.enqueue(busy);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> arrived;
        // Records when each request arrives, in milliseconds since the clock started. The signal
        // comes while run() turns the event loop.
        connect(&m_chat, &LocalChatServer::requestReceived, this, [&](int) { arrived << clock.elapsed(); });
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--format"), QStringLiteral("json"), m_photoA});
        // The lambda refers to local variables, but the connection would live on with the server
        // and the test object. It is cut before the first check, because a failing QVERIFY leaves
        // the method at once.
        disconnect(&m_chat, &LocalChatServer::requestReceived, this, nullptr);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(arrived.size(), 2);
        const qint64 waited = arrived[1] - arrived[0];
        // One second is expected. The lower bound allows 50 ms for timer and measuring inaccuracy,
        // the upper one leaves room for a slow machine.
        QVERIFY2(waited >= 950 && waited < 5000, qPrintable(QString::number(waited)));
        QVERIFY2(result.err.contains("quillora caption: the service is busy — trying again in 1 s\n"),
                 qPrintable(result.describe()));
        QCOMPARE(QJsonDocument::fromJson(result.out).object()[QStringLiteral("captions")].toArray().size(), 2);
        // The refused first attempt is not counted, only the generation that delivered.
        QCOMPARE(storedCount(), 1);
    }

    // The command gives up after three attempts. A fourth request would receive the default
    // captions and end with exit code 0, so queuing exactly three refusals also tests the limit.
    void aServiceBusyEveryTimeFailsWithItsMessage()
    {
        ChatReply busy = ChatReply::serviceError(429, QStringLiteral("Rate limit reached for requests"));
        // Zero seconds, so the attempts follow without a wait and the test stays short.
        busy.extraHeaders.append({QByteArray("Retry-After"), QByteArray("0")});
        for (int i = 0; i < 3; ++i)
            m_chat.enqueue(busy);
        const CommandRun result = run({QStringLiteral("caption"), m_photoA});
        QVERIFY2(result.exitCode == 3, qPrintable(result.describe()));
        QCOMPARE(m_chat.requestCount(), 3);
        QVERIFY2(result.err.contains("quillora caption: the caption service failed: HTTP 429: Rate limit reached for "
                                     "requests\n"),
                 qPrintable(result.describe()));
        QCOMPARE(storedCount(), 0);
    }

    // Plain http to another machine: said once on stderr before anything is
    // sent, however many generations follow; not for a loopback service.
    void plainHttpIsSaidOnce()
    {
        {
            // The .invalid domain is reserved and does not resolve, so nothing leaves the machine;
            // the failed connection is where exit code 3 comes from.
            UserDefaultService store(settingsPath());
            store.serviceEndpoint.set(QStringLiteral("http://caption-box.invalid:8080/v1/chat/completions"));
        }
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--each"), m_photoA, m_photoB});
        QVERIFY2(result.exitCode == 3, qPrintable(result.describe()));
        const QByteArray warning =
            "quillora caption: warning: caption-box.invalid is plain http: the key and the photos travel unencrypted\n";
        // Two photos with --each make two generations, yet the warning may appear only once.
        QCOMPARE(result.err.count(warning), 1);
        // Being the first thing on stderr, the warning comes ahead of the failures of the
        // generations.
        QVERIFY2(result.err.startsWith(warning), qPrintable(result.describe()));

        // Removing the preferences drops the user's endpoint, so the second run uses the loopback
        // service from the configuration.
        QFile::remove(settingsPath());
        const CommandRun loopback = run({QStringLiteral("caption"), m_photoA});
        QVERIFY2(loopback.exitCode == 0, qPrintable(loopback.describe()));
        QVERIFY(!loopback.err.contains("plain http"));
    }

    // The app's services and the command line counting generations in the
    // same preferences at the same moment: no count is lost.
    void theAppAndTheCommandLineLoseNoCount()
    {
        // Both sides make at least this many generations, so that their updates of the shared file
        // overlap many times.
        constexpr int CommandLineGenerations = 100;
        FakeRemoteConfigClient::Entries entries = TestApp::completeConfig();
        entries.insert(QStringLiteral("api_endpoint"), m_chat.url().toString());
        // Far above what both sides can make here, so the allowance does not stop either of them.
        entries.insert(QStringLiteral("usage_configs"), QStringLiteral(R"({"daily_limit": 100000})"));
        // Written to a separate file, because config.json is shared by the other tests and must
        // keep its daily limit of 5.
        const QString config = m_dir.filePath(QStringLiteral("config-unlimited.json"));
        QVERIFY(writeConfigDocument(entries, config));
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QUILLORA_CONFIG_URL"), QUrl::fromLocalFile(config).toString());
        // The same moment is used for the stored usage and for the app's fake clock, so the app
        // takes the stored count as current and adds to it.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        {
            UserDefaultService store(settingsPath());
            // Starts the count at a known zero, from which the total at the end is computed.
            store.dailyUsage.set(DailyUsageModel{now, 0});
        }
        // Small photos: the generations, not the photos, take the time.
        QStringList arguments{QStringLiteral("caption"), QStringLiteral("--each"), QStringLiteral("--format"),
                              QStringLiteral("jsonl")};
        QImage small(64, 48, QImage::Format_RGB32);
        small.fill(QColor(20, 140, 90));
        for (int i = 0; i < CommandLineGenerations; ++i) {
            const QString path = m_home + QStringLiteral("/photo-%1.jpg").arg(i);
            QVERIFY(small.save(path, "JPEG", 80));
            arguments << path;
        }

        // The app's side, in this process on the same file.
        AppServices::Dependencies deps;
        deps.scheduler = &m_scheduler;
        // The same preferences file as the child process: the two processes have to compete for
        // this one.
        deps.settingsPath = settingsPath();
        // Its own data folder, so that the preferences are what the two sides share.
        deps.dataDir = m_home + QStringLiteral("/app-data");
        // The factories capture their values by copy and therefore do not depend on when
        // AppServices calls them.
        deps.makeConfigClient = [entries](AppServices &) { return std::make_unique<FakeRemoteConfigClient>(entries); };
        deps.makeTimeClient = [now](AppServices &) {
            auto time = std::make_unique<FakeNetworkTimeClient>();
            time->setNow(now);
            return time;
        };
        deps.makeKeyring = [](AppServices &) -> std::unique_ptr<SecretStore> { return nullptr; };
        AppServices app(std::move(deps));
        // The endpoint and the limit come from the configuration, so generating has to wait until
        // it has been taken in.
        QTRY_VERIFY(app.remoteConfig().didGetConfigPublisher().value());
        const std::optional<PhotoModel> photo = PhotoPreparation::prepare(m_photoA, 512, 512);
        QVERIFY(photo);

        // This test starts the process itself and so has to queue the time replies that run()
        // would otherwise queue.
        for (int i = 0; i < 8; ++i)
            m_time.queue(ScriptedReply{QDateTime::currentDateTimeUtc()});
        // run() returns only when the child has ended, which would leave no time to generate here
        // meanwhile, so the process is started directly.
        QProcess commandLine;
        commandLine.setProcessEnvironment(env);
        commandLine.start(QStringLiteral(QUILLORA_APP_BINARY), arguments);
        QVERIFY(commandLine.waitForStarted(10000));
        // Generations here for as long as the command line makes its own.
        int made = 0;
        QElapsedTimer clock;
        clock.start();
        // Goes on until the child has ended and at least 100 generations were made here, whichever
        // takes longer. The clock ends the loop after two minutes if one side hangs.
        while ((commandLine.state() != QProcess::NotRunning || made < CommandLineGenerations) && clock.elapsed() < 120000) {
            std::optional<GenerationOutcome> outcome;
            app.captionGenerator().generate(QStringLiteral("same moment"), CaptionOptionModel{}, {photo->link},
                                            [&outcome](const GenerationOutcome &o) { outcome = o; });
            // Waiting this way turns the event loop, which also lets the chat and time servers
            // answer the child process.
            QVERIFY(QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 10000));
            QCOMPARE(outcome->status, GenerationOutcome::Status::captions);
            ++made;
        }
        // The state is asked first because waitForFinished returns false for a process that has
        // already ended.
        QVERIFY(commandLine.state() == QProcess::NotRunning || commandLine.waitForFinished(60000));
        const QByteArray out = commandLine.readAllStandardOutput();
        QVERIFY2(commandLine.exitCode() == 0, commandLine.readAllStandardError().constData());
        // The closing quote in the search text keeps "caption" from matching; each finished
        // generation writes the "captions" key once.
        QCOMPARE(out.count("\"captions\""), CommandLineGenerations);
        QVERIFY(made >= CommandLineGenerations);

        UserDefaultService store(settingsPath());
        // If one side overwrote an increment of the other, the total would be lower. With 130 made
        // here, for example, the file has to say 230.
        QCOMPARE(store.dailyUsage.get().count, qint64(made + CommandLineGenerations));
    }

    void aStalledServiceEndsAfterTheTimeout()
    {
        // The server takes the request and sends no answer, so only the command's own timeout can
        // end the run.
        m_chat.setDefaultReply(ChatReply::stall());
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--timeout"), QStringLiteral("1"), m_photoA});
        QVERIFY2(result.exitCode == 3, qPrintable(result.describe()));
        // Generous against the one second asked for, to cover start-up on a slow machine, but well
        // below the 30 s after which run() would give up.
        QVERIFY2(result.elapsedMs < 15000, qPrintable(QString::number(result.elapsedMs)));
        QVERIFY(result.err.contains("the caption service failed"));
        QCOMPARE(storedCount(), 0);
    }

    void aUsedUpAllowanceSendsNothing()
    {
        {
            // The inner scope closes the store before the command starts and reads the file.
            UserDefaultService store(settingsPath());
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            // Far over any daily limit: stored counts are clamped to it.
            store.dailyUsage.change([now](DailyUsageModel &m) {
                // Dated a minute before the run, so the stored usage is recent and does not lie in
                // the future.
                m.time = now - 60;
                m.count = 1000000;
            });
        }
        const CommandRun result = run({QStringLiteral("caption"), m_photoA});
        QVERIFY2(result.exitCode == 4, qPrintable(result.describe()));
        QVERIFY(result.err.contains("the daily allowance is used up"));
        QCOMPARE(m_chat.requestCount(), 0);
        // The allowance is checked before the service is contacted, so there is not even a
        // connection.
        QCOMPARE(m_chat.connectionCount(), 0);
    }

    // With the configured service the daily allowance depends on network time, so a missing answer
    // stops the command with exit code 5 before anything is sent. The user's own service does not
    // need it, as ownServiceWritesOfflineBeyondTheDailyLimit shows.
    void withoutNetworkTimeNothingIsSent()
    {
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QUILLORA_NTP_PORT"), QStringLiteral("9")); // nobody answers there
        const CommandRun result = run({QStringLiteral("caption"), m_photoA}, env);
        QVERIFY2(result.exitCode == 5, qPrintable(result.describe()));
        QVERIFY(result.err.contains("no network time"));
        QCOMPARE(m_chat.connectionCount(), 0);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString photo = QStringLiteral("%PHOTO%");
        QTest::newRow("no photo") << QStringList{QStringLiteral("caption")} << QStringLiteral("no photo given");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("caption"), QStringLiteral("--colour"), photo}
                                        << QStringLiteral("Unknown option 'colour'");
        QTest::newRow("unknown mood")
            << QStringList{QStringLiteral("caption"), QStringLiteral("--mood"), QStringLiteral("tone_angry"), photo}
            << QStringLiteral("--mood: no option \"tone_angry\"");
        QTest::newRow("unknown language")
            << QStringList{QStringLiteral("caption"), QStringLiteral("--language"), QStringLiteral("xx"), photo}
            << QStringLiteral("--language: no language \"xx\"");
        QTest::newRow("emoji yes") << QStringList{QStringLiteral("caption"), QStringLiteral("--emoji"),
                                                  QStringLiteral("yes"), photo}
                                   << QStringLiteral("--emoji takes on or off");
        QTest::newRow("format xml") << QStringList{QStringLiteral("caption"), QStringLiteral("--format"),
                                                   QStringLiteral("xml"), photo}
                                    << QStringLiteral("--format takes text, json or jsonl");
        // Without --each all six would go into one generation, one more than the five it may hold.
        QTest::newRow("six photos, five allowed")
            << QStringList{QStringLiteral("caption"), photo, photo, photo, photo, photo, photo}
            << QStringLiteral("at most 5 photos in one generation");
        QTest::newRow("a missing photo") << QStringList{QStringLiteral("caption"), QStringLiteral("/nonexistent/x.jpg")}
                                         << QStringLiteral("/nonexistent/x.jpg: no such file");
        const QString each = QStringLiteral("--each");
        QTest::newRow("no jobs") << QStringList{QStringLiteral("caption"), each, QStringLiteral("--jobs"),
                                                QStringLiteral("0"), photo}
                                 << QStringLiteral("--jobs takes 1 to 32, not \"0\"");
        // The first value above the upper bound, as the row before it has the first one below the
        // lower bound.
        QTest::newRow("33 jobs") << QStringList{QStringLiteral("caption"), each, QStringLiteral("--jobs"),
                                                QStringLiteral("33"), photo}
                                 << QStringLiteral("--jobs takes 1 to 32");
        QTest::newRow("resume without each")
            << QStringList{QStringLiteral("caption"), QStringLiteral("--resume"), QStringLiteral("%DIR%/r.jsonl"), photo}
            << QStringLiteral("--resume works photo by photo: add --each");
        QTest::newRow("resume into text")
            << QStringList{QStringLiteral("caption"), each, QStringLiteral("--format"), QStringLiteral("text"),
                           QStringLiteral("--resume"), QStringLiteral("%DIR%/r.jsonl"), photo}
            << QStringLiteral("--resume reads and adds jsonl results");
        // Results added to a photo would spoil it.
        QTest::newRow("resume naming a photo")
            << QStringList{QStringLiteral("caption"), each, QStringLiteral("--resume"), m_photoB, photo}
            << QStringLiteral("not a file of results");
        QTest::newRow("shard 4 of 3") << QStringList{QStringLiteral("caption"), each, QStringLiteral("--shard"),
                                                     QStringLiteral("4/3"), photo}
                                      << QStringLiteral("--shard takes K/N, 1 <= K <= N, not \"4/3\"");
        QTest::newRow("a folder without photos")
            << QStringList{QStringLiteral("caption"), each, QStringLiteral("%DIR%")}
            << QStringLiteral("no photo found");
        QTest::newRow("options with an argument")
            << QStringList{QStringLiteral("options"), QStringLiteral("extra")} << QStringLiteral("takes no arguments");
    }

    // A wrong call has to end with exit code 2, a message on stderr, nothing on stdout and no
    // connection to the service.
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Replaces within each string, so "%DIR%/r.jsonl" turns into a path in that folder.
        arguments.replaceInStrings(QStringLiteral("%PHOTO%"), m_photoA);
        arguments.replaceInStrings(QStringLiteral("%DIR%"), m_dir.filePath(QStringLiteral("no-photos")));
        const CommandRun result = run(arguments);
        QVERIFY2(result.exitCode == 2, qPrintable(result.describe()));
        QVERIFY2(result.err.contains(message.toUtf8()), qPrintable(result.describe()));
        QVERIFY(result.out.isEmpty());
        QCOMPARE(m_chat.connectionCount(), 0);
    }

    // Scripts depend on the ids and on their order, so most lists are compared as a whole rather
    // than searched.
    void optionsAndHelpListWhatScriptsNeed()
    {
        const CommandRun json = run({QStringLiteral("options"), QStringLiteral("--format"), QStringLiteral("json")});
        QVERIFY2(json.exitCode == 0, qPrintable(json.describe()));
        const QJsonObject object = QJsonDocument::fromJson(json.out).object();
        // Collects the "id" of every object in the named list, in the order printed; a list that
        // is missing gives an empty result and fails the comparison.
        const auto ids = [&object](const QString &name) {
            QStringList list;
            for (const QJsonValue &v : object[name].toArray())
                list.append(v.toObject()[QStringLiteral("id")].toString());
            return list;
        };
        QCOMPARE(ids(QStringLiteral("lengths")),
                 QStringList({"length_auto", "length_short", "length_long"}));
        QCOMPARE(ids(QStringLiteral("moods")), QStringList({"tone_auto", "tone_funny", "tone_calm"}));
        QVERIFY(ids(QStringLiteral("audiences")).contains(QStringLiteral("audience_family")));
        QCOMPARE(ids(QStringLiteral("languages")), QStringList({"us", "fr", "vn"}));

        const CommandRun text = run({QStringLiteral("options")});
        QVERIFY2(text.exitCode == 0, qPrintable(text.describe()));
        // The heading names the option, and the first entry has to follow on the next line,
        // indented by two spaces.
        QVERIFY(text.out.contains("Moods (--mood)\n  tone_auto "));
        QVERIFY(text.out.contains("Languages (--language)\n  us "));

        // Help is no error: exit code 0 and the text on stdout. Each piece is checked by itself,
        // so a failure names the one that is missing.
        const CommandRun help = run({QStringLiteral("caption"), QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const char *line : {"Usage: quillora caption [options] PHOTO...", "--each", "--format <text|json|jsonl>",
                                 "--jobs <N>", "--resume <FILE>", "--shard <K/N>", "--recursive", "--output <FILE>",
                                 "  4    the daily allowance is used up", "  130  interrupted"})
            QVERIFY2(help.out.contains(line), line);
        QCOMPARE(m_chat.connectionCount(), 0);
    }

    // A streamed reply: text and jsonl print each caption the moment it is
    // whole (flushed, while the reply is still being written), json at the
    // end; what printed as it came is not printed again. A reply that stops
    // after two keeps them, counted, with the reason on stderr (exit 3).
    void streamedCaptionsPrintAsTheyArrive_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("complete");
        // Three formats, each once with the whole reply and once broken off, make six rows.
        for (const QString &format : {QStringLiteral("text"), QStringLiteral("jsonl"), QStringLiteral("json")}) {
            QTest::newRow(qPrintable(format + QStringLiteral(", whole"))) << format << true;
            QTest::newRow(qPrintable(format + QStringLiteral(", stopped after two"))) << format << false;
        }
    }

    void streamedCaptionsPrintAsTheyArrive()
    {
        QFETCH(QString, format);
        QFETCH(bool, complete);
        const QStringList three{"One", "Two", "Three"};
        FakeRemoteConfigClient::Entries entries = TestApp::completeConfig();
        entries.insert(QStringLiteral("api_endpoint"), m_chat.url().toString());
        // The setting that makes the request ask for a streamed reply, which the check of "stream"
        // in the request body confirms.
        entries.insert(QStringLiteral("stream_replies"), QStringLiteral("true"));
        const QString config = m_dir.filePath(QStringLiteral("streaming.json"));
        QVERIFY(writeConfigDocument(entries, config));
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QUILLORA_CONFIG_URL"), QUrl::fromLocalFile(config).toString());

        // The second caption is whole after 13 events; then a pause (or the end).
        ChatReply reply = ChatReply::stream(ChatReply::contentEvents(ChatReply::captionPayload(three), 4));
        if (complete) {
            // Piece 13 is the fourteenth, the first one after the second caption is whole. Its
            // delay has to be longer than the 700 ms the test waits before it looks, and shorter
            // than the 2 s timeout, or the run would break off.
            reply.pieces[13].delayMs = 1400;
        } else {
            // Keeps pieces 0 to 12 and then leaves the connection silent, so the 2 s timeout is
            // what ends the reply.
            reply.pieces = reply.pieces.mid(0, 13);
            reply.streamEnd = ChatReply::StreamEnd::Stall;
        }
        m_chat.setDefaultReply(reply);
        // Output read while the process runs is taken out of its buffer and does not appear in
        // result.out again, so both parts are joined to get the whole.
        QByteArray seenWhileWriting;
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--format"), format, QStringLiteral("--timeout"),
                                QStringLiteral("2"), m_photoA},
                               env, 30000, [&](QProcess &process) {
                                   // Inside the lambda a failing check returns from the lambda
                                   // only. Waiting for the request first means that the 700 ms do
                                   // not include the start of the process.
                                   QVERIFY(m_chat.waitForRequests(1, 20000));
                                   QTest::qWait(700); // the two captions are out by now, the rest is not
                                   QCOMPARE(process.state(), QProcess::Running);
                                   seenWhileWriting = process.readAllStandardOutput();
                               });
        const QByteArray out = seenWhileWriting + result.out;
        // Captions that were kept do not make a broken reply a success: the exit code is still 3.
        QVERIFY2(result.exitCode == (complete ? 0 : 3), qPrintable(result.describe()));
        QCOMPARE(m_chat.requests().first().json()[QStringLiteral("stream")], QJsonValue(true));
        const QStringList captions = complete ? three : QStringList{"One", "Two"};
        if (format == QLatin1String("text")) {
            QCOMPARE(seenWhileWriting, QByteArray("One\nTwo\n"));
            QCOMPARE(out, (captions.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        } else if (format == QLatin1String("jsonl")) {
            QByteArray expected;
            // Written out by hand to fix the exact bytes of a line: compact, with sorted keys and
            // an index that starts at 0.
            for (int i = 0; i < 2; ++i)
                expected += QStringLiteral(R"({"caption":"%1","index":%2,"photos":["%3"]})").arg(three[i]).arg(i).arg(m_photoA).toUtf8() + '\n';
            QCOMPARE(seenWhileWriting, expected);
            // The text after the last newline is an empty piece; taking it off also proves that
            // the output ends with a complete line.
            QList<QByteArray> lines = out.split('\n');
            QCOMPARE(lines.takeLast(), QByteArray());
            // Three captions and the closing result make 4 lines; stopped after two it is 2 + 1 =
            // 3.
            QCOMPARE(lines.size(), complete ? 4 : 3); // a line a caption as it came, then the generation's
            const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
            QCOMPARE(last[QStringLiteral("captions")].toArray(), QJsonArray::fromStringList(captions));
            QCOMPARE(last.contains(QStringLiteral("error")), !complete);
        } else {
            // A json document can be written only when its content is complete, so nothing may
            // appear early.
            QVERIFY(seenWhileWriting.isEmpty());
            const QJsonObject object = QJsonDocument::fromJson(out).object();
            QCOMPARE(object[QStringLiteral("captions")].toArray(), QJsonArray::fromStringList(captions));
            QCOMPARE(object.contains(QStringLiteral("error")), !complete);
        }
        if (!complete)
            QVERIFY2(result.err.contains("quillora caption: The reply stopped after 2 captions: The service sent nothing for 2 s\n"),
                     qPrintable(result.describe()));
        // The stopped reply counts as well, because it delivered captions.
        QCOMPARE(storedCount(), 1);
    }

    void ctrlCDropsTheRequestAndCountsNothing()
    {
        // The reply does not come, so the process cannot finish by itself before the signal
        // reaches it.
        m_chat.setDefaultReply(ChatReply::stall());
        // The signal is sent only after the request has arrived, so that it interrupts a
        // generation under way and not the start of the program.
        const CommandRun result = run({QStringLiteral("caption"), m_photoA}, environment(), 30000, [this](QProcess &process) {
            QVERIFY(m_chat.waitForRequests(1, 20000));
            ::kill(pid_t(process.processId()), SIGINT);
        });
        // 130 is the shell's convention for an end by SIGINT: 128 plus signal number 2.
        QVERIFY2(result.exitCode == 130, qPrintable(result.describe()));
        QVERIFY(result.out.isEmpty());
        QVERIFY(result.err.contains("interrupted"));
        QCOMPARE(storedCount(), 0);
        // The connection was dropped, not left to time out.
        QTRY_COMPARE_WITH_TIMEOUT(m_chat.openConnectionCount(), 0, 5000);
    }

    void runsWithNoDisplayAndNoWindow()
    {
        QProcessEnvironment env = environment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Makes Qt log which plugin folders it searches, and the checks below read that log.
        env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--verbose"), m_photoA}, env);
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(result.out, QByteArray("Golden hour by the sea\nSalt in the air\n"));
        // Plugins were looked for (the JPEG reader), but never a platform plugin:
        // without a display, a window would have needed one.
        QVERIFY2(result.err.contains("imageformats"), qPrintable(result.describe()));
        // This absence means something only because the "imageformats" check above has shown that
        // the plugin log is there.
        QVERIFY2(!result.err.contains("/platforms"), qPrintable(result.describe()));
        QVERIFY(!result.err.contains("No display found"));
    }

    // The same inputs through the home screen's path, in this process, and
    // through the command: the service receives the same bytes.
    void theRequestIsTheAppsByteForByte()
    {
        // Quotes and letters beyond ASCII have to be escaped and encoded alike on both paths, or
        // the bodies would differ.
        const QString context = QStringLiteral("sunset, \"quotes\" and ünïcödé");
        const CommandRun result = run({QStringLiteral("caption"), QStringLiteral("--context"), context, m_photoA});
        QVERIFY2(result.exitCode == 0, qPrintable(result.describe()));
        QCOMPARE(m_chat.requestCount(), 1);
        const RecordedChatRequest fromCommand = m_chat.requests().first();

        FakeRemoteConfigClient::Entries entries = TestApp::completeConfig();
        entries.insert(QStringLiteral("api_endpoint"), m_chat.url().toString());
        // The app runs in this process with the same configuration entries and the same chat
        // server, so its request is recorded right behind the command's.
        TestApp app(entries);
        app.store().applyFirstRunSwitchOn(); // as every launch of the app does
        QVERIFY(app.waitForConfig());
        // The photo is scaled with the limits from the configuration; other limits would give a
        // different JPEG and so a different body.
        const LimitConfigModel limits = app.services->remoteConfig().limitConfigPublisher().value();
        const std::optional<PhotoModel> photo =
            PhotoPreparation::prepare(m_photoA, double(limits.maxWidth), double(limits.maxHeight));
        QVERIFY(photo);
        bool done = false;
        app.services->homeViewModel().generateCaptions(context, {*photo},
                                                       [&done](const Result<ResponseData> &) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QCOMPARE(m_chat.requestCount(), 2);
        const RecordedChatRequest fromApp = m_chat.requests().at(1);

        // Two empty or failed requests would also be equal; the size shows that there is a real
        // body to compare.
        QVERIFY(fromCommand.body.size() > 1000);
        // Compared as a condition, so a failure prints this sentence and not two bodies full of
        // base64.
        QVERIFY2(fromCommand.body == fromApp.body, "the command's request body differs from the app's");
        QCOMPARE(fromCommand.header("Authorization"), fromApp.header("Authorization"));
        QCOMPARE(fromCommand.header("Content-Type"), fromApp.header("Content-Type"));
        QCOMPARE(fromCommand.target, fromApp.target);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below it;
// without that include the meta-object code would be missing when linking.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
