#include "Bases/NavigationController.h"
#include "Image/ImageFixtures.h"
#include "Services/Image/DecodeBudget.h"
#include "Services/Image/PhotoPreparationQueue.h"
#include "Services/Image/ThumbnailStore.h"
#include "Services/Options/ModelManager.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/TestApp.h"
#include "Support/TestData.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/CaptionPages.h"
#include "Views/Home/GenerateResultView.h"
#include "Views/Home/HomeViewController.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <limits>

// The home screen's controller, headless: what it stores, shows and asks of the platform.
class TestHomeController : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Resetting it destroys the screen with it, which some tests do halfway to see what the screen
    // leaves behind.
    std::unique_ptr<NavigationController> m_nav;
    // Not owned: it points at the screen inside m_nav and dangles once m_nav is reset, until
    // open() sets it again.
    HomeViewController *m_home = nullptr;
    QString m_photoPath;

    // The reference belongs to the services in m_app, so it is good only between init() and
    // cleanup().
    RemoteConfigManager &config() { return m_app->services->remoteConfig(); }

    // Tests that need particular settings publish or store them before this call, so the screen
    // starts with them. Calling it again replaces the stack and the screen but keeps m_app, which
    // is how a later run on the same store is played.
    void open()
    {
        m_nav = std::make_unique<NavigationController>();
        m_home = new HomeViewController(*m_app->services);
        m_nav->push(m_home, false);
    }

    // Until every photo in the strip is prepared (or left out).
    void settle()
    {
        // The macro runs the event loop while it waits, which lets finished preparations reach the
        // strip. On a timeout it marks the test failed and leaves only this helper, not the
        // caller.
        QTRY_COMPARE(m_home->addPhotoView().pendingCount(), 0);
    }

    // Photos in strip order, by file name alone, so that expectations need not spell out the test
    // directory.
    QStringList stripSources() const
    {
        QStringList out;
        for (const PhotoModel &photo : m_home->addPhotoView().photos())
            out << QFileInfo(photo.source).fileName();
        return out;
    }

    // QFile::copy does not overwrite, so a name already taken in the directory gives an empty
    // path.
    QString writePhoto(const QString &name)
    {
        const QString path = m_app->dir.filePath(name);
        return QFile::copy(m_photoPath, path) ? path : QString();
    }

    // Picks the fixture photo through the platform's picker and waits for it.
    void addPhoto()
    {
        // Serves both as the row to tap and as the base of the expected count: with 3 photos, row
        // 3 is tapped and 4 photos are awaited. It needs room left in the strip, since a full one
        // has no add tile.
        const int before = m_home->addPhotoView().photoCount();
        // The answer is queued before the tap, because the tap is what makes the screen ask the
        // picker.
        m_app->platform.photoAnswers.push_back(QStringList{m_photoPath});
        m_home->addPhotoView().itemSelected(before); // the add tile sits after the photos
        QTRY_COMPARE(m_home->addPhotoView().photoCount(), before + 1);
    }

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so nothing carries over
    // from one to the next.
    void init()
    {
        m_app = std::make_unique<TestApp>();
        // The second number is the photo limit seen in the strip's title, the last two are the
        // sides of the upload box. Tests that need others publish again.
        config().limitConfigPublisher().accept(LimitConfigModel{280, 5, 300, 300});
        m_photoPath = m_app->dir.filePath(QStringLiteral("photo.png"));
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 40));
        // A failed check here makes Qt Test skip the test function, so no test runs without its
        // photo.
        QVERIFY(image.save(m_photoPath));
    }
    void cleanup()
    {
        // The screen holds a reference to the services in m_app, so it has to be gone before they
        // are.
        m_nav.reset();
        m_app.reset();
    }

    // The box comes from the configuration as a 64-bit number: a value past
    // int must not wrap into a negative box that refuses every photo.
    void uploadBoxFromTheConfiguration_data()
    {
        // Qt Test calls the function with the _data suffix first, then runs the test of the same
        // name once for each row.
        QTest::addColumn<qint64>("side");
        QTest::addColumn<bool>("added");
        QTest::newRow("0") << qint64(0) << false;
        QTest::newRow("negative") << qint64(-400) << false;
        // Shorter than both sides of the 120 x 80 fixture: a small box does not refuse a photo,
        // only a box without a positive size does.
        QTest::newRow("smaller than the photo") << qint64(50) << true;
        QTest::newRow("INT_MAX") << qint64(std::numeric_limits<int>::max()) << true;
        // Cut to 32 bits, this value would become -2147483648, the next row 10, and the largest
        // qint64 -1.
        QTest::newRow("INT_MAX + 1") << qint64(std::numeric_limits<int>::max()) + 1 << true;
        QTest::newRow("2^32 + 10") << (qint64(1) << 32) + 10 << true;
        QTest::newRow("largest qint64") << std::numeric_limits<qint64>::max() << true;
    }

    void uploadBoxFromTheConfiguration()
    {
        QFETCH(qint64, side);
        QFETCH(bool, added);
        config().limitConfigPublisher().accept(LimitConfigModel{280, 5, side, side});
        open();
        m_home->photosDropped({QUrl::fromLocalFile(m_photoPath)});
        // A refused photo also ends the wait, as it leaves nothing pending, so the rows that
        // expect 0 reach the count too.
        settle();
        QCOMPARE(m_home->addPhotoView().photoCount(), added ? 1 : 0);
    }

    void stripFollowsTheLimit()
    {
        open();
        AddPhotoView &strip = m_home->addPhotoView();
        // Checks the model's signals and indexes at each change below and reports a breach as a
        // test failure, so rows must be inserted and removed properly, not just end up right.
        QAbstractItemModelTester tester(&strip, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(strip.title(), QStringLiteral("Add photos (0/5)"));
        // No photos yet: the single row is the add tile.
        QCOMPARE(strip.rowCount(), 1);
        for (int i = 0; i < 5; ++i)
            addPhoto();
        QCOMPARE(strip.title(), QStringLiteral("Add photos (5/5)"));
        QCOMPARE(strip.rowCount(), 5); // the add tile is gone
        // The same file was added five times, so thumbnails are kept per entry and not per source
        // file.
        QCOMPARE(m_app->services->thumbnails().count(), 5);

        // The ids are read before the deletion, because the rows after the deleted one move up.
        const QString second = strip.data(strip.index(1), AddPhotoView::PhotoIdRole).toString();
        const QString third = strip.data(strip.index(2), AddPhotoView::PhotoIdRole).toString();
        strip.deleteTapped(second);
        QCOMPARE(strip.title(), QStringLiteral("Add photos (4/5)"));
        // Still five rows: four photos, and the add tile that comes back at row 4 now that there
        // is room.
        QCOMPARE(strip.rowCount(), 5);
        QVERIFY(strip.data(strip.index(4), AddPhotoView::IsAddTileRole).toBool());
        QCOMPARE(strip.data(strip.index(1), AddPhotoView::PhotoIdRole).toString(), third);
        strip.deleteTapped(second); // already gone: nothing
        QCOMPARE(strip.photoCount(), 4);
        // Deleting a photo also gives up its thumbnail; otherwise the store would grow with every
        // photo ever added.
        QCOMPARE(m_app->services->thumbnails().count(), 4);
        // The picture's address is the provider prefix followed by the entry's own id, which ties
        // the strip to the thumbnail store.
        QCOMPARE(strip.data(strip.index(0), AddPhotoView::ThumbnailRole).toString(),
                 QStringLiteral("image://photos/") + strip.data(strip.index(0), AddPhotoView::PhotoIdRole).toString());
    }

    void limitZeroShowsNoTile()
    {
        config().limitConfigPublisher().accept(LimitConfigModel{280, 0, 300, 300});
        open();
        QCOMPARE(m_home->addPhotoView().title(), QStringLiteral("Add photos (0/0)"));
        // With no photos the strip normally has one row, the add tile; a limit of 0 leaves no room
        // for even that.
        QCOMPARE(m_home->addPhotoView().rowCount(), 0);
    }

    void samePhotoTwiceGivesTwoEntriesAndCancelChangesNothing()
    {
        open();
        addPhoto();
        addPhoto();
        AddPhotoView &strip = m_home->addPhotoView();
        // Ids belong to the entries, not to the files, so one of two equal photos can be deleted
        // without touching the other.
        QVERIFY(strip.photos()[0].id != strip.photos()[1].id);
        // Copied as a value, since the list it comes from changes with the deletion.
        const QUuid kept = strip.photos()[1].id;
        strip.deleteTapped(strip.photos()[0].id.toString(QUuid::WithoutBraces));
        QCOMPARE(strip.photoCount(), 1);
        QCOMPARE(strip.photos()[0].id, kept);

        m_app->platform.photoAnswers.push_back(QStringList()); // the user cancels
        strip.itemSelected(1);
        // Third opening: two came from addPhoto(), one from the tap just made.
        QTRY_COMPARE(m_app->platform.photoPickerOpens(), 3);
        // The picker's opening is counted before its answer need have been handled; this pause
        // gives a wrongly added photo time to show up.
        QTest::qWait(10);
        QCOMPARE(strip.photoCount(), 1);
        strip.itemSelected(0); // a photo tile: nothing opens
        QCOMPARE(m_app->platform.photoPickerOpens(), 3);
    }

    // Several files at once (file dialog, drop, paste) go in their order until
    // the strip is full; what is not a readable picture is passed over.
    void severalPhotosFillTheStripInOrder()
    {
        open();
        AddPhotoView &strip = m_home->addPhotoView();
        addPhoto();
        addPhoto();
        addPhoto(); // 3 of 5
        const QString broken = m_app->dir.filePath(QStringLiteral("broken.jpg"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The name has a picture's suffix but the content is plain text, so only reading the file
        // can tell that it is no picture.
        file.write("not a picture");
        file.close();
        QStringList named;
        for (const char *name : {"a.png", "b.png", "c.png"}) {
            named << m_app->dir.filePath(QLatin1String(name));
            QVERIFY(QFile::copy(m_photoPath, named.last()));
        }
        const auto sources = [&strip] {
            QStringList out;
            for (const PhotoModel &photo : strip.photos())
                out << QFileInfo(photo.source).fileName();
            return out;
        };

        // Four files for two free places, the unreadable one first. It must not use up a place:
        // a.png and b.png fill the strip and c.png is left over.
        m_app->platform.photoAnswers.push_back(QStringList{broken, named[0], named[1], named[2]});
        strip.itemSelected(3);
        QTRY_COMPARE(strip.photoCount(), 5);
        // The picker was told of the two free places, 5 - 3. The answer above ignores that, so the
        // strip has to keep to the limit itself.
        QCOMPARE(m_app->platform.lastPickerMaxCount(), 2);
        QCOMPARE(sources().mid(3), (QStringList{"a.png", "b.png"}));

        // A drop: only local files, in order, up to the room left.
        strip.deleteTapped(strip.photos()[4].id.toString(QUuid::WithoutBraces));
        // Deleted from the end: taking row 3 first would have left no row 4.
        strip.deleteTapped(strip.photos()[3].id.toString(QUuid::WithoutBraces));
        // Of six addresses the remote one, the text file and the device, which has no end to read,
        // are passed over. c.png and b.png take the two places in the order dropped, and a.png
        // finds none.
        m_home->photosDropped({QUrl(QStringLiteral("https://example.invalid/x.png")), QUrl::fromLocalFile(broken),
                               QUrl::fromLocalFile(named[2]), QUrl::fromLocalFile(QStringLiteral("/dev/zero")),
                               QUrl::fromLocalFile(named[1]), QUrl::fromLocalFile(named[0])});
        settle();
        QCOMPARE(sources().mid(3), (QStringList{"c.png", "b.png"}));
        m_home->photosDropped({QUrl::fromLocalFile(named[0])}); // full: nothing
        QCOMPARE(strip.tileCount(), 5);

        // The limit fell below the count: the add tile is back, and a pick
        // still adds the one photo chosen.
        config().limitConfigPublisher().accept(LimitConfigModel{280, 2, 300, 300});
        strip.refresh();
        m_app->platform.photoAnswers.push_back(QStringList{named[0], named[1]});
        // Five photos are in the strip, so the returned add tile is row 5.
        strip.itemSelected(5);
        QTRY_COMPARE(strip.photoCount(), 6);
        // The limit less the count would be 2 - 5 = -3; a tap on the add tile asks for at least
        // one photo all the same.
        QCOMPARE(m_app->platform.lastPickerMaxCount(), 1);
        m_home->pasteRequested(); // a paste has no room at all
        QCOMPARE(strip.tileCount(), 6);
    }

    // A photo whose decode would pass the memory budget is left out, and the
    // user is told why once for the whole pick; the others are added.
    void photosTooLargeToPrepareAreRefusedWithAMessage()
    {
        open();
        QStringList huge;
        for (const char *name : {"pano-a.jpg", "pano-b.jpg"}) {
            huge << m_app->dir.filePath(QLatin1String(name));
            QFile file(huge.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 16384 x 16384 is 268,435,456 pixels, the 268 MP of the message below. The file is
            // closed at the end of each turn of the loop, so its bytes are on disk before the
            // drop.
            file.write(ImageFixtures::greyProgressiveJpeg(QSize(16384, 16384), false));
        }
        // The ordinary photo sits between the two refused ones, so a refusal must stop neither the
        // files after it nor those before.
        m_home->photosDropped(
            {QUrl::fromLocalFile(huge[0]), QUrl::fromLocalFile(m_photoPath), QUrl::fromLocalFile(huge[1])});
        QTRY_COMPARE(m_app->platform.alerts.size(), 1);
        settle();
        QCOMPARE(m_home->addPhotoView().photoCount(), 1);
        QCOMPARE(m_home->addPhotoView().photos()[0].source, m_photoPath);
        const Alert alert = m_app->platform.alerts.first();
        QCOMPARE(alert.title, QStringLiteral("Notification"));
        QCOMPARE(alert.message, QStringLiteral("This photo is too large to prepare (progressive, 268 MP)"));
        QCOMPARE(alert.buttonTitle, QStringLiteral("Yes"));
    }

    // Photos are prepared off the UI thread: each has its tile at once, in the
    // order chosen, counted against the limit, and keeps its place whatever
    // order the preparations end in.
    void tilesShowAtOnceAndKeepTheOrderChosen()
    {
        // A limit of 4, so that the five files dropped below leave exactly one without a place.
        config().limitConfigPublisher().accept(LimitConfigModel{280, 4, 300, 300});
        open();
        AddPhotoView &strip = m_home->addPhotoView();
        QAbstractItemModelTester tester(&strip, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString a = writePhoto(QStringLiteral("a.png"));
        const QString b = writePhoto(QStringLiteral("b.png"));
        const QString broken = m_app->dir.filePath(QStringLiteral("broken.png"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no pixels here");
        file.close();
        // The budget held elsewhere: the two photos wait for it, while the
        // broken file, which never gets that far, ends first.
        std::optional<DecodeBudget::Reservation> held = DecodeBudget::shared().reserve(DecodeBudget::DefaultBytes).reservation;
        // Without the reservation the photos could be ready before the checks on waiting tiles
        // run, and the test would depend on timing.
        QVERIFY(held);

        // The first four files take the places; the second a.png waits as a spare for a file that
        // fails.
        m_home->photosDropped({QUrl::fromLocalFile(a), QUrl::fromLocalFile(broken), QUrl::fromLocalFile(b),
                               QUrl::fromLocalFile(m_photoPath), QUrl::fromLocalFile(a)});
        // At once: four tiles of four, all waiting, no add tile.
        QCOMPARE(strip.tileCount(), 4);
        // photoCount() counts only prepared photos, while tileCount() and the title count the
        // waiting ones too. That is what keeps a second drop from overfilling the strip.
        QCOMPARE(strip.photoCount(), 0);
        QCOMPARE(strip.title(), QStringLiteral("Add photos (4/4)"));
        QCOMPARE(strip.rowCount(), 4);
        for (int row = 0; row < 4; ++row) {
            QVERIFY(strip.data(strip.index(row), AddPhotoView::IsPendingRole).toBool());
            // A waiting tile gives an empty address, as it has no thumbnail to point to yet.
            QCOMPARE(strip.data(strip.index(row), AddPhotoView::ThumbnailRole).toString(), QString());
        }
        // Ids are noted while the tiles still wait, to find the same tiles again after the rows
        // have moved.
        const QString firstTile = strip.data(strip.index(0), AddPhotoView::PhotoIdRole).toString();
        const QString brokenTile = strip.data(strip.index(1), AddPhotoView::PhotoIdRole).toString();
        // The broken one goes, and the file past the room takes its place
        // after the others.
        QTRY_VERIFY(strip.tileIndex(QUuid::fromString(brokenTile)) < 0);
        QCOMPARE(strip.tileCount(), 4);
        // All four still wait: the three photos dropped with the broken file, and the spare that
        // took over its place. None can finish while the budget is held.
        QCOMPARE(strip.pendingCount(), 4);

        // Gives the reserved bytes back, and only now can the waiting photos be decoded.
        held.reset();
        settle();
        // The spare a.png comes last, behind photo.png, and not in the gap at row 1 that the
        // broken file left.
        QCOMPARE(stripSources(), (QStringList{"a.png", "b.png", "photo.png", "a.png"}));
        // A tile keeps its id from placeholder to photo.
        QCOMPARE(strip.photos()[0].id.toString(QUuid::WithoutBraces), firstTile);
        QCOMPARE(strip.data(strip.index(0), AddPhotoView::ThumbnailRole).toString(), QStringLiteral("image://photos/") + firstTile);
        QCOMPARE(m_app->services->thumbnails().count(), 4);
        QVERIFY(!strip.data(strip.index(0), AddPhotoView::IsPendingRole).toBool());
    }

    // A tile deleted while its photo is prepared drops the result; so does
    // the screen going.
    void photosNoLongerWantedArePassedOver()
    {
        open();
        AddPhotoView &strip = m_home->addPhotoView();
        std::optional<DecodeBudget::Reservation> held = DecodeBudget::shared().reserve(DecodeBudget::DefaultBytes).reservation;
        m_home->photosDropped({QUrl::fromLocalFile(m_photoPath), QUrl::fromLocalFile(writePhoto(QStringLiteral("kept.png")))});
        QCOMPARE(strip.pendingCount(), 2);
        // The strip counts its waiting tiles and the service its waiting jobs; both are checked,
        // so that a job cannot linger without a tile.
        QCOMPARE(m_app->services->photoPreparation().pendingCount(), 2);
        strip.deleteTapped(strip.data(strip.index(0), AddPhotoView::PhotoIdRole).toString());
        QCOMPARE(strip.tileCount(), 1);
        // The job is withdrawn at the moment of deletion, while the budget is still held, and not
        // when its result would arrive.
        QCOMPARE(m_app->services->photoPreparation().pendingCount(), 1);
        held.reset();
        settle();
        // Time for a result of the deleted tile to turn up, should one still be on its way.
        QTest::qWait(50);
        QCOMPARE(stripSources(), QStringList{"kept.png"});

        held = DecodeBudget::shared().reserve(DecodeBudget::DefaultBytes).reservation;
        m_home->photosDropped({QUrl::fromLocalFile(m_photoPath)});
        QCOMPARE(m_app->services->photoPreparation().pendingCount(), 1);
        m_nav.reset(); // the screen goes with its photo still being prepared
        // The pointer would dangle now that the screen is destroyed.
        m_home = nullptr;
        // Destroying the screen withdraws its jobs at once; a job left over could report to an
        // object that no longer exists.
        QCOMPARE(m_app->services->photoPreparation().pendingCount(), 0);
        held.reset();
        QTest::qWait(100); // nothing comes back to the screen that went
    }

    void aPastedBitmapsFileGoesWithItsPhoto()
    {
        open();
        // Qt replaces the X's with a unique name on opening and removes the file when the object
        // is destroyed, so the file lives as long as the last shared pointer to it.
        auto temporary = std::make_shared<QTemporaryFile>(m_app->dir.filePath(QStringLiteral("paste-XXXXXX.png")));
        QVERIFY(temporary->open());
        QVERIFY(QImage(m_photoPath).save(temporary.get(), "PNG"));
        // Closing keeps the file on disk; only the destruction of the object removes it.
        temporary->close();
        const QString path = temporary->fileName();
        // The exchange empties the test's own pointer, so the file is not kept alive from here.
        // The path was copied beforehand, because the object is out of reach afterwards.
        m_app->platform.pasteboardPhotos = {ReceivedFile{path, std::exchange(temporary, nullptr)}};
        m_home->pasteRequested();
        // Cleared while the photo may still be in preparation: from here on the screen's side
        // alone keeps the file.
        m_app->platform.pasteboardPhotos.clear(); // the pasteboard moved on
        AddPhotoView &strip = m_home->addPhotoView();
        settle();
        QCOMPARE(strip.photoCount(), 1);
        QVERIFY(QFileInfo::exists(path));
        strip.deleteTapped(strip.photos()[0].id.toString(QUuid::WithoutBraces));
        // The photo held the last share of the temporary file, so deleting the tile removes the
        // file without waiting.
        QVERIFY(!QFileInfo::exists(path));
    }

    void quickSwitchTogglesEndStoredAsTheSwitch()
    {
        open();
        // Known defaults, written after the screen opened, so that only the switches below can
        // turn emoji or hashtags on.
        m_app->store().captionOption.set(CaptionOptionModel{});
        m_home->emojiSwitchChanged(true);
        QCOMPARE(m_app->store().captionOption.get().isEmoji, true); // the first change at once
        // Moves the scheduler's clock, no real time passes. Emoji goes on at 0 ms and is stored;
        // at 100 ms it goes off, which waits; at 300 ms the last position is stored.
        m_app->scheduler.advance(100);
        m_home->emojiSwitchChanged(false);
        m_home->hashtagSwitchChanged(true);
        QCOMPARE(m_app->store().captionOption.get().isEmoji, true);
        m_app->scheduler.advance(200); // the window ends: the final position
        QCOMPARE(m_app->store().captionOption.get().isEmoji, false);
        QCOMPARE(m_app->store().captionOption.get().isHashtags, true);
    }

    void rowsShowStoredOptionsAndFollowThePickers()
    {
        // The tone group is titled "Mood", so the row must find it by its id and not by the title.
        // There is deliberately no audience group.
        config().writingOptionPublisher().accept({
            {QStringLiteral("length_option"), QStringLiteral("Length"),
             {{QStringLiteral("length_short"), QStringLiteral("Short"), QStringLiteral("d"), QString()},
              {QStringLiteral("length_long"), QStringLiteral("Long"), QStringLiteral("d"), QString()}}},
            {QStringLiteral("tone_option"), QStringLiteral("Mood"),
             {{QStringLiteral("tone_funny"), QStringLiteral("Funny"), QStringLiteral("d"), QString()}}},
        });
        config().countryListPublisher().accept({{QStringLiteral("us"), QStringLiteral("United States"),
                                                 QStringLiteral("English"), QString()}});
        // Stored before the screen opens, so the rows must show these values from the start. The
        // tone id names no option in the published list.
        m_app->store().captionOption.set(CaptionOptionModel{true, false, QStringLiteral("length_long"),
                                                            QStringLiteral("tone_missing"), QStringLiteral("audience_auto"),
                                                            QStringLiteral("us"), true});
        open();
        QCOMPARE(m_home->emojiOn(), true);
        QCOMPARE(m_home->hashtagsOn(), false);
        QCOMPARE(m_home->lengthValue(), QStringLiteral("Long"));
        QCOMPARE(m_home->toneValue(), QStringLiteral("Auto")); // not in the group
        QCOMPARE(m_home->audienceValue(), QStringLiteral("Auto")); // no audience group at all
        QCOMPARE(m_home->languageValue(), QStringLiteral("United States - English"));

        // Changed through the model manager and not through the screen, so the row has to follow
        // the store.
        m_app->services->modelManager().updateTone(QStringLiteral("tone_funny"));
        QCOMPARE(m_home->toneValue(), QStringLiteral("Funny"));

        // Every tap opens the menu from the current list's first group.
        QSignalSpy menu(m_home, &HomeViewController::lengthMenuRequested);
        m_home->lengthRowTapped();
        QCOMPARE(menu.count(), 1);
        QCOMPARE(m_home->lengthMenuItems(), (QStringList{"Short", "Long"}));
        m_app->scheduler.advance(300);
        m_home->lengthRowTapped();
        QCOMPARE(menu.count(), 2);
        // The argument is a position in the menu's items: 0 is "Short", which is stored by its id,
        // length_short.
        m_home->chooseLength(0);
        QCOMPARE(m_home->lengthValue(), QStringLiteral("Short"));
        QCOMPARE(m_app->store().captionOption.get().lengthId, QStringLiteral("length_short"));
        // The stored text is compared as a whole, so a change to any saved field would show. It
        // can be dereferenced because the choice just made has written the key.
        const QString before = *m_app->store().storedText(Key::captionOption);
        m_home->chooseLength(0); // already stored: nothing
        QCOMPARE(*m_app->store().storedText(Key::captionOption), before);

        config().writingOptionPublisher().accept({});
        m_app->scheduler.advance(300);
        m_home->lengthRowTapped(); // an empty list: no menu
        // The menu is built from the list as it is now, so the options published earlier must not
        // come back.
        QCOMPARE(menu.count(), 2);
    }

    void resultsPageAndCopy()
    {
        open();
        GenerateResultView &results = m_home->resultView();
        QSignalSpy scrolls(&results, &GenerateResultView::scrollToPage);
        results.showResults(captionsData({"one", "two", "three"}));
        // Taken out of the spy, so that the later count covers only scrolls caused by the buttons.
        QCOMPARE(scrolls.takeFirst(), (QVariantList{0, false}));
        QVERIFY(results.nextEnabled());
        QVERIFY(!results.backEnabled());
        results.nextTapped();
        results.nextTapped();
        QCOMPARE(results.currentPage(), 2);
        QVERIFY(!results.nextEnabled());
        results.nextTapped(); // the last page: no more
        QCOMPARE(results.currentPage(), 2);
        // Three taps but two scrolls: the tap on the last page asks for none.
        QCOMPARE(scrolls.size(), 2);
        results.backTapped();
        results.backTapped();
        // One tap more than there are pages to go back, 2 to 1 to 0, so the last must leave page 0
        // in place.
        results.backTapped();
        QCOMPARE(results.currentPage(), 0);
        QVERIFY(!results.backEnabled());

        // A swipe towards page 1: current as soon as it shows; back again: page 0.
        results.scrolled({0, 1}, 12);
        QCOMPARE(results.currentPage(), 1);
        // The same two pages are in sight as before, so the second number decides: rising to 12
        // made page 1 current, falling back to 6 makes it page 0.
        results.scrolled({0, 1}, 6);
        QCOMPARE(results.currentPage(), 0);

        QSignalSpy toast(m_home, &HomeViewController::toastRequested);
        // The current page is 0 here, so the caption copied is that of the page asked for and not
        // of the page in sight.
        m_home->copyCaption(1);
        QCOMPARE(m_app->platform.clipboardText(), QStringLiteral("two"));
        QCOMPARE(toast.takeFirst().first().toString(), QStringLiteral("Copied"));

        // Leaves page 0 first, or the check after the new results could not tell a reset from
        // standing still.
        results.nextTapped();
        results.showResults(captionsData({"fresh"})); // a new generation starts at the first page
        QCOMPARE(results.currentPage(), 0);
        QVERIFY(!results.nextEnabled());
        QVERIFY(!results.backEnabled());

        results.showResults(captionsData({})); // no caption: next allowed, does nothing
        QVERIFY(results.nextEnabled());
        results.nextTapped();
        QCOMPARE(results.currentPage(), 0);
    }

    // Pages of a reply being written: added after the others (the page in
    // sight and an edit stay, "n of m…" follows); a list that does not go on
    // from them (the text was thinking) replaces them; the end keeps the
    // edits of pages whose caption it kept.
    void resultsGrowWhileWritten()
    {
        open();
        GenerateResultView &results = m_home->resultView();
        QAbstractItemModelTester tester(&results.pages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A reset makes a view rebuild its pages and lose its place, so growing lists must come in
        // as inserted rows instead. The spy counts the resets to prove it.
        QSignalSpy resets(&results.pages(), &QAbstractItemModel::modelReset);
        results.startWriting(captionsData({"one"}));
        QVERIFY(results.writing());
        QCOMPARE(results.pageCounter(), QStringLiteral("1 of 1…"));
        // Only one page has arrived, so there is nowhere to go until the next call brings a
        // second.
        QVERIFY(!results.nextEnabled());
        results.captionsArrived(captionsData({"one", "two"}));
        QVERIFY(results.nextEnabled());
        results.nextTapped();
        results.setEditedText(1, QStringLiteral("TWO"));
        // The page edited to "TWO" was written as "two", and the new list still goes on from it:
        // arrivals are compared with the captions as written, not with the edits.
        results.captionsArrived(captionsData({"one", "two", "three"}));
        QCOMPARE(resets.size(), 1); // the start only
        QCOMPARE(results.pages().rowCount(), 3);
        QCOMPARE(results.pages().data(results.pages().index(2), CaptionPages::CaptionRole).toString(),
                 QStringLiteral("three"));
        QCOMPARE(results.currentPage(), 1);
        QCOMPARE(results.pageCounter(), QStringLiteral("2 of 3…"));
        // An edit hides the written caption of its page.
        QCOMPARE(results.shownCaptionAt(1), QStringLiteral("TWO"));

        results.finishWriting(captionsData({"one", "two", "three", "four"})); // the end brought one more
        QVERIFY(!results.writing());
        QCOMPARE(results.pageCounter(), QString());
        // captions() gives the written texts, so page 1 is "two" here although its edit is what
        // the user sees.
        QCOMPARE(results.captions(), (QStringList{"one", "two", "three", "four"}));
        QCOMPARE(results.currentPage(), 1);
        // The fourth caption was added without a reset, as the finished list also goes on from the
        // pages shown.
        QCOMPARE(resets.size(), 1);

        results.startWriting(captionsData({"draft"}));
        results.setEditedText(0, QStringLiteral("mine"));
        results.captionsArrived(captionsData({"real", "second"})); // does not go on from "draft"
        QCOMPARE(results.captions(), (QStringList{"real", "second"}));
        // The edit belonged to "draft". With that caption replaced it must not appear over "real".
        QCOMPARE(results.editAt(0), QString());
        QVERIFY(results.writing());
        results.nextTapped();
        results.setEditedText(1, QStringLiteral("kept"));
        // Page 0 changes from "real" to "other" while "second" stays, so the edit on page 1 and
        // the user's place on it both survive.
        results.finishWriting(captionsData({"other", "second"})); // the whole reply read otherwise
        QCOMPARE(results.captions(), (QStringList{"other", "second"}));
        QCOMPARE(results.editAt(1), QStringLiteral("kept"));
        QCOMPARE(results.currentPage(), 1);
        QVERIFY(!results.writing());
    }

    void ratingCheck_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qint64>("seeded");
        QTest::addColumn<int>("successes");
        QTest::addColumn<int>("shownAfter"); // 0: never
        // shownAfter is the number of the success that brings the card up; 0 marks the rows where
        // it must stay away.
        QTest::newRow("count 0: first success") << true << qint64(0) << 3 << 1;
        // Successes one to three take the count from 3 to 0, and the fourth finds it at 0 and
        // shows the card.
        QTest::newRow("count 3: fourth success") << true << qint64(3) << 6 << 4;
        QTest::newRow("negative count: never") << true << qint64(-2) << 4 << 0;
        QTest::newRow("switched off: not counted") << false << qint64(1) << 4 << 0;
    }

    void ratingCheck()
    {
        QFETCH(bool, enabled);
        QFETCH(qint64, seeded);
        QFETCH(int, successes);
        QFETCH(int, shownAfter);
        // The first inner value is the switch for the home screen's review request, the second
        // pair the rating card's switch and count.
        config().ratingConfigPublisher().accept(RatingPopupModel{{false}, {enabled, seeded}});
        // The second field is didShow and the third remainingCount. The store gets the same count
        // as the configuration, so both agree at the start.
        m_app->store().ratingConfig.set(RatingModel{true, false, seeded});
        open();
        QSignalSpy shown(m_home, &HomeViewController::ratingShown);
        for (int i = 1; i <= successes; ++i) {
            m_home->handleGenerationResult(captionsData({"c"}));
            // Checked after each success, so the card must come neither early nor twice: with a
            // count of 3 the spy reads 0 up to success 3 and 1 from success 4 through 6.
            QCOMPARE(shown.count(), (shownAfter != 0 && i >= shownAfter) ? 1 : 0);
        }
        QCOMPARE(m_app->store().ratingConfig.get().didShow, shownAfter != 0);
        if (!enabled)
            QCOMPARE(m_app->store().ratingConfig.get().remainingCount, seeded);
    }

    void ratingResumesCountingWhenSwitchedBackOn()
    {
        // The configured count, 9, differs from the stored 2 on purpose: publishing the
        // configuration again must not restart the countdown.
        config().ratingConfigPublisher().accept(RatingPopupModel{{false}, {true, 9}});
        m_app->store().ratingConfig.set(RatingModel{true, false, 2});
        open();
        m_home->handleGenerationResult(captionsData({"c"}));
        QCOMPARE(m_app->store().ratingConfig.get().remainingCount, 1);
        config().ratingConfigPublisher().accept(RatingPopupModel{{false}, {false, 9}});
        m_home->handleGenerationResult(captionsData({"c"}));
        // Switched off, so this success is not counted.
        QCOMPARE(m_app->store().ratingConfig.get().remainingCount, 1);
        config().ratingConfigPublisher().accept(RatingPopupModel{{false}, {true, 9}});
        m_home->handleGenerationResult(captionsData({"c"}));
        // The success before took the count from 1 to 0; this one finds 0 and shows the card.
        m_home->handleGenerationResult(captionsData({"c"}));
        QVERIFY(m_home->ratingVisible());
        QCOMPARE(m_app->store().ratingConfig.get(), (RatingModel{true, true, 0}));
    }

    void ratingCardHidesHalfASecondAfterItsButtons()
    {
        // With a count of 0 the first success already shows the card.
        config().ratingConfigPublisher().accept(RatingPopupModel{{false}, {true, 0}});
        open();
        m_home->handleGenerationResult(captionsData({"c"}));
        QVERIFY(m_home->ratingVisible());
        m_home->ratingNoThanksTapped();
        // One millisecond short of the half second, then the last one, to pin the delay from both
        // sides.
        m_app->scheduler.advance(499);
        QVERIFY(m_home->ratingVisible());
        m_app->scheduler.advance(1);
        QVERIFY(!m_home->ratingVisible());
    }

    void reviewLinkThatCannotOpenKeepsTheCard()
    {
        config().ratingConfigPublisher().accept(RatingPopupModel{{false}, {true, 0}});
        m_app->store().ratingConfig.set(RatingModel{true, false, 0});
        open();
        m_home->handleGenerationResult(captionsData({"c"}));
        // The platform now reports that the link did not open, so the card must stay for another
        // try.
        m_app->platform.openUrlSucceeds = false;
        m_home->ratingConfirmTapped();
        QTRY_COMPARE(m_app->platform.openedUrls.size(), 1);
        const QUrl link = m_app->platform.openedUrls.first();
        QCOMPARE(link.scheme(), QStringLiteral("itms-apps"));
        // Only the form of the path is checked, which leaves the app's id free to change.
        QVERIFY(link.path().startsWith(QStringLiteral("/app/")));
        QCOMPARE(link.query(), QStringLiteral("action=write-review"));
        // The answer to the opening arrives through the event loop. It has to be handled before
        // the clock moves, or a hide it starts would be timed from too late a point.
        QTest::qWait(10);
        // Twice the delay after which the card would hide, so a hide wrongly started would have
        // happened by now.
        m_app->scheduler.advance(1000);
        QVERIFY(m_home->ratingVisible());

        m_app->platform.openUrlSucceeds = true;
        m_home->ratingConfirmTapped();
        QTRY_COMPARE(m_app->platform.openedUrls.size(), 2);
        QTest::qWait(10);
        m_app->scheduler.advance(500);
        QVERIFY(!m_home->ratingVisible());
    }

    void firstAppearanceRequestsAReviewOnce_data()
    {
        QTest::addColumn<bool>("homeEnabled");
        QTest::addColumn<int>("requests");
        QTest::newRow("enabled") << true << 1;
        QTest::newRow("disabled") << false << 0;
    }

    void firstAppearanceRequestsAReviewOnce()
    {
        QFETCH(bool, homeEnabled);
        QFETCH(int, requests);
        // The rating card is switched off, so the review requests counted here come from the
        // appearance alone.
        config().ratingConfigPublisher().accept(RatingPopupModel{{homeEnabled}, {false, 0}});
        open();
        QCOMPARE(m_app->platform.reviewRequests(), requests);
        // The first appearance is used up even in the row where the request is disabled.
        QCOMPARE(m_app->store().isFirstHome.get(), false);
        // Shown again (settings popped) and in a later run: never again.
        m_nav->push(new BaseViewController(*m_app->services), false);
        // Popping the other screen makes the home screen appear a second time.
        m_nav->popViewController(false);
        QCOMPARE(m_app->platform.reviewRequests(), requests);
        m_nav.reset();
        // A new screen on the same store, as after a restart: the stored flag must hold back the
        // request, not something kept in the old screen.
        open();
        QCOMPARE(m_app->platform.reviewRequests(), requests);
    }

    void leavingTheAppEndsEditingAndClosingKeepsTheForm()
    {
        open();
        QSignalSpy endEditing(m_home, &HomeViewController::endEditingRequested);
        Q_EMIT m_app->platform.willResignActive();
        Q_EMIT m_app->platform.didEnterBackground();
        // Losing focus and going to the background each ask on their own, so leaving the app gives
        // two requests.
        QCOMPARE(endEditing.count(), 2);

        addPhoto();
        // Together with the photo this makes up a filled form, which closing the results must
        // leave as it was.
        m_home->setContextText(QStringLiteral("kept"));
        m_home->handleGenerationResult(captionsData({"a", "b"}));
        QVERIFY(m_home->resultsVisible());
        m_home->closeResultsTapped();
        QVERIFY(!m_home->resultsVisible());
        QCOMPARE(m_home->contextText(), QStringLiteral("kept"));
        QCOMPARE(m_home->addPhotoView().photoCount(), 1);
        QCOMPARE(m_home->resultView().captions(), (QStringList{"a", "b"})); // kept until replaced
    }

    void settingsButtonPushesSettings()
    {
        open();
        m_home->settingTapped();
        QCOMPARE(m_nav->depth(), 2);
        // Compared by its meta-object's class name, so the test does not need the settings
        // screen's header.
        QCOMPARE(QString::fromLatin1(m_nav->topViewController()->metaObject()->className()),
                 QStringLiteral("SettingViewController"));
    }
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included after
// it; without that its meta-object would be undefined and the program would not link.
QTEST_MAIN(TestHomeController)
#include "tst_homecontroller.moc"
