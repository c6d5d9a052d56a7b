/*
 * Drives the app's launch through AppDelegate and a TestApp: first-open logging, the route from
 * the splash to onboarding or home, memory releases, activation, custom links and the tall-screen
 * ratio. didFinishLaunching puts the splash on the stack; once the configuration has arrived,
 * advancing the test scheduler by RoutingDelayMs brings the next screen. Delays pass when a test
 * advances that scheduler, while configuration and tracking answers are waited for in the real
 * event loop. Results are read from the navigation stack, the store, the platform's counters and
 * captured console lines.
 */
#include "Bases/BaseViewController.h"
#include "Bases/NavigationController.h"
#include "App/AppDelegate.h"
#include "Services/App/AppRouter.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/TestApp.h"
#include "Views/Home/HomeViewController.h"
#include "Views/Onboarding/Ver1/OnBoardingV1ViewController.h"
#include "Views/Root/RootViewController.h"

#include <QFile>
#include <QTest>

namespace {
AppDelegate::Options headless()
{
    return AppDelegate::Options{false, 0, QSize(393, 852)};
}

// The class name comes from the meta object, so it names the actual screen and not the base type
// of the pointer. An empty stack gives an empty string, which matches no expected screen.
QString topClass(const AppDelegate &delegate)
{
    auto *top = delegate.navigation()->topViewController();
    return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
}

// Launches and lets the splash route (to home, for a returning user).
void launchAndRoute(TestApp &app, AppDelegate &delegate)
{
    QVERIFY(delegate.didFinishLaunching());
    // The configuration has to be in before the clock moves: without it, advancing the scheduler
    // routes nowhere and the splash stays on top.
    QVERIFY(app.waitForConfig());
    app.scheduler.advance(RootViewController::RoutingDelayMs);
}

// Counts the newlines of the event log, one for each finished line. A log that cannot be opened
// counts as 0, so a launch that never wrote one fails a check for 1.
int eventLogLines(const TestApp &app)
{
    QFile log(app.dir.filePath(QStringLiteral("data/events.jsonl")));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(log.readAll().count('\n'));
}
} // namespace

