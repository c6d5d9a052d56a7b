#include "Platform/DBus/ScreenSaverInhibitor.h"
#include "Platform/DesktopPlatform.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QQmlApplicationEngine>
#include <QWindow>
#include <QSignalSpy>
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
};

QTEST_MAIN(TestScreenSaver)
#include "tst_screensaver.moc"
