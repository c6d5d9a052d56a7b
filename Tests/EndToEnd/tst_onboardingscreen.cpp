#include "Bases/NavigationController.h"
#include "App/AppDelegate.h"
#include "Bases/AssetImageProvider.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/ScreenItems.h"
#include "Support/TestApp.h"
#include "Views/Home/HomeViewController.h"
#include "Views/Onboarding/Ver1/OnBoardingV1ViewController.h"
#include "Views/Root/RootViewController.h"

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <optional>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// A first launch on screen: the splash routes to onboarding, two "Continue"
// taps end on the home screen, drawn and alone on the stack.
class TestOnboardingScreen : public QObject
{
    Q_OBJECT

    static QRectF frameOf(QQuickWindow *window, const QString &name)
    {
        QQuickItem *item = ScreenItems::find(window->contentItem(), name);
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }

private Q_SLOTS:
    // In any window the splash's picture is drawn once, ahead, at the size it
    // is shown: the column's width, and shorter in a short window, where it
    // gives way to the text under it; onboarding's title keeps above its button.
    void theSplashAndOnboardingFitTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("picture");
        QTest::newRow("phone") << QSize(393, 852) << QSize(393, 500);
        QTest::newRow("short laptop window") << QSize(393, 600) << QSize(393, 442);
        QTest::newRow("minimum") << QSize(360, 560) << QSize(360, 416);
        QTest::newRow("maximised 1080p") << QSize(1920, 1080) << QSize(430, 548);
    }
    void theSplashAndOnboardingFitTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, picture);
        TestApp app(TestApp::completeConfig());
        AppDelegate delegate(*app.services, AppDelegate::Options{true, 0, size});
        const int takenAhead = AssetImageProvider::picturesTakenAhead();
        QCOMPARE(RootViewController::splashPictureRequest(size, 1.0), picture);
        QVERIFY(delegate.didFinishLaunching());
        QCOMPARE(AssetImageProvider::picturesTakenAhead(), takenAhead + 1);
        QQuickWindow *window = delegate.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *shown = ScreenItems::find(window->contentItem(), QStringLiteral("rootImageView"));
        QVERIFY(shown);
        QCOMPARE(shown->property("sourceSize").toSize(), picture);
        const QRectF title = frameOf(window, QStringLiteral("nameAppLabel"));
        const QRectF credit = frameOf(window, QStringLiteral("textChatgptLabel"));
        QVERIFY(frameOf(window, QStringLiteral("rootImageView")).bottom() <= title.top() + 0.5);
        QVERIFY2(title.bottom() <= credit.top() + 0.5, "the welcome and the credit line apart");
        QVERIFY(credit.bottom() <= size.height() + 0.5);

        QVERIFY(app.waitForConfig());
        app.scheduler.advance(RootViewController::RoutingDelayMs);
        QTRY_VERIFY(ScreenItems::find(window->contentItem(), QStringLiteral("continueButton")));
        QTest::qWait(500); // the push transition ends
        const QRectF onboardingTitle = frameOf(window, QStringLiteral("titleLabel"));
        QVERIFY(!onboardingTitle.isEmpty());
        QVERIFY2(onboardingTitle.bottom() <= frameOf(window, QStringLiteral("continueButton")).top() + 0.5,
                 "the title above Continue");
    }

    void continueTwiceEndsOnHome()
    {
        TestApp app(TestApp::completeConfig());
        AppDelegate delegate(*app.services, AppDelegate::Options{true, 0, QSize(393, 852)});
        const int takenAhead = AssetImageProvider::picturesTakenAhead();
        QVERIFY(delegate.didFinishLaunching());
        // The splash's picture, drawn on a worker thread while the window
        // loaded, is the one the splash asked for.
        QCOMPARE(AssetImageProvider::picturesTakenAhead(), takenAhead + 1);
        QQuickWindow *window = delegate.window();
        const auto splashPictures = [window] {
            return ScreenItems::findAll(window->contentItem(), QStringLiteral("rootImageView"));
        };
        // Laid out at the window's size before the window first shows: the
        // splash's picture is already drawn at the size it is shown, not at
        // a placeholder size to be drawn again once the window reports its own.
        QCOMPARE(splashPictures().size(), 1);
        QCOMPARE(splashPictures().first()->width(), 393.0);
        QCOMPARE(splashPictures().first()->property("sourceSize").toSize(), QSize(393, 500));
        QCOMPARE(splashPictures().first()->property("status").toInt(), 1 /* Image.Ready */);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The splash shows its picture.
        QCOMPARE(splashPictures().size(), 1);
        QCOMPARE(splashPictures().first()->property("status").toInt(), 1 /* Image.Ready */);
        QVERIFY(app.waitForConfig());
        app.scheduler.advance(RootViewController::RoutingDelayMs);
        NavigationController *navigation = delegate.navigation();
        auto *onboarding = qobject_cast<OnBoardingV1ViewController *>(navigation->topViewController());
        QVERIFY(onboarding);
        QTRY_VERIFY(ScreenItems::find(window->contentItem(), QStringLiteral("continueButton")));
        QTest::qWait(500); // the push transition ends
        // Covered, the splash stays on the stack without its picture; then
        // what it freed goes back.
        QTRY_VERIFY(splashPictures().isEmpty());
        QCOMPARE(navigation->depth(), 2);
        const int releases = app.platform.memoryReleases();
        app.scheduler.advance(AppDelegate::MemoryReleaseDelayMs);
        QCOMPARE(app.platform.memoryReleases(), releases + 1);

        ScreenItems::tap(window, ScreenItems::find(window->contentItem(), QStringLiteral("continueButton")));
        QTRY_COMPARE(onboarding->currentPage(), 2);
        QTest::qWait(500); // the page scrolls in

        ConsoleSpy console;
        ScreenItems::tap(window, ScreenItems::find(window->contentItem(), QStringLiteral("continueButton")));
        QTRY_COMPARE(navigation->depth(), 1);
        auto *home = qobject_cast<HomeViewController *>(navigation->topViewController());
        QVERIFY(home);
        QCOMPARE(app.store().isFirstLaunch.get(), false);
        // Home is on screen: its view sits in the window, visible, filling it.
        QTRY_VERIFY(home->view() && home->view()->window() == window && home->view()->isVisible());
        QTRY_VERIFY(ScreenItems::find(window->contentItem(), QStringLiteral("hearderView")) != nullptr);
        QCOMPARE(home->view()->width(), 393.0);
        QTRY_COMPARE(console.linesStartingWith(QStringLiteral("========= Deinit ")).size(), 2);
        QTest::qWait(600); // after the transition the view is still there
        QVERIFY(home->view()->isVisible() && home->view()->parentItem() != nullptr);
    }

    // The first run's switches are on at once, and on disk once the window
    // has drawn: before, the file is not rewritten (a synced write the first
    // frame would wait for).
    void firstRunSwitchesReachTheDiskAfterTheFirstFrame()
    {
        TestApp app(TestApp::completeConfig());
        app.store().isFirstOpen.set(false); // flushed at once, as before
        const auto onDisk = [&app] {
            // A copy of the file: QSettings in this process would answer from its shared cache.
            const QString copy = app.settingsPath() + QStringLiteral(".copy");
            QFile::remove(copy);
            if (!QFile::copy(app.settingsPath(), copy))
                return CaptionOptionModel{};
            return UserDefaultService(copy).captionOption.get();
        };
        AppDelegate delegate(*app.services, AppDelegate::Options{true, 0, QSize(393, 852)});
        QVERIFY(delegate.didFinishLaunching());
        QQuickWindow *window = delegate.window();
        QVERIFY(app.store().captionOption.get().isEmoji);
        QVERIFY(app.store().captionOption.get().isHashtags);
        // As the first frame starts (the event loop has run up to it): not yet on disk.
        std::optional<bool> onDiskAsTheFirstFrameStarts;
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [&] {
                if (!onDiskAsTheFirstFrameStarts)
                    onDiskAsTheFirstFrameStarts = onDisk().didSetSwitchValue;
            },
            Qt::DirectConnection);
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);

        QTRY_VERIFY(onDisk().didSetSwitchValue);
        QCOMPARE(onDiskAsTheFirstFrameStarts, std::optional<bool>(false));
        QVERIFY(!frames.isEmpty());
        const CaptionOptionModel stored = onDisk();
        QVERIFY(stored.isEmoji && stored.isHashtags);
    }

    // Closed before its first frame, the app still leaves the switches on disk.
    void firstRunSwitchesReachTheDiskWhenTheAppEndsFirst()
    {
        TestApp app(TestApp::completeConfig());
        {
            AppDelegate delegate(*app.services, AppDelegate::Options{true, 0, QSize(393, 852)});
            QVERIFY(delegate.didFinishLaunching());
        }
        const QString copy = app.settingsPath() + QStringLiteral(".copy");
        QVERIFY(QFile::copy(app.settingsPath(), copy));
        QVERIFY(UserDefaultService(copy).captionOption.get().isEmoji);
    }
};

QTEST_MAIN(TestOnboardingScreen)
#include "tst_onboardingscreen.moc"
