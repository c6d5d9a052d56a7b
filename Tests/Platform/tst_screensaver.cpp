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
#include <QDBusContext>
#include <QDBusObjectPath>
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

// A request of the desktop portal: the inhibition lasts until it is closed.
class FakePortalRequest : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    FakePortalRequest(QString path, QStringList &calls)
        : m_path(std::move(path))
        , m_calls(calls)
    {
    }
public Q_SLOTS:
    void Close()
    {
        m_calls << QStringLiteral("Close %1").arg(m_path);
        connection().unregisterObject(m_path);
        deleteLater();
    }

private:
    QString m_path;
    QStringList &m_calls;
};

// The desktop portal's Inhibit interface, as xdg-desktop-portal answers it:
// from a connection of its own, so its answers really travel the bus.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    QStringList calls;
    bool holdAnswers = false; // answers wait for sendHeldAnswers()
    void reset()
    {
        calls.clear();
        holdAnswers = false;
        m_requests = 0; // request paths counted from one in each test
    }
    void sendHeldAnswers()
    {
        for (const QDBusMessage &reply : std::exchange(m_held, {}))
            m_connection.send(reply);
    }
public Q_SLOTS:
    QDBusObjectPath Inhibit(const QString &window, uint flags, const QVariantMap &options)
    {
        calls << QStringLiteral("Inhibit '%1' %2: %3").arg(window).arg(flags).arg(options.value(QStringLiteral("reason")).toString());
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/test/t%1").arg(++m_requests);
        connection().registerObject(path, new FakePortalRequest(path, calls), QDBusConnection::ExportAllSlots);
        if (holdAnswers) {
            setDelayedReply(true);
            m_connection = connection();
            m_held << message().createReply(QVariant::fromValue(QDBusObjectPath(path)));
        }
        return QDBusObjectPath(path);
    }

private:
    int m_requests = 0;
    QList<QDBusMessage> m_held;
    QDBusConnection m_connection{QString()};
};

class TestScreenSaver : public QObject
{
    Q_OBJECT
    FakeScreenSaver m_service;
    FakePortal m_portal;

    static QDBusConnection portalBus()
    {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
    }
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
    bool publishPortal()
    {
        QDBusConnection bus = portalBus();
        return bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal, QDBusConnection::ExportAllSlots)
               && bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    void withdrawPortal()
    {
        QDBusConnection bus = portalBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Quillora"));
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    }
    void init()
    {
        m_service.calls.clear();
        m_portal.reset();
    }
    void cleanup()
    {
        withdraw();
        withdrawPortal();
    }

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

    // The screen saver service first; the portal where it does not answer
    // (GNOME on Wayland, a sandbox); neither is no error.
    void theInhibitionGoesToWhoeverAnswers_data()
    {
        QTest::addColumn<bool>("screenSaver");
        QTest::addColumn<bool>("portal");
        QTest::addColumn<ScreenSaverInhibitor::Holder>("holder");
        QTest::addColumn<QStringList>("screenSaverCalls");
        QTest::addColumn<QStringList>("portalCalls");
        QTest::newRow("both") << true << true << ScreenSaverInhibitor::Holder::ScreenSaver
                              << QStringList{"Inhibit Quillora: Writing captions", "UnInhibit 42"} << QStringList();
        QTest::newRow("the portal only")
            << false << true << ScreenSaverInhibitor::Holder::Portal << QStringList()
            << QStringList{"Inhibit '' 8: Writing captions", "Close /org/freedesktop/portal/desktop/request/test/t1"};
        QTest::newRow("neither") << false << false << ScreenSaverInhibitor::Holder::None << QStringList() << QStringList();
    }

    void theInhibitionGoesToWhoeverAnswers()
    {
        QFETCH(bool, screenSaver);
        QFETCH(bool, portal);
        QFETCH(ScreenSaverInhibitor::Holder, holder);
        QFETCH(QStringList, screenSaverCalls);
        QFETCH(QStringList, portalCalls);
        if (screenSaver)
            QVERIFY(publish());
        if (portal)
            QVERIFY(publishPortal());
        ScreenSaverInhibitor inhibitor;
        QSignalSpy answered(&inhibitor, &ScreenSaverInhibitor::answered);
        inhibitor.setInhibited(true);
        QTRY_COMPARE(answered.count(), 1);
        QTest::qWait(50);
        QCOMPARE(answered.count(), 1); // one answer, however many were asked
        QCOMPARE(inhibitor.holder(), holder);
        inhibitor.setInhibited(false);
        QCOMPARE(inhibitor.holder(), ScreenSaverInhibitor::Holder::None);
        QTRY_COMPARE(m_service.calls, screenSaverCalls);
        QTRY_COMPARE(m_portal.calls, portalCalls);
    }

    void switchedOffWhileAskingThePortalGivesItBack()
    {
        QVERIFY(publishPortal());
        m_portal.holdAnswers = true;
        ScreenSaverInhibitor inhibitor;
        QSignalSpy answered(&inhibitor, &ScreenSaverInhibitor::answered);
        inhibitor.setInhibited(true);
        QTRY_COMPARE(m_portal.calls.size(), 1); // the portal is asked, its answer on hold
        inhibitor.setInhibited(false);
        m_portal.sendHeldAnswers();
        QTRY_COMPARE(answered.count(), 1);
        QCOMPARE(inhibitor.holder(), ScreenSaverInhibitor::Holder::None);
        QTRY_COMPARE(m_portal.calls,
                     (QStringList{"Inhibit '' 8: Writing captions", "Close /org/freedesktop/portal/desktop/request/test/t1"}));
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
