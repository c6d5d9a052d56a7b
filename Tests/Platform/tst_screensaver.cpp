#include "App/AppDelegate.h"
#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Platform/DBus/ScreenSaverInhibitor.h"
#include "Platform/DesktopPlatform.h"
#include "Services/AppServices.h"
#include "Services/CaptionService/SecretStore.h"
#include "Services/Generation/APIClient.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/FakeNetworkTimeClient.h"
#include "Support/FakeRemoteConfigClient.h"
#include "Support/LocalChatServer.h"
#include "Support/TestApp.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/HomeViewController.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QQmlApplicationEngine>
#include <QWindow>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The screen saver of a desktop session, as the test plays it on a private bus.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls << QStringLiteral("Inhibit %1: %2").arg(application, reason);
        return 42;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

class TestScreenSaver : public QObject
{
    Q_OBJECT
    FakeScreenSaver m_service;

    bool publish()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_service,
                                  QDBusConnection::ExportAllSlots)
               && bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }
    void withdraw()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Quillora"));
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    }
    void init() { m_service.calls.clear(); }

    void holdsAndGivesBackTheScreenSaver()
    {
        QVERIFY(publish());
        ScreenSaverInhibitor inhibitor;
        QSignalSpy answered(&inhibitor, &ScreenSaverInhibitor::answered);
        inhibitor.setInhibited(true);
        inhibitor.setInhibited(true); // a repeat asks nothing more
        QTRY_COMPARE(answered.count(), 1);
        QCOMPARE(inhibitor.cookie(), std::optional<uint>(42));
        inhibitor.setInhibited(false);
        QTRY_COMPARE(m_service.calls, (QStringList{"Inhibit Quillora: Writing captions", "UnInhibit 42"}));
        QCOMPARE(inhibitor.cookie(), std::nullopt);
        withdraw();
    }

    void switchedOffWhileAskingGivesItBack()
    {
        QVERIFY(publish());
        ScreenSaverInhibitor inhibitor;
        QSignalSpy answered(&inhibitor, &ScreenSaverInhibitor::answered);
        inhibitor.setInhibited(true);
        inhibitor.setInhibited(false); // before the answer
        QTRY_COMPARE(answered.count(), 1);
        QTRY_COMPARE(m_service.calls.size(), 2);
        QCOMPARE(m_service.calls.last(), QStringLiteral("UnInhibit 42"));
        withdraw();
    }

    void noScreenSaverIsNoError()
    {
        withdraw();
        ScreenSaverInhibitor inhibitor;
        QSignalSpy answered(&inhibitor, &ScreenSaverInhibitor::answered);
        inhibitor.setInhibited(true);
        QTRY_COMPARE(answered.count(), 1);
        QCOMPARE(inhibitor.cookie(), std::nullopt);
        QVERIFY(m_service.calls.isEmpty());
    }

    void theDesktopHoldsItWhileTheAppIsInFront()
    {
        QVERIFY(publish());
        DesktopPlatform platform(QSizeF(393, 852));
        platform.setIdleTimerDisabled(true);
        QTRY_COMPARE(platform.screenSaver().cookie(), std::optional<uint>(42));
        platform.setIdleTimerDisabled(false);
        QTRY_COMPARE(m_service.calls.size(), 2);
        withdraw();
    }

    // The app makes its window hidden and shows it once the first screen is in
    // place: coming to the front is not a trip through the background.
    void showingTheWindowAtLaunchIsNoTripToTheBackground()
    {
        DesktopPlatform platform(QSizeF(393, 852));
        QSignalSpy background(&platform, &Platform::didEnterBackground);
        QSignalSpy resign(&platform, &Platform::willResignActive);
        QQmlApplicationEngine engine;
        platform.attachToEngine(engine);
        engine.loadData("import QtQuick\nWindow { width: 200; height: 300 }");
        auto *window = qobject_cast<QWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        QVERIFY(!platform.isInBackground());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(!platform.isInBackground());
        QCOMPARE(background.count(), 0);
        QCOMPARE(resign.count(), 0);

        window->hide(); // once it has been on screen, hiding it is the background
        QTRY_VERIFY(platform.isInBackground());
        QCOMPARE(background.count(), 1);
    }

    // A minimised window is in the background: the screen saver may come back.
    void aMinimisedWindowGivesTheScreenSaverBack()
    {
        QVERIFY(publish());
        DesktopPlatform platform(QSizeF(393, 852));
        QSignalSpy background(&platform, &Platform::didEnterBackground);
        QQmlApplicationEngine engine;
        platform.attachToEngine(engine);
        engine.loadData("import QtQuick\nWindow { visible: true; width: 200; height: 300 }");
        auto *window = qobject_cast<QWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        platform.setIdleTimerDisabled(true);
        QTRY_COMPARE(platform.screenSaver().cookie(), std::optional<uint>(42));
        QVERIFY(!platform.isInBackground());

        window->showMinimized();
        QTRY_VERIFY(platform.isInBackground());
        QCOMPARE(background.count(), 1);
        QTRY_COMPARE(m_service.calls.size(), 2);
        QCOMPARE(m_service.calls.last(), QStringLiteral("UnInhibit 42"));

        window->showNormal();
        QTRY_VERIFY(!platform.isInBackground());
        QTRY_COMPARE(m_service.calls.size(), 3); // held again
        QCOMPARE(background.count(), 1);
        withdraw();
    }

    // The whole app's services on the desktop platform: the screen saver is
    // held from the tap on "Generate" until the answer is back, whichever it
    // is, and never while the home screen just sits open.
    void heldOnlyWhileCaptionsAreBeingWritten()
    {
        QVERIFY(publish());
        LocalChatServer chat;
        QVERIFY(chat.start());
        QTemporaryDir dir;
        DesktopPlatform platform(QSizeF(393, 852));
        ManualScheduler scheduler;
        AppServices::Dependencies deps;
        deps.platform = &platform;
        deps.scheduler = &scheduler;
        deps.settingsPath = dir.filePath(QStringLiteral("preferences.conf"));
        deps.dataDir = dir.filePath(QStringLiteral("data"));
        FakeRemoteConfigClient::Entries config = TestApp::completeConfig();
        config[QStringLiteral("api_endpoint")] = chat.url().toString();
        deps.makeConfigClient = [config](AppServices &) { return std::make_unique<FakeRemoteConfigClient>(config); };
        deps.makeTimeClient = [](AppServices &) {
            auto time = std::make_unique<FakeNetworkTimeClient>();
            time->setNow(1'760'000'000);
            return time;
        };
        deps.makeKeyring = [](AppServices &) -> std::unique_ptr<SecretStore> { return nullptr; };
        AppServices services(std::move(deps));
        services.userDefault().isFirstLaunch.set(false);
        AppDelegate delegate(services, AppDelegate::Options{false, 0, QSize(393, 852)});
        QVERIFY(delegate.didFinishLaunching());
        QTRY_VERIFY(services.remoteConfig().didGetConfigPublisher().value());
        services.apiClient().setTransferTimeout(1500);

        NavigationController navigation;
        auto *home = new HomeViewController(services);
        navigation.push(home, false);
        const QString photo = dir.filePath(QStringLiteral("photo.png"));
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 40));
        QVERIFY(image.save(photo));
        home->photosDropped({QUrl::fromLocalFile(photo)});
        QTRY_COMPARE(home->addPhotoView().photoCount(), 1);
        QTest::qWait(300);
        QCOMPARE(m_service.calls, QStringList()); // open and idle: the screen may lock

        const QStringList once{QStringLiteral("Inhibit Quillora: Writing captions"), QStringLiteral("UnInhibit 42")};
        // A service that does not answer: held while the request waits, given back when it fails.
        chat.enqueue(ChatReply::stall());
        home->didTapGenerate();
        QTRY_VERIFY(home->generating());
        QTRY_COMPARE(m_service.calls, QStringList{once.first()});
        QCOMPARE(platform.screenSaver().cookie(), std::optional<uint>(42));
        QTRY_VERIFY_WITH_TIMEOUT(!home->generating() && !home->loading(), 10000);
        QTRY_COMPARE(m_service.calls, once);

        // Captions: held, then given back once they are shown.
        chat.enqueue(ChatReply::captions({QStringLiteral("Sunlit")}));
        home->didTapGenerate();
        QTRY_VERIFY_WITH_TIMEOUT(home->resultsVisible(), 10000);
        QTRY_COMPARE(m_service.calls, once + once);
        QTest::qWait(300);
        QCOMPARE(m_service.calls, once + once); // idle again: nothing more
        QCOMPARE(platform.screenSaver().cookie(), std::nullopt);
        withdraw();
    }
};

QTEST_MAIN(TestScreenSaver)
#include "tst_screensaver.moc"
