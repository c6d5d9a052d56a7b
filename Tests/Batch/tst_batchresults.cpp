// What a batch's results file holds, how results are added to it, and how
// the batch tells where it stands.

#include "Services/Batch/BatchProgress.h"
#include "Services/Batch/ResultFile.h"
#include "Services/Batch/ResultLog.h"
#include "Support/TestData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The 250 ms part matters: a text form that dropped milliseconds would fail the round trip in
// stampsAreWrittenAsTheyAreRead.
const PhotoStamp Stamp{1234, 1767225600250}; // 2026-01-01T00:00:00.250Z

// Compact JSON contains no line break, so the newline added here makes one result exactly one
// line. Callers that cut bytes off the end lose this newline first.
QByteArray success(const QString &path, const PhotoStamp &stamp = Stamp)
{
    QJsonObject object = ResultLog::photoMembers(path, stamp);
    object.insert(QStringLiteral("captions"), QJsonArray{QStringLiteral("A caption")});
    object.insert(QStringLiteral("model"), QStringLiteral("m"));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Carries the same stamp as a success, so what keeps the photo from being done is its error and
// not a stamp that differs.
QByteArray failure(const QString &path)
{
    QJsonObject object = ResultLog::photoMembers(path, Stamp);
    object.insert(QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), 3}});
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

// The file tests write bytes into a fresh file, or let ResultFile append them, then check what
// ResultLog or a plain read makes of the contents. Only the progress test works without files, on
// times passed in as milliseconds.
class TestBatchResults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Gives each file a name of its own, so a data row can't see what an earlier row wrote to the
    // shared directory.
    int m_files = 0;

    QString fileWith(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("results-%1.jsonl").arg(++m_files));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

