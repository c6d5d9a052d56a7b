#include "Image/ImageFixtures.h"
#include "Platform/Library/LibraryThumbnailProvider.h"
#include "Platform/Library/PhotoLibraryModel.h"
#include "Platform/Library/PhotoLibraryScan.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The desktop's photo library: which files it lists, in which order, and the
// thumbnails it makes and keeps.
class TestPhotoLibrary : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString root() const { return m_dir.filePath(QStringLiteral("Pictures")); }

    void write(const QString &relative, const QByteArray &bytes, qint64 ageSeconds)
    {
        const QString path = QDir(root()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(QDateTime::fromSecsSinceEpoch(1'700'000'000 - ageSeconds), QFileDevice::FileModificationTime));
    }

    static QStringList relative(const QList<PhotoLibraryScan::Entry> &entries, const QString &root)
    {
        QStringList out;
        for (const PhotoLibraryScan::Entry &entry : entries)
            out << QDir(root).relativeFilePath(entry.path);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QByteArray jpeg = ImageFixtures::encoded(ImageFixtures::quadrants(QSize(90, 60), {Qt::red, Qt::green, Qt::blue, Qt::yellow}), "jpeg", 95);
        write(QStringLiteral("new.jpg"), ImageFixtures::withExif(jpeg, 6), 1);
        write(QStringLiteral("trip/day 2/b.PNG"), ImageFixtures::encoded(QImage(40, 40, QImage::Format_RGB32), "png"), 2);
        write(QStringLiteral("same-time-b.webp"), ImageFixtures::encoded(QImage(40, 40, QImage::Format_RGB32), "webp"), 3);
        write(QStringLiteral("same-time-a.gif"), ImageFixtures::gif(QImage(8, 8, QImage::Format_RGB32)), 3);
        write(QStringLiteral("old.bmp"), ImageFixtures::encoded(QImage(8, 8, QImage::Format_RGB32), "bmp"), 100);
        write(QStringLiteral("notes.txt"), "text", 0);
        write(QStringLiteral("movie.mp4"), "not a photo", 0);
        write(QStringLiteral(".hidden.jpg"), jpeg, 0);
        write(QStringLiteral(".thumbnails/x.jpg"), jpeg, 0);
    }

    void scanListsPhotosNewestFirst()
    {
        QCOMPARE(relative(PhotoLibraryScan::scan(root()), root()),
                 (QStringList{"new.jpg", "trip/day 2/b.PNG", "same-time-a.gif", "same-time-b.webp", "old.bmp"}));
        QCOMPARE(relative(PhotoLibraryScan::scan(root(), 2), root()).size(), 2);
        QVERIFY(PhotoLibraryScan::scan(m_dir.filePath(QStringLiteral("nowhere"))).isEmpty());
        QVERIFY(PhotoLibraryScan::scan(QString()).isEmpty());
    }

    void modelLoadsOffTheUiThreadAndReloads()
    {
        PhotoLibraryModel model(root());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy loaded(&model, &PhotoLibraryModel::loaded);
        model.reload();
        QVERIFY(model.loading());
        QCOMPARE(model.count(), 0); // the answer comes later
        QVERIFY(loaded.wait());
        QVERIFY(!model.loading());
        QCOMPARE(model.count(), 5);
        const QModelIndex first = model.index(0);
        QCOMPARE(first.data(PhotoLibraryModel::FileNameRole).toString(), QStringLiteral("new.jpg"));
        QCOMPARE(first.data(PhotoLibraryModel::FileUrlRole).toUrl(), QUrl::fromLocalFile(QDir(root()).filePath(QStringLiteral("new.jpg"))));
        QVERIFY(first.data(PhotoLibraryModel::ThumbnailRole).toString().startsWith(QStringLiteral("image://library/")));

        // A new photo shows at the next reload; two reloads in a row answer once each, the last one counts.
        write(QStringLiteral("newest.png"), ImageFixtures::encoded(QImage(8, 8, QImage::Format_RGB32), "png"), 0);
        model.reload();
        model.reload();
        QTRY_COMPARE(loaded.count(), 2);
        QCOMPARE(model.count(), 6);
        QCOMPARE(model.index(0).data(PhotoLibraryModel::FileNameRole).toString(), QStringLiteral("newest.png"));
        QVERIFY(QFile::remove(QDir(root()).filePath(QStringLiteral("newest.png"))));
    }

    void thumbnailsAreUprightSquaresAndKept()
    {
        QTemporaryDir cache;
        const PhotoLibraryScan::Entry entry = PhotoLibraryScan::scan(root()).constFirst();
        const QString id = PhotoLibraryModel::thumbnailSource(entry).mid(QStringLiteral("image://library/").size());
        const QImage thumbnail = LibraryThumbnailProvider::thumbnail(id, QSize(), cache.path());
        // 90 × 60 turned upright is 60 × 90; its centred square is 60 × 60,
        // with the stored bottom-left (blue) now at the top left.
        QCOMPARE(thumbnail.size(), QSize(60, 60));
        QVERIFY(ImageFixtures::near(thumbnail.pixel(10, 10), Qt::blue, 40));
        QVERIFY(ImageFixtures::near(thumbnail.pixel(50, 10), Qt::red, 40));
        const QString kept = LibraryThumbnailProvider::cachePath(cache.path(), id);
        QVERIFY(QFileInfo::exists(kept));

        // The kept copy is what a later request reads: the photo itself is not opened again.
        QImage marker(60, 60, QImage::Format_RGB32);
        marker.fill(Qt::magenta);
        QVERIFY(marker.save(kept, "jpeg"));
        QVERIFY(ImageFixtures::near(LibraryThumbnailProvider::thumbnail(id, QSize(), cache.path()).pixel(30, 30), Qt::magenta, 40));
        // A smaller request gets a smaller picture.
        QCOMPARE(LibraryThumbnailProvider::thumbnail(id, QSize(20, 20), cache.path()).size(), QSize(20, 20));
    }

    void brokenAndCancelledGiveNothing()
    {
        QTemporaryDir cache;
        write(QStringLiteral("cut.jpg"), ImageFixtures::encoded(ImageFixtures::patterned(QSize(200, 200), QImage::Format_RGB32), "jpeg", 90).left(600), 0);
        const QString cut = QStringLiteral("1/600/") + QString::fromLatin1(QUrl::toPercentEncoding(QDir(root()).filePath(QStringLiteral("cut.jpg"))));
        QVERIFY(LibraryThumbnailProvider::thumbnail(cut, QSize(), cache.path()).isNull());
        QVERIFY(!QFileInfo::exists(LibraryThumbnailProvider::cachePath(cache.path(), cut)));
        QVERIFY(LibraryThumbnailProvider::thumbnail(QStringLiteral("no-path"), QSize(), cache.path()).isNull());
        const std::atomic<bool> cancelled{true};
        const PhotoLibraryScan::Entry entry = PhotoLibraryScan::scan(root()).constFirst();
        const QString id = PhotoLibraryModel::thumbnailSource(entry).mid(QStringLiteral("image://library/").size());
        QVERIFY(LibraryThumbnailProvider::thumbnail(id, QSize(), cache.path(), &cancelled).isNull());
        QVERIFY(QFile::remove(QDir(root()).filePath(QStringLiteral("cut.jpg"))));
    }
};

QTEST_GUILESS_MAIN(TestPhotoLibrary)
#include "tst_photolibrary.moc"