class TestLaunch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstOpenIsLoggedOncePerInstallation()
    {
        TestApp app(TestApp::completeConfig());
        {
            // The inner scope ends this spy and this delegate before the relaunch, so the second
            // launch starts with no first delegate alive and its own spy hears only its own lines.
            ConsoleSpy console;
            AppDelegate delegate(*app.services, headless());
            QVERIFY(delegate.didFinishLaunching());
            QCOMPARE(console.linesStartingWith(QStringLiteral("EVEN TRACKING")),
                     QStringList{QStringLiteral("EVEN TRACKING: ====> EVEN: qv_first_open")});
            QCOMPARE(app.store().isFirstOpen.get(), false);
            // The switch-on ran; the user then turns hashtags off.
            QVERIFY(app.store().captionOption.get().isEmoji);
            app.store().captionOption.change([](CaptionOptionModel &m) { m.isHashtags = false; });
            QVERIFY(!app.platform.isIdleTimerDisabled()); // nothing is being written: the screen may lock
            QCOMPARE(topClass(delegate), QStringLiteral("RootViewController"));
            QCOMPARE(delegate.navigation()->depth(), 1);
        }
        QCOMPARE(eventLogLines(app), 1);

        app.relaunch();
        ConsoleSpy console;
        AppDelegate delegate(*app.services, headless());
        QVERIFY(delegate.didFinishLaunching());
        QVERIFY(console.linesStartingWith(QStringLiteral("EVEN TRACKING")).isEmpty());
        // The log outlives the relaunch, so a count still at 1 means the second launch appended
        // nothing.
        QCOMPARE(eventLogLines(app), 1);
        // The user's choice outlives the relaunch too: the options are switched on at the first
        // open and not at each launch.
        QCOMPARE(app.store().captionOption.get().isHashtags, false);
    }

    // The onboarding version matters only on a first launch, where an unknown one leaves the
    // splash on top. Afterwards the route goes to home whatever the version says.
    void routing_data()
    {
        QTest::addColumn<bool>("firstLaunch");
        QTest::addColumn<QString>("onboardingVersion");
        QTest::addColumn<QString>("expectedTop");
        QTest::newRow("first launch, known onboarding") << true << "onboarding_v1" << "OnBoardingV1ViewController";
        QTest::newRow("first launch, unknown onboarding") << true << "onboarding_v9" << "RootViewController";
        QTest::newRow("after onboarding") << false << "onboarding_v1" << "HomeViewController";
        QTest::newRow("after onboarding, any version") << false << "onboarding_v9" << "HomeViewController";
    }

    void routing()
    {
        QFETCH(bool, firstLaunch);
        QFETCH(QString, onboardingVersion);
        QFETCH(QString, expectedTop);
        auto config = TestApp::completeConfig();
        // Replaces just the onboarding entry of the complete configuration, for example with
        // {"version":"onboarding_v9"}.
        config[QStringLiteral("onboarding")] = QStringLiteral(R"({"version":"%1"})").arg(onboardingVersion);
        TestApp app(config);
        app.store().isFirstLaunch.set(firstLaunch);
        AppDelegate delegate(*app.services, headless());
        QVERIFY(delegate.didFinishLaunching());
        QVERIFY(app.waitForConfig());
        // Checks both sides of the delay: one millisecond short of it the splash is still on top,
        // and the last millisecond routes.
        app.scheduler.advance(RootViewController::RoutingDelayMs - 1);
        QCOMPARE(topClass(delegate), QStringLiteral("RootViewController"));
        app.scheduler.advance(1);
        QCOMPARE(topClass(delegate), expectedTop);
        // The allowance was refreshed on the signal.
        QVERIFY(app.time && app.time->fetches >= 1);
    }

    void routingHappensOnceWhateverTheRealtimeUpdates()
    {
        TestApp app(TestApp::completeConfig());
        app.store().isFirstLaunch.set(false);
        AppDelegate delegate(*app.services, headless());
        launchAndRoute(app, delegate);
        QCOMPARE(delegate.navigation()->depth(), 2);
        const int fetches = app.time->fetches;

        // Waiting for the extra fetch proves that the update was handled before the clock moves
        // on. Without that wait, the depth could still be 2 merely because the update had not
        // arrived yet.
        app.config->pushUpdate(TestApp::completeConfig());
        QTRY_COMPARE(app.time->fetches, fetches + 1); // refreshed again
        app.scheduler.advance(10 * RootViewController::RoutingDelayMs);
        QCOMPARE(delegate.navigation()->depth(), 2);
        QCOMPARE(topClass(delegate), QStringLiteral("HomeViewController"));
    }

    // Freed memory goes back to the system a moment after the screens settle,
    // once for a burst of transitions.
    void freedMemoryGoesBackOnceTheScreensSettle()
    {
        TestApp app(TestApp::completeConfig());
        app.store().isFirstLaunch.set(false);
        AppDelegate delegate(*app.services, headless());
        launchAndRoute(app, delegate); // the splash shown, then home pushed
        const int afterSplash = app.platform.memoryReleases();
        // The splash's own release has already run on the way to the route. Home was pushed at the
        // very end of that advance, so its delay starts in full from here.
        QCOMPARE(afterSplash, 1);
        app.scheduler.advance(AppDelegate::MemoryReleaseDelayMs - 1);
        QCOMPARE(app.platform.memoryReleases(), afterSplash);
        app.scheduler.advance(1);
        QCOMPARE(app.platform.memoryReleases(), afterSplash + 1);

        NavigationController &navigation = *delegate.navigation();
        // Three transitions with no time between them share one release: the count goes from 2 to
        // 3, not to 5.
        navigation.push(new BaseViewController(*app.services), false);
        navigation.popViewController(false);
        navigation.push(new BaseViewController(*app.services), false);
        app.scheduler.advance(AppDelegate::MemoryReleaseDelayMs);
        QCOMPARE(app.platform.memoryReleases(), afterSplash + 2);
        // With no new transition nothing more is released, so the delay fires once and does not
        // repeat.
        app.scheduler.advance(10 * AppDelegate::MemoryReleaseDelayMs);
        QCOMPARE(app.platform.memoryReleases(), afterSplash + 2);
    }

    void withoutConfigurationTheSplashStays()
    {
        TestApp app(TestApp::completeConfig());
        // Set before the launch, so that the launch's own fetch fails.
        app.configFetchError = Error{QStringLiteral("net"), 1, QStringLiteral("offline")};
        AppDelegate delegate(*app.services, headless());
        QVERIFY(delegate.didFinishLaunching());
        // Gives the failed fetch real event loop time to be reported before the scheduler jumps a
        // minute ahead.
        QTest::qWait(20);
        app.scheduler.advance(60'000);
        QCOMPARE(delegate.navigation()->depth(), 1);
        QCOMPARE(app.services->remoteConfig().didGetConfigPublisher().value(), false);
    }

    void onboardingEndsOnHomeForGood()
    {
        TestApp app(TestApp::completeConfig());
        AppDelegate delegate(*app.services, headless());
        launchAndRoute(app, delegate);
        auto *onboarding = qobject_cast<OnBoardingV1ViewController *>(delegate.navigation()->topViewController());
        QVERIFY(onboarding);
        QCOMPARE(onboarding->currentPage(), 1);

        onboarding->continueTapped();
        QCOMPARE(onboarding->currentPage(), 2);
        // Reaching page 2 does not end the onboarding: the flag is cleared by the second tap, so
        // an app closed in between would show the onboarding again.
        QCOMPARE(app.store().isFirstLaunch.get(), true);

        ConsoleSpy console;
        // This tap replaces the whole stack with home and deletes the splash and the onboarding
        // screen, so the onboarding pointer must not be used after it. The depth of 1 and the two
        // Deinit lines show that neither old screen is kept beneath home.
        onboarding->continueTapped();
        QCOMPARE(app.store().isFirstLaunch.get(), false);
        QCOMPARE(delegate.navigation()->depth(), 1);
        QCOMPARE(topClass(delegate), QStringLiteral("HomeViewController"));
        const QStringList deinits = console.linesStartingWith(QStringLiteral("========= Deinit "));
        QCOMPARE(deinits.size(), 2);
        QVERIFY(deinits.join(QLatin1Char(' ')).contains(QStringLiteral("<RootViewController: 0x")));
        QVERIFY(deinits.join(QLatin1Char(' ')).contains(QStringLiteral("<OnBoardingV1ViewController: 0x")));
    }

    void backgroundAndActivation()
    {
        TestApp app(TestApp::completeConfig());
        AppDelegate delegate(*app.services, headless());
        QVERIFY(delegate.didFinishLaunching());
        Q_EMIT app.platform.didEnterBackground();
        // Reads the stored text itself, not the typed value, so the form in which the flag is
        // saved is pinned down as well.
        QCOMPARE(app.store().storedText(Key::isEnterBackground), std::optional<QString>(QStringLiteral("true")));
        Q_EMIT app.platform.didEnterBackground(); // already true: written again, still true
        QCOMPARE(app.store().isEnterBackground.get(), true);

        ConsoleSpy console;
        // The filter is case-sensitive, so the "EVEN TRACKING" event lines are not counted here.
        const auto trackingLines = [&console] { return console.lines().filter(QStringLiteral("tracking")); };
        Q_EMIT app.platform.didBecomeActive();
        QTRY_COMPARE(trackingLines(), QStringList{QStringLiteral("disable tracking")});
        // Each activation asks again and does not reuse the earlier answer: changing it between
        // two activations adds an "enable tracking" line, and the request count ends at 2.
        app.platform.trackingAnswer = TrackingStatus::Authorized;
        Q_EMIT app.platform.didBecomeActive();
        QTRY_COMPARE(trackingLines(), (QStringList{QStringLiteral("disable tracking"), QStringLiteral("enable tracking")}));
        QCOMPARE(app.platform.trackingRequests(), 2);
    }

    // The rows describe a case-sensitive prefix match on the raw text, which is why homepage is
    // taken and Home is not. QUrl lower-cases scheme and host, so a check on a parsed URL would
    // take both upper-case rows.
    void customUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("taken");
        QTest::newRow("home") << "vexlo://home" << true;
        QTest::newRow("home path") << "vexlo://home/x" << true;
        QTest::newRow("prefix match") << "vexlo://homepage" << true;
        QTest::newRow("other") << "vexlo://other" << false;
        QTest::newRow("upper-case scheme") << "VEXLO://home" << false;
        QTest::newRow("upper-case host") << "vexlo://Home" << false;
        QTest::newRow("other scheme") << "https://home" << false;
        QTest::newRow("malformed") << "vexlo:/ /home%%" << false;
        QTest::newRow("empty") << "" << false;
    }

    void customUrls()
    {
        QFETCH(QString, url);
        QFETCH(bool, taken);
        TestApp app(TestApp::completeConfig());
        app.store().isFirstLaunch.set(false);
        AppDelegate delegate(*app.services, headless());
        launchAndRoute(app, delegate);
        // Home is already on top, so a taken link only asks for the app to come to the front.
        // Comparing pointers also catches a fresh home screen put in place of the old one, which a
        // class name would miss.
        auto *before = delegate.navigation()->topViewController();
        QCOMPARE(delegate.openURL(url), taken);
        QCOMPARE(delegate.navigation()->topViewController(), before);
        QCOMPARE(delegate.navigation()->depth(), 2);
        QCOMPARE(app.platform.frontRequests(), taken ? 1 : 0);
    }

    // Tall means width divided by height strictly below 375/667, about 0.5622. 393x852 gives about
    // 0.461 and is tall, the exact ratio is not, and landscape gives about 2.17.
    void tallScreenRatio_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("tall");
        QTest::newRow("393x852") << QSizeF(393, 852) << true;
        QTest::newRow("375x667 exactly") << QSizeF(375, 667) << false;
        QTest::newRow("320x568") << QSizeF(320, 568) << false; // 0.5633: not below
        QTest::newRow("landscape") << QSizeF(852, 393) << false;
    }

    void tallScreenRatio()
    {
        QFETCH(QSizeF, size);
        QFETCH(bool, tall);
        QCOMPARE(AppRouter::isTallScreen(size), tall);
    }
};

QTEST_MAIN(TestLaunch)
#include "tst_launch.moc"