private Q_SLOTS:
    void stampsAreWrittenAsTheyAreRead()
    {
        const QJsonObject members = ResultLog::photoMembers(QStringLiteral("a.jpg"), Stamp);
        QCOMPARE(members[QStringLiteral("photos")].toArray(), QJsonArray{QStringLiteral("a.jpg")});
        QCOMPARE(members[QStringLiteral("size")].toInteger(), 1234);
        QCOMPARE(members[QStringLiteral("modified")].toString(), QStringLiteral("2026-01-01T00:00:00.250Z"));
        // Text back to milliseconds must give the very number it came from, since isDone tells
        // photos apart by a single millisecond.
        QCOMPARE(PhotoStamp::parseModified(Stamp.modifiedText()), Stamp.modifiedMs);
        // Not a file: no stamp, and none written.
        QVERIFY(!PhotoStamp::of(m_dir.path()));
        // Without a stamp the size member is left out altogether, not written as zero.
        QVERIFY(!ResultLog::photoMembers(QStringLiteral("b.jpg"), std::nullopt).contains(QStringLiteral("size")));
    }

    void theLogHoldsOnlyWholeSuccesses_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("done");
        QTest::addColumn<QStringList>("notDone");
        QTest::newRow("successes and a failure")
            << success("a.jpg") + failure("b.jpg") + success("c.jpg") << QStringList{"a.jpg", "c.jpg"}
            << QStringList{"b.jpg"};
        // Members are written in sorted order, so the line ends in "size":1234}. Taking off five
        // bytes removes the newline, the brace and 234, which leaves "size":1 and JSON that
        // doesn't parse.
        QByteArray cut = success("b.jpg");
        cut.chop(5);
        QTest::newRow("a last line cut off by a kill") << success("a.jpg") + cut << QStringList{"a.jpg"}
                                                      << QStringList{"b.jpg"};
        // The broken line costs only itself: once a newline ends it, the success after it is read
        // as usual.
        QTest::newRow("a line cut off, then ended by the next run")
            << success("a.jpg") + cut + "\n" + success("c.jpg") << QStringList{"a.jpg", "c.jpg"} << QStringList{"b.jpg"};
        // The first line has "caption" and no stamp, the second has "captions" beside an error.
        // Neither makes a.jpg done, so captions alone are not proof of success.
        QTest::newRow("a streamed reply: its caption lines, then its result cut short")
            << QByteArray("{\"caption\":\"x\",\"index\":0,\"photos\":[\"a.jpg\"]}\n")
                   + QByteArray("{\"captions\":[\"x\"],\"error\":{\"code\":3},\"modified\":\"2026-01-01T00:00:00.250Z\","
                                "\"photos\":[\"a.jpg\"],\"size\":1234}\n")
                   + success("b.jpg")
            << QStringList{"b.jpg"} << QStringList{"a.jpg"};
        QTest::newRow("blank lines") << "\n" + success("a.jpg") + "\n\n" << QStringList{"a.jpg"} << QStringList{};
        // The first line holds another stamp for the same path; it must not hide the later line
        // that matches.
        QTest::newRow("a photo done twice, after it changed")
            << success("a.jpg", PhotoStamp{1, 1}) + success("a.jpg") << QStringList{"a.jpg"} << QStringList{};
        QTest::newRow("a generation of two photos is not one photo's")
            << QByteArray("{\"photos\":[\"a.jpg\",\"b.jpg\"],\"captions\":[\"x\"]}\n") << QStringList{}
            << QStringList{"a.jpg", "b.jpg"};
        QTest::newRow("no stamp: written by an older run") << QByteArray("{\"photos\":[\"a.jpg\"],\"captions\":[]}\n")
                                                           << QStringList{} << QStringList{"a.jpg"};
        QTest::newRow("empty") << QByteArray() << QStringList{} << QStringList{"a.jpg"};
    }

    void theLogHoldsOnlyWholeSuccesses()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, done);
        QFETCH(QStringList, notDone);
        const Result<ResultLog> log = ResultLog::read(fileWith(file));
        QVERIFY(log);
        for (const QString &path : done)
            QVERIFY2(log.value().isDone(path, Stamp), qPrintable(path));
        for (const QString &path : notDone)
            QVERIFY2(!log.value().isDone(path, Stamp), qPrintable(path));
        // Both parts of the stamp must match: one byte more, or one millisecond later, and the
        // photo counts as not done, even in the rows where a.jpg succeeded.
        QVERIFY(!log.value().isDone(QStringLiteral("a.jpg"), PhotoStamp{Stamp.size + 1, Stamp.modifiedMs}));
        QVERIFY(!log.value().isDone(QStringLiteral("a.jpg"), PhotoStamp{Stamp.size, Stamp.modifiedMs + 1}));
    }

    void aFileThatIsNotOursIsLeftAlone()
    {
        // A photo named by mistake, or any text: adding JSON lines to it would spoil it.
        const Result<ResultLog> photo = ResultLog::read(fileWith("\xff\xd8\xff\xe0 not results\nat all\n"));
        QVERIFY(!photo);
        QVERIFY2(photo.error().description.contains(QStringLiteral("not a file of results")),
                 qPrintable(photo.error().description));
        // A missing file is no error, unlike one with foreign contents, because a batch has no
        // results file before its first run.
        QVERIFY(ResultLog::read(m_dir.filePath(QStringLiteral("not-there.jsonl")))); // a first run
    }

    void resultsAreAddedWholeAndLinesMended()
    {
        // Seven bytes off the end leave the line at "size" with no value and no newline, as a
        // write stopped halfway would.
        QByteArray cut = success("a.jpg");
        cut.chop(7);
        const QString path = fileWith(cut);
        {
            // The scope destroys the ResultFile before the contents are compared. Its open and
            // append return an optional error, so a negated call means success.
            ResultFile file;
            QVERIFY(!file.open(path));
            QVERIFY(!file.wasEmpty());
            QVERIFY(!file.append(success("b.jpg")));
        }
        // The cut bytes stay where they are and only gain a newline, so nothing already in the
        // file is removed.
        QCOMPARE(fileContents(path), cut + "\n" + success("b.jpg"));
        const Result<ResultLog> log = ResultLog::read(path);
        QVERIFY(log);
        QVERIFY(log.value().isDone(QStringLiteral("b.jpg"), Stamp));

        // Two writers at once (two shards into one file): whole lines each.
        const QString shared = m_dir.filePath(QStringLiteral("shared.jsonl"));
        // A line of over 20,000 bytes gives a write done in pieces plenty of room to be
        // interrupted by the other process.
        const QByteArray big = success(QString(20000, QLatin1Char('p')));
        // Each process opens the shared file itself after the fork, so the two have separate
        // descriptors, as two separate batches would.
        const pid_t child = ::fork();
        // The child reports through its exit status, because a QVERIFY failing there would be
        // recorded only in its own copy of the test. Leaving by _exit skips destructors, so the
        // child doesn't delete the temporary directory the parent still uses.
        if (child == 0) {
            ResultFile file;
            bool ok = !file.open(shared);
            for (int i = 0; ok && i < 50; ++i)
                ok = !file.append(big);
            ::_exit(ok ? 0 : 1);
        }
        ResultFile file;
        QVERIFY(!file.open(shared));
        for (int i = 0; i < 50; ++i)
            QVERIFY(!file.append(success(QStringLiteral("parent-%1.jpg").arg(i))));
        // Waiting for the child comes before reading, otherwise some of its 50 lines might not be
        // there yet.
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QCOMPARE(WEXITSTATUS(status), 0);
        const QList<QByteArray> lines = fileContents(shared).split('\n');
        QCOMPARE(lines.size(), 101); // the last one empty
        // Stops before the last piece, which is the empty text after the final newline and would
        // not parse as JSON.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(!QJsonDocument::fromJson(lines[i]).isNull(), "a line mixed from two writers");
    }

    void aFolderIsNoResultsFile()
    {
        ResultFile file;
        const std::optional<Error> error = file.open(m_dir.path());
        QVERIFY(error);
        QVERIFY2(error->description.startsWith(m_dir.path() + QStringLiteral(": ")), qPrintable(error->description));
    }

    void progressSaysWhereTheBatchStands()
    {
        // At the starting time of 1000 ms nothing is done and no time has passed, so the line
        // leaves out both speed and ETA. The 50 skipped photos are not part of the 200 and show up
        // only in the summary.
        BatchProgress progress(200, 50, 1000);
        QCOMPARE(progress.statusLine(1000), QStringLiteral("0/200 photos"));
        for (int i = 0; i < 38; ++i)
            progress.addCaptioned();
        progress.addFailed();
        progress.addFailed();
        // 40 photos in 10 s: 4 a second, 160 left take 40 s.
        QCOMPARE(progress.statusLine(11000), QStringLiteral("40/200 photos, 2 failed, 4.0 photos/s, ETA 0:40"));
        QCOMPARE(progress.summary(11000),
                 QStringLiteral("38 captioned, 2 failed, 50 skipped in 0:10 (240.0 photos per minute)"));

        // One photo in 5 s leaves 9,999 at 5 s each: 49,995 s, or 13:53:15. The status line drops
        // a failure count of zero, while the summary keeps it but drops the skipped count.
        BatchProgress slow(10000, 0, 0);
        slow.addCaptioned();
        QCOMPARE(slow.statusLine(5000), QStringLiteral("1/10000 photos, 0.2 photos/s, ETA 13:53:15"));
        QCOMPARE(slow.summary(5000), QStringLiteral("1 captioned, 0 failed in 0:05 (12.0 photos per minute)"));
        // Hours appear from 3600 s on, and only then are the minutes padded to two digits.
        QCOMPARE(BatchProgress::duration(59), QStringLiteral("0:59"));
        QCOMPARE(BatchProgress::duration(3600), QStringLiteral("1:00:00"));
    }
};

QTEST_GUILESS_MAIN(TestBatchResults)
#include "tst_batchresults.moc"
