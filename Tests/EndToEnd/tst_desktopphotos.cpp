#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Image/ImageFixtures.h"
#include "Platform/DesktopPlatform.h"
#include "Platform/Library/PhotoLibraryModel.h"
#include "Platform/Library/SharedThumbnails.h"
#include "Services/Image/DecodeBudget.h"
#include "App/AppDelegate.h"
#include "Services/AppServices.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/FakeNetworkTimeClient.h"
#include "Support/DesktopSession.h"
#include "Support/PeakMemory.h"
#include "Support/RealConfigClient.h"
#include "Support/ScreenItems.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/HomeViewController.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// Adding photos the way a desktop user does, with the real desktop platform on
// a real display server (Xvfb with no window manager, or a headless Weston
// with a seat; no platform theme): the library sheet over a pictures folder
// named in user-dirs.dirs, Qt's file dialog with two files chosen at once, a
// drop on the window, and Ctrl+V with files and with a bitmap on the
// clipboard (on Wayland, offered by another program: wl-copy). Broken files
// add nothing. Five 48 MP photos chosen at once are prepared while the window
// keeps drawing; two progressive 16384 x 16384 photos in the library keep the
// app within its decode budget. Thumbnails go to the shared cache under
// XDG_CACHE_HOME.
// With QUILLORA_SCREENSHOT_DIR set, the sheet and the dialog are saved.
class TestDesktopPhotos : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_oldCache;
    std::unique_ptr<DesktopPlatform> m_platform;
    MainScheduler m_scheduler;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<AppDelegate> m_delegate;

    [[nodiscard]] QString pictures() const { return m_dir.filePath(QStringLiteral("home/My Photos")); }
    [[nodiscard]] QQuickWindow *window() const { return m_delegate->window(); }

    QQuickItem *item(const QString &name) const { return ScreenItems::find(window()->contentItem(), name); }

    void tap(const QString &name)
    {
        QQuickItem *target = nullptr;
        QTRY_VERIFY2((target = item(name)) != nullptr, qPrintable(name));
        ScreenItems::tap(window(), target);
    }

    void shoot(const QString &name, QWindow *other = nullptr, QWidget *widget = nullptr)
    {
        const QString dir = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(800); // transitions and thumbnails settle
        QDir().mkpath(dir);
        const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
        if (widget)
            QVERIFY(widget->grab().save(file));
        else
            QVERIFY(static_cast<QQuickWindow *>(other ? other : window())->grabWindow().save(file));
    }

    HomeViewController *home() const
    {
        return qobject_cast<HomeViewController *>(m_delegate->navigation()->topViewController());
    }
    AddPhotoView &strip() const { return home()->addPhotoView(); }
    QStringList stripSources() const
    {
        QStringList out;
        for (const PhotoModel &photo : strip().photos())
            out.append(QFileInfo(photo.source).fileName());
        return out;
    }
    void clearStrip()
    {
        QTRY_COMPARE(strip().pendingCount(), 0); // nothing of the last test still on its way
        while (!strip().photos().isEmpty())
            strip().deletePhoto(strip().photos().constFirst().id.toString(QUuid::WithoutBraces));
    }

    void write(const QString &path, const QByteArray &bytes, int ageSeconds)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        QVERIFY(file.flush()); // a later flush would stamp the file anew
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }

    void openSheet()
    {
        sheetClosed(); // a sheet on its way out takes the tap for itself
        // A stack in a transition takes no input: wait for the home screen to settle.
        QQuickItem *stack = item(QStringLiteral("navigationHost"));
        QVERIFY(stack);
        QTRY_VERIFY(!stack->property("busy").toBool());
        tap(QStringLiteral("addPhotoCell"));
        QQuickItem *grid = nullptr;
        QTRY_VERIFY((grid = item(QStringLiteral("photoLibraryGrid"))) != nullptr);
        QTRY_VERIFY(!m_platform->photoLibrary().loading());
        QTest::qWait(600); // the sheet's entrance
    }

    static QFileDialog *visibleFileDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    void sheetClosed()
    {
        QTRY_VERIFY(item(QStringLiteral("photoLibraryGrid")) == nullptr);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(DesktopSession::isRealDesktop(), qPrintable(QGuiApplication::platformName()));
        // A fresh home whose pictures folder is not the default one.
        const QString homeDir = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(homeDir + QStringLiteral("/.config")));
        qputenv("HOME", homeDir.toUtf8());
        qputenv("XDG_CONFIG_HOME", (homeDir + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (homeDir + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_CACHE_HOME", (homeDir + QStringLiteral("/.cache")).toUtf8());
        write(homeDir + QStringLiteral("/.config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/My Photos\"\n", 0);

        // Newest first: rotated, b, c (in a subfolder), truncated, notes.
        const QImage quadrants = ImageFixtures::quadrants(QSize(300, 200), {Qt::red, Qt::green, Qt::blue, Qt::yellow});
        write(pictures() + QStringLiteral("/rotated.jpg"),
              ImageFixtures::withExif(ImageFixtures::encoded(quadrants, "jpeg", 95), 6), 10);
        write(pictures() + QStringLiteral("/b.png"), ImageFixtures::encoded(quadrants, "png"), 20);
        write(pictures() + QStringLiteral("/trip/c.webp"), ImageFixtures::encoded(quadrants, "webp", 90), 30);
        const QByteArray whole = ImageFixtures::encoded(ImageFixtures::patterned(QSize(800, 600), QImage::Format_RGB32), "jpeg", 90);
        write(pictures() + QStringLiteral("/truncated.jpg"), whole.left(whole.size() / 2), 40);
        write(pictures() + QStringLiteral("/notes.jpg"), "these are not pixels\n", 50);
        write(pictures() + QStringLiteral("/.hidden.jpg"), ImageFixtures::encoded(quadrants, "jpeg"), 1);

        // What an earlier version kept in a thumbnail cache of its own.
        m_oldCache = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("library-thumbnails"));
        write(m_oldCache + QStringLiteral("/0123abcd.jpg"), "an old thumbnail", 0);

        m_platform = std::make_unique<DesktopPlatform>(QSizeF(393, 852));
        AppServices::Dependencies deps;
        deps.platform = m_platform.get();
        deps.scheduler = &m_scheduler;
        deps.settingsPath = m_dir.filePath(QStringLiteral("preferences.conf"));
        deps.dataDir = m_dir.filePath(QStringLiteral("data"));
        deps.deployment.configUrl = QUrl(QStringLiteral("qrc:/config/default_config.json"));
        deps.makeConfigClient = makeRealConfigClient;
        deps.makeTimeClient = [](AppServices &) -> std::unique_ptr<NetworkTimeClient> {
            auto client = std::make_unique<FakeNetworkTimeClient>();
            client->setOffline();
            return client;
        };
        m_services = std::make_unique<AppServices>(std::move(deps));
        m_services->userDefault().isFirstLaunch.set(false);
        m_delegate = std::make_unique<AppDelegate>(*m_services, AppDelegate::Options{true, 0, QSize(393, 852)});
        QVERIFY(m_delegate->didFinishLaunching());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY_WITH_TIMEOUT(home() != nullptr, 10000);
        QTest::qWait(600);
    }

    void cleanupTestCase()
    {
        m_delegate.reset();
        m_services.reset();
        m_platform.reset();
    }

    void init()
    {
        QVERIFY(home());
        clearStrip();
        // Shortcuts act in the window that has the keyboard, as on a desktop.
        QVERIFY(DesktopSession::activate(window()));
        QTest::qWait(300); // the focus change reaches the scene before the first tap
    }

    void theSheetListsThePicturesFolderNewestFirst()
    {
        QCOMPARE(m_platform->photoLibrary().folder(), pictures());
        openSheet();
        PhotoLibraryModel &library = m_platform->photoLibrary();
        QStringList names;
        for (int i = 0; i < library.count(); ++i)
            names << library.index(i).data(PhotoLibraryModel::FileNameRole).toString();
        QCOMPARE(names, (QStringList{"rotated.jpg", "b.png", "c.webp", "truncated.jpg", "notes.jpg"}));
        shoot(QStringLiteral("library-sheet"));
        // The thumbnails went into the desktop's shared cache, what could not
        // be read into its fail/ folder; the app's own old cache is gone.
        const SharedThumbnails shared(m_dir.filePath(QStringLiteral("home/.cache/thumbnails")));
        QTRY_VERIFY(QFileInfo::exists(shared.pathIn("large", pictures() + QStringLiteral("/b.png"))));
        QTRY_VERIFY(shared.hasFailed(*SharedThumbnails::sourceOf(pictures() + QStringLiteral("/truncated.jpg"))));
        QTRY_VERIFY(!QFileInfo::exists(m_oldCache));

        // A tap picks the photo, upright: EXIF orientation 6 turns the stored
        // picture a quarter right, so its bottom-left (blue) comes to the top left.
        tap(QStringLiteral("libraryPhoto_rotated.jpg"));
        QTRY_COMPARE(stripSources(), QStringList{"rotated.jpg"});
        sheetClosed();
        const QImage thumbnail = strip().photos().constFirst().thumbnail;
        QVERIFY(ImageFixtures::near(thumbnail.pixel(thumbnail.width() / 5, thumbnail.height() / 5), Qt::blue, 40));
        QVERIFY(ImageFixtures::near(thumbnail.pixel(thumbnail.width() * 4 / 5, thumbnail.height() / 5), Qt::red, 40));
    }

    // Two progressive 16384 x 16384 photos, as web-saved panoramas come
    // (1.5 GB of coefficients each to decode): the sheet shows them refused,
    // the others thumbnailed, and the app's peak grows by less than its decode
    // budget. Picking one says why it is not added.
    void hugeProgressivePhotosStayWithinTheBudget()
    {
        const QByteArray panorama = ImageFixtures::greyProgressiveJpeg(QSize(16384, 16384), false);
        write(pictures() + QStringLiteral("/pano-1.jpg"), panorama, 2);
        write(pictures() + QStringLiteral("/pano-2.jpg"), panorama, 3);
        const qint64 before = PeakMemory::residentBytes();
        QVERIFY(PeakMemory::reset());

        openSheet();
        for (const QString &name : {QStringLiteral("pano-1.jpg"), QStringLiteral("pano-2.jpg"), QStringLiteral("b.png")}) {
            QQuickItem *cell = nullptr;
            QTRY_VERIFY((cell = item(QStringLiteral("libraryPhoto_") + name)) != nullptr);
            QQuickItem *picture = ScreenItems::find(cell, QStringLiteral("libraryPicture"));
            QVERIFY(picture);
            // Image.Error for the refused ones, Image.Ready for a photo.
            const int expected = name.startsWith(QLatin1String("pano")) ? 3 : 1;
            QTRY_COMPARE(picture->property("status").toInt(), expected);
        }
        shoot(QStringLiteral("library-huge"));
        const qint64 grown = PeakMemory::peakBytes() - before;
        QVERIFY2(grown < DecodeBudget::DefaultBytes,
                 qPrintable(QStringLiteral("grew %1 MB (budget %2 MB)").arg(grown >> 20).arg(DecodeBudget::DefaultBytes >> 20)));
        qInfo("peak growth with the sheet over two 16384² progressive photos: %lld MB", grown >> 20);

        QSignalSpy alerts(m_platform.get(), &Platform::alertRequested);
        tap(QStringLiteral("libraryPhoto_pano-1.jpg"));
        sheetClosed();
        QTRY_COMPARE(alerts.count(), 1);
        QCOMPARE(alerts.first().at(1).toString(), QStringLiteral("This photo is too large to prepare (progressive, 268 MP)"));
        QQuickItem *message = nullptr;
        QTRY_VERIFY((message = item(QStringLiteral("alertMessage"))) != nullptr);
        QCOMPARE(message->property("text").toString(), QStringLiteral("This photo is too large to prepare (progressive, 268 MP)"));
        shoot(QStringLiteral("library-huge-refused"));
        tap(QStringLiteral("alertButton"));
        QTRY_VERIFY(item(QStringLiteral("alertMessage")) == nullptr);
        QCOMPARE(strip().tileCount(), 0);
        QVERIFY(PeakMemory::peakBytes() - before < DecodeBudget::DefaultBytes);
        QVERIFY(QFile::remove(pictures() + QStringLiteral("/pano-1.jpg")));
        QVERIFY(QFile::remove(pictures() + QStringLiteral("/pano-2.jpg")));
    }

    void brokenFilesAddNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("cut short") << "truncated.jpg";
        QTest::newRow("not a picture") << "notes.jpg";
    }

    void brokenFilesAddNothing()
    {
        QFETCH(QString, name);
        openSheet();
        tap(QStringLiteral("libraryPhoto_") + name);
        sheetClosed();
        QTest::qWait(200);
        QCOMPARE(strip().photoCount(), 0);
        // The picker is free again.
        openSheet();
        tap(QStringLiteral("libraryPhoto_b.png"));
        QTRY_COMPARE(stripSources(), QStringList{"b.png"});
    }

    void escapeClosesTheSheetAndChangesNothing()
    {
        openSheet();
        QTest::keyClick(window(), Qt::Key_Escape);
        sheetClosed();
        QCOMPARE(strip().photoCount(), 0);
        // The keyboard alone: Down, Right, Return picks the second photo of the second row.
        openSheet();
        QTest::keyClick(window(), Qt::Key_Right);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(stripSources(), QStringList{"b.png"});
        sheetClosed();
    }

    void anEmptyLibrarySaysSoAndOffersBrowse()
    {
        const QString away = pictures() + QStringLiteral(" (away)");
        QVERIFY(QDir().rename(pictures(), away));
        openSheet();
        QVERIFY(item(QStringLiteral("photoLibraryEmpty")));
        QVERIFY(item(QStringLiteral("emptyBrowseButton")));
        shoot(QStringLiteral("library-empty"));
        QTest::keyClick(window(), Qt::Key_Escape);
        sheetClosed();
        QVERIFY(QDir().rename(away, pictures()));
    }

    void browseChoosesSeveralFilesInTheirOrder()
    {
        openSheet();
        tap(QStringLiteral("browseButton"));
        sheetClosed();
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = visibleFileDialog()) != nullptr);
        QTRY_VERIFY(dialog->isVisible());
        // Its own window, wide enough for names, sizes and dates side by side.
        QVERIFY(dialog->width() >= 560);
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(pictures()).canonicalPath());
        shoot(QStringLiteral("file-dialog"), nullptr, dialog);

        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("\"b.png\" \"rotated.jpg\" \"notes.jpg\""));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE(stripSources(), (QStringList{"b.png", "rotated.jpg"}));
    }

    // Five 48 MP photos chosen at once in the file dialog: their tiles show at
    // once, in order, each with a spinner, and frames keep being drawn while
    // the photos are prepared on workers.
    void fiveLargePhotosLeaveTheWindowAnswering()
    {
        const QString folder = m_dir.filePath(QStringLiteral("camera"));
        QVERIFY(QDir().mkpath(folder));
        QByteArray jpeg;
        {
            QImage picture(8000, 6000, QImage::Format_RGB32);
            QPainter painter(&picture);
            QLinearGradient sky(0, 0, 8000, 6000);
            sky.setColorAt(0, QColor(40, 110, 200));
            sky.setColorAt(1, QColor(230, 180, 90));
            painter.fillRect(picture.rect(), sky);
            painter.setBrush(QColor(250, 250, 240));
            for (int i = 0; i < 40; ++i)
                painter.drawEllipse(QPoint(200 * i, 3000 + 60 * (i % 7)), 150, 150);
            painter.end();
            jpeg = ImageFixtures::encoded(picture, "jpeg", 90);
        }
        QStringList names;
        for (int i = 1; i <= 5; ++i) {
            names << QStringLiteral("IMG_%1.jpg").arg(i);
            write(QDir(folder).filePath(names.last()), jpeg, 0);
        }

        openSheet();
        tap(QStringLiteral("browseButton"));
        sheetClosed();
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = visibleFileDialog()) != nullptr);
        dialog->setDirectory(folder);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setFocus();
        QTest::keyClicks(name, QLatin1Char('"') + names.join(QStringLiteral("\" \"")) + QLatin1Char('"'));

        int frames = 0;
        int framesWhilePreparing = 0;
        const QMetaObject::Connection counting = connect(window(), &QQuickWindow::frameSwapped, this, [&] {
            ++frames;
            if (strip().pendingCount() > 0)
                ++framesWhilePreparing;
        });
        QTest::keyClick(name, Qt::Key_Return);
        // The tiles are there before any photo is prepared.
        QTRY_COMPARE(strip().tileCount(), 5);
        QVERIFY(strip().pendingCount() > 0);
        QTRY_VERIFY(item(QStringLiteral("pendingPhotoCell")) != nullptr);
        shoot(QStringLiteral("strip-preparing"));
        QTRY_VERIFY_WITH_TIMEOUT(strip().pendingCount() == 0, 60000);
        disconnect(counting);
        QCOMPARE(stripSources(), names);
        // Drawn while they were prepared: the spinners turned. Preparing them
        // on the UI thread drew none until the last was done.
        QVERIFY2(framesWhilePreparing >= 3, qPrintable(QStringLiteral("%1 of %2 frames").arg(framesWhilePreparing).arg(frames)));
        QVERIFY(item(QStringLiteral("pendingPhotoCell")) == nullptr);
        shoot(QStringLiteral("strip-prepared"));
    }

    void cancellingTheDialogChangesNothing()
    {
        openSheet();
        tap(QStringLiteral("browseButton"));
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = visibleFileDialog()) != nullptr);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(strip().photoCount(), 0);
    }

    void droppedFilesAreAddedInOrder()
    {
        auto *mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(pictures() + QStringLiteral("/trip/c.webp")),
                       QUrl::fromLocalFile(pictures() + QStringLiteral("/notes.jpg")),
                       QUrl::fromLocalFile(pictures() + QStringLiteral("/b.png")), QUrl(QStringLiteral("https://example.invalid/x.jpg")),
                       QUrl::fromLocalFile(QStringLiteral("/dev/zero"))});
        // On Wayland the files come from another program, as from a file
        // manager: a Wayland offer (the kind a drag brings too), read through
        // the compositor when the app asks. The drag's pointer path is not
        // played: nothing drives the compositor's pointer in the tests.
        DesktopSession::OtherProgramClipboard otherProgram;
        const QMimeData *data = mime;
        if (DesktopSession::isWayland()) {
            QVERIFY(otherProgram.offer(QStringLiteral("text/uri-list"), mime->data(QStringLiteral("text/uri-list"))));
            data = QGuiApplication::clipboard()->mimeData();
        }
        const QPointF at(200, 400);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &move);
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &drop);
        QTRY_COMPARE(stripSources(), (QStringList{"c.webp", "b.png"}));
        delete mime;
    }

    void pastedFilesAndBitmapsAreAdded()
    {
        // On X the test's own clipboard; on Wayland what another program offers.
        DesktopSession::OtherProgramClipboard otherProgram;
        const auto offer = [&otherProgram](QMimeData *data) {
            if (!DesktopSession::isWayland()) {
                QGuiApplication::clipboard()->setMimeData(data);
                return true;
            }
            // A bitmap goes out as the PNG a browser or an image editor copies.
            const bool offered = data->hasImage()
                                     ? otherProgram.offer(QStringLiteral("image/png"),
                                                          ImageFixtures::encoded(qvariant_cast<QImage>(data->imageData()), "png"))
                                     : otherProgram.offer(data->formats().constFirst(), data->data(data->formats().constFirst()));
            delete data;
            return offered;
        };
        // Text only: nothing.
        auto *words = new QMimeData;
        words->setText(QStringLiteral("just words"));
        QVERIFY(offer(words));
        QTest::keyClick(window(), Qt::Key_V, Qt::ControlModifier);
        QTest::qWait(200);
        QCOMPARE(strip().photoCount(), 0);

        // Copied files.
        auto *files = new QMimeData;
        files->setUrls({QUrl::fromLocalFile(pictures() + QStringLiteral("/rotated.jpg"))});
        QVERIFY(offer(files));
        QTest::keyClick(window(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(stripSources(), QStringList{"rotated.jpg"});

        // A bitmap: written to a temporary JPEG that goes with its photo.
        auto *bitmap = new QMimeData;
        bitmap->setImageData(ImageFixtures::quadrants(QSize(320, 240), {Qt::red, Qt::green, Qt::blue, Qt::yellow}));
        QVERIFY(offer(bitmap));
        QTest::keyClick(window(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(strip().photoCount(), 2);
        const PhotoModel pasted = strip().photos().last();
        QVERIFY(pasted.temporaryFile);
        const QString temporary = pasted.temporaryFile->fileName();
        QVERIFY(QFileInfo::exists(temporary));
        strip().deletePhoto(pasted.id.toString(QUuid::WithoutBraces));
        QVERIFY(QFileInfo::exists(temporary)); // our copy above still holds it
    }

    void aHiddenWindowIsInTheBackground()
    {
        QVERIFY(!m_platform->isInBackground());
        m_services->userDefault().isEnterBackground.set(false);
        window()->hide();
        QTRY_VERIFY(m_platform->isInBackground());
        QVERIFY(m_services->userDefault().isEnterBackground.get());
        window()->show();
        QTRY_VERIFY(!m_platform->isInBackground());
    }
};

QTEST_MAIN(TestDesktopPhotos)
#include "tst_desktopphotos.moc"
