// Which photos a batch does: folders walked, shards, results already there.

#include "Services/Batch/BatchPlan.h"
#include "Services/Batch/PhotoWalk.h"
#include "Services/Batch/ResultLog.h"
#include "Services/Batch/Shard.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The hash as the README documents it, written out again here so the two
// cannot share a mistake: FNV-1a, 64 bit, over the path's UTF-8 bytes.
quint64 documentedHash(const QByteArray &bytes)
{
    // The XOR comes before the multiplication, which is what sets FNV-1a apart from FNV-1. The
    // product is meant to wrap at 64 bits, which unsigned arithmetic guarantees. Empty input
    // returns this starting value.
    quint64 h = 0xcbf29ce484222325ULL;
    // The bytes must be read as unsigned: where char is signed, a byte of 0x80 or more, as in "ü",
    // would be sign-extended and flip the upper bits of the hash.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Creates missing parent folders and replaces any earlier content. The result of mkpath() is not
// looked at, because a folder that could not be made shows up as a failed open.
bool touch(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

// The slots share one temporary tree, built once before the first of them. The plan case at the
// end lengthens a photo in it, which the walks would not notice as they compare names only.
class TestBatchPhotos : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    [[nodiscard]] QString at(const QString &relative) const { return m_dir.filePath(relative); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A catalogue as people keep one: photos, notes, hidden files, a link
        // back up the tree and a link to a folder beside it.
        for (const char *name : {"shop/b.jpg", "shop/A.JPG", "shop/c.png", "shop/notes.txt", "shop/.hidden.jpg",
                                 "shop/.thumbs/t.jpg", "shop/shoes/z.webp", "shop/shoes/a.jpeg",
                                 "shop/shoes/deep/x.bmp", "shop/shoes/readme", "shop/ünïcode.jpg",
                                 "shop/a.jpg.bak", "elsewhere/linked.gif"})
            QVERIFY(touch(at(QString::fromUtf8(name))));
        // The first argument is the target and the second the link. This one leads from
        // shop/shoes/loop back to shop, so a walk that followed it blindly would go round and
        // round.
        QVERIFY(QFile::link(at(QStringLiteral("shop")), at(QStringLiteral("shop/shoes/loop"))));
        QVERIFY(QFile::link(at(QStringLiteral("elsewhere")), at(QStringLiteral("shop/more"))));
        // Gives a folder whose only file is hidden, which the walk must report as having no photo.
        QVERIFY(touch(at(QStringLiteral("empty/.only-hidden.jpg"))));
    }

    void foldersAreWalkedInByteOrder_data()
    {
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<QStringList>("expected");
        // Subfolders and the linked folder are left out, as are the hidden photo, the notes and
        // the .bak file. Upper case comes first in bytes: "A" is 0x41 and "b" is 0x62, while "ü"
        // starts with 0xc3 and ends the list.
        QTest::newRow("the folder alone") << false
                                          << QStringList{"shop/A.JPG", "shop/b.jpg", "shop/c.png",
                                                         "shop/ünïcode.jpg"};
        // "A" < "b" < "c" < "m" < "s" < "ü" in bytes; the link back up ("loop")
        // and the hidden ones are not walked; the linked folder is.
        QTest::newRow("recursive") << true
                                   << QStringList{"shop/A.JPG", "shop/b.jpg", "shop/c.png", "shop/more/linked.gif",
                                                  "shop/shoes/a.jpeg", "shop/shoes/deep/x.bmp", "shop/shoes/z.webp",
                                                  "shop/ünïcode.jpg"};
    }

    void foldersAreWalkedInByteOrder()
    {
        QFETCH(bool, recursive);
        QFETCH(QStringList, expected);
        const QString root = at(QStringLiteral("shop"));
        const PhotoWalk::Found found =
            PhotoWalk::expand({root}, recursive ? PhotoWalk::Depth::recursive : PhotoWalk::Depth::folderOnly);
        QStringList relative;
        for (const QString &photo : found.photos) {
            QVERIFY2(photo.startsWith(root + QLatin1Char('/')), qPrintable(photo)); // as the user wrote the folder
            // Cuts off the temporary folder and the slash after it, leaving names such as
            // shop/b.jpg that can be compared on any machine.
            relative.append(photo.mid(m_dir.path().size() + 1));
        }
        QCOMPARE(relative, expected);
        QVERIFY(found.problems.isEmpty());
        // The same walk twice gives the same list: nothing depends on the file system's order.
        QCOMPARE(PhotoWalk::expand({root}, PhotoWalk::Depth::recursive).photos,
                 PhotoWalk::expand({root}, PhotoWalk::Depth::recursive).photos);
    }

    void argumentsKeepTheirOrderAndFilesAreTakenAsGiven()
    {
        const QString note = at(QStringLiteral("shop/notes.txt"));
        const QString missing = at(QStringLiteral("nowhere.jpg"));
        // Mixes a file that is no photo, a folder, a missing file, a folder without photos and a
        // repeated folder. As the depth is folderOnly, deep/x.bmp must not turn up.
        const PhotoWalk::Found found = PhotoWalk::expand(
            {note, at(QStringLiteral("shop/shoes")), missing, at(QStringLiteral("empty")), at(QStringLiteral("shop/shoes"))},
            PhotoWalk::Depth::folderOnly);
        // A file named is the user's choice (it fails when prepared if it is
        // no photo); a folder given twice is walked once.
        QCOMPARE(found.photos, QStringList({note, at(QStringLiteral("shop/shoes/a.jpeg")),
                                            at(QStringLiteral("shop/shoes/z.webp")), missing}));
        // Only the empty folder is a problem. The missing file stays in the photo list, and the
        // repeated folder is passed over without a word.
        QCOMPARE(found.problems.size(), 1);
        QVERIFY2(found.problems[0].startsWith(at(QStringLiteral("empty")) + QStringLiteral(": no photo")),
                 qPrintable(found.problems[0]));
    }

    void photoNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("photo");
        QTest::newRow("jpg") << "a.jpg" << true;
        QTest::newRow("upper case") << "IMG_0001.JPEG" << true;
        QTest::newRow("png") << "a.png" << true;
        QTest::newRow("text") << "a.txt" << false;
        // The whole name is "jpg": without a dot it is a name and not an ending.
        QTest::newRow("no ending") << "jpg" << false;
        // Only the last ending counts, here "bak".
        QTest::newRow("backup of a photo") << "a.jpg.bak" << false;
    }

    void photoNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, photo);
        QCOMPARE(PhotoWalk::isPhotoName(name), photo);
    }

    void shardsSplitEveryPhotoExactlyOnce()
    {
        QStringList paths;
        for (int i = 0; i < 3000; ++i)
            paths.append(QStringLiteral("catalogue/%1/product-%2.jpg").arg(i % 17).arg(i));
        for (int count : {1, 3, 7}) {
            // Photos per shard, with shard k at index k - 1. The bound below uses integer
            // division: for 7 shards 3000 / 7 gives 428, and 428 * 8 / 10 gives 342, so each shard
            // must hold more than 342.
            QList<int> sizes(count, 0);
            for (const QString &path : paths) {
                int takers = 0;
                // Every shard is asked about every path, so exactly one taker shows both that no
                // photo is lost and that none is done twice.
                for (int k = 1; k <= count; ++k) {
                    const std::optional<Shard> shard = Shard::parse(QStringLiteral("%1/%2").arg(k).arg(count));
                    QVERIFY(shard);
                    if (shard->takes(path)) {
                        ++takers;
                        ++sizes[k - 1];
                        // Shards count from 1 but remainders from 0: a path whose hash leaves 0
                        // when divided by 3 belongs to shard 1/3.
                        QCOMPARE(quint64(k - 1), documentedHash(path.toUtf8()) % quint64(count));
                    }
                }
                QCOMPARE(takers, 1);
            }
            // A hash that spreads: no shard far from its share.
            for (int size : sizes)
                QVERIFY2(size > paths.size() / count * 8 / 10, qPrintable(QString::number(size)));
        }
        // The generated paths are plain ASCII, so this is the check that covers multi-byte
        // characters.
        QCOMPARE(Shard::pathHash(QStringLiteral("ünï.jpg")), documentedHash(QStringLiteral("ünï.jpg").toUtf8()));
    }

    void shardText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("1/3") << "1/3" << true;
        QTest::newRow("3/3") << "3/3" << true;
        QTest::newRow("1/1") << "1/1" << true;
        QTest::newRow("0/3: shards count from 1") << "0/3" << false;
        QTest::newRow("4/3") << "4/3" << false;
        QTest::newRow("no count") << "2" << false;
        QTest::newRow("words") << "one/three" << false;
        QTest::newRow("negative") << "-1/3" << false;
        QTest::newRow("three parts") << "1/2/3" << false;
    }

    void shardText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(Shard::parse(text).has_value(), valid);
    }

    // The plan: walk, then the shard, then what a results file already has.
    void planLeavesOutWhatIsDone()
    {
        const QString folder = at(QStringLiteral("shop"));
        const QString results = at(QStringLiteral("results.jsonl"));
        const QString a = folder + QStringLiteral("/A.JPG");
        const QString b = folder + QStringLiteral("/b.jpg");
        QFile file(results);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Builds one results line by dropping the closing brace of the compact JSON, then adding a
        // comma, the extra members and a new brace. It needs photoMembers() to return at least one
        // member, or the comma would make the line invalid.
        const auto line = [](const QString &path, const PhotoStamp &stamp, const QByteArray &tail) {
            QJsonObject object = ResultLog::photoMembers(path, stamp);
            QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
            json.chop(1);
            return json + "," + tail + "}\n";
        };
        // Stamps are taken before the edit further down, so the log describes the files as the
        // first plan finds them. Both files exist since initTestCase().
        const PhotoStamp stampA = *PhotoStamp::of(a);
        const PhotoStamp stampB = *PhotoStamp::of(b);
        file.write(line(a, stampA, "\"captions\":[\"x\"],\"model\":\"m\""));
        file.write(line(b, stampB, "\"error\":{\"code\":3,\"message\":\"no\"}")); // a failure is done again
        // Closing writes out the buffered lines before the log is read back.
        file.close();

        const Result<ResultLog> log = ResultLog::read(results);
        QVERIFY(log);
        const BatchPlan plan = BatchPlan::make({folder}, PhotoWalk::Depth::folderOnly, std::nullopt, &log.value());
        // The folder itself holds A.JPG, b.jpg, c.png and ünïcode.jpg. A.JPG has a result and is
        // skipped; b.jpg has only an error and stays, so three remain.
        QCOMPARE(plan.found, 4);
        QCOMPARE(plan.skipped, 1);
        QCOMPARE(plan.photos, QStringList({b, folder + QStringLiteral("/c.png"), folder + QStringLiteral("/ünïcode.jpg")}));
        QCOMPARE(plan.stamps.size(), plan.photos.size());
        // Stamps run parallel to the photos left in the plan, so index 0 is b.jpg once A.JPG has
        // been taken out.
        QCOMPARE(plan.stamps[0], stampB);

        // Edited since: the photo is done again.
        QFile edited(a);
        QVERIFY(edited.open(QIODevice::Append));
        // Grows the file from 1 byte to 5, so it no longer matches the stamp in the log, which was
        // read earlier and is used again below.
        edited.write("more");
        edited.close();
        QCOMPARE(BatchPlan::make({folder}, PhotoWalk::Depth::folderOnly, std::nullopt, &log.value()).skipped, 0);

        const std::optional<Shard> second = Shard::parse(QStringLiteral("2/2"));
        // With no log nothing counts as done, so the shard alone decides which photos stay.
        const BatchPlan sharded = BatchPlan::make({folder}, PhotoWalk::Depth::folderOnly, second, nullptr);
        for (const QString &photo : sharded.photos)
            QVERIFY(second->takes(photo));
        // Still 4, because found counts the photos walked, before the shard takes its part.
        QCOMPARE(sharded.found, 4);
    }
};

// Only files and text are involved, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestBatchPhotos)
#include "tst_batchphotos.moc"
