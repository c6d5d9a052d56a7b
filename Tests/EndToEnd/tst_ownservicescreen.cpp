#include "App/AppDelegate.h"
#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Image/ImageFixtures.h"
#include "Platform/DesktopPlatform.h"
#include "Services/AppServices.h"
#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/CaptionService/SecretStore.h"
#include "Services/Options/ModelManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/LocalChatServer.h"
#include "Support/DesktopRun.h"
#include "Support/ScreenItems.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/GenerateResultView.h"
#include "Views/Home/HomeViewController.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// The user's own caption service on a machine without internet, in the real
// app on a real X server (Xvfb, the desktop platform): a local server on
// loopback, a network-time server that answers nothing, the day's allowance
// of the app's service used up. Captions all the same; a busy answer is
// waited out under the button's spinner, and Cancel ends a wait.
// With QUILLORA_SCREENSHOT_DIR set, the busy notice and the results are saved.
class TestOwnServiceScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    LocalChatServer m_appService; // the configuration's: must hear nothing
    LocalChatServer m_own;        // the user's, on this machine
    QUdpSocket m_silentTime;      // takes network-time requests, answers none
    std::unique_ptr<DesktopPlatform> m_platform;
    MainScheduler m_scheduler;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<AppDelegate> m_delegate;
    const qint64 m_windowStart = QDateTime::currentSecsSinceEpoch() - 60;

    [[nodiscard]] QQuickWindow *window() const { return m_delegate->window(); }
    HomeViewController *home() const
    {
        return qobject_cast<HomeViewController *>(m_delegate->navigation()->topViewController());
    }
    QQuickItem *item(const QString &name) const { return ScreenItems::find(window()->contentItem(), name); }

    void tap(const QString &name)
    {
        QQuickItem *target = nullptr;
        QTRY_VERIFY2((target = item(name)) != nullptr, qPrintable(name));
        ScreenItems::tap(window(), target);
    }

    // The screens stand still and the tap throttles are past.
    void settle()
    {
        QQuickItem *stack = item(QStringLiteral("navigationHost"));
        QVERIFY(stack);
        QTRY_VERIFY_WITH_TIMEOUT(!stack->property("busy").toBool(), 10000);
        QTest::qWait(350);
    }

    void shoot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QVERIFY(window()->grabWindow().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }

    static ChatReply busyFor(const QByteArray &seconds)
    {
        ChatReply reply = ChatReply::serviceError(429, QStringLiteral("Rate limit reached"));
        reply.extraHeaders.append({QByteArray("Retry-After"), seconds});
        return reply;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_appService.start());
        QVERIFY(m_own.start());
        QVERIFY(m_silentTime.bind(QHostAddress::LocalHost, 0));

        const QString config = m_dir.filePath(QStringLiteral("config.json"));
        QVERIFY(DesktopRun::writeConfig(
            config, {{QStringLiteral("api_endpoint"), m_appService.url().toString()},
                     {QStringLiteral("usage_configs"), QStringLiteral(R"({"daily_limit":1})")},
                     {QStringLiteral("rating_config"),
                      QStringLiteral(R"({"home":{"enable":false},"call_api":{"enable":false,"count":100}})")}}));

        qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("home/.cache")).toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("home/.local/share")).toUtf8());
        m_platform = std::make_unique<DesktopPlatform>(QSizeF(393, 852));
        AppServices::Dependencies deps =
            DesktopRun::dependencies(m_dir.path(), m_platform.get(), &m_scheduler, config, m_silentTime.localPort());
        deps.makeKeyring = [](AppServices &) -> std::unique_ptr<SecretStore> { return nullptr; };
        m_services = std::make_unique<AppServices>(std::move(deps));
        m_services->userDefault().isFirstLaunch.set(false);
        // The app's allowance for today is used up; the user set their own service earlier.
        m_services->userDefault().dailyUsage.set(DailyUsageModel{m_windowStart, 1});
        QVERIFY(m_services->captionService().setEndpoint(m_own.url().toString()));

        m_delegate = std::make_unique<AppDelegate>(*m_services, AppDelegate::Options{true, 0, QSize(393, 852)});
        QVERIFY(m_delegate->didFinishLaunching());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY_WITH_TIMEOUT(home() != nullptr, 10000);
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }

    void cleanupTestCase()
    {
        m_delegate.reset();
        m_services.reset();
        m_platform.reset();
    }

    void captionsWithoutInternetOrAllowance()
    {
        HomeViewController *screen = home();
        QVERIFY(screen);
        const QString photo = m_dir.filePath(QStringLiteral("harbour.jpg"));
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ImageFixtures::encoded(ImageFixtures::patterned(QSize(1200, 900), QImage::Format_RGB32), "jpeg", 90));
        file.close();
        screen->photosDropped({QUrl::fromLocalFile(photo)});
        QTRY_COMPARE(screen->addPhotoView().photoCount(), 1);

        // Busy at first: the wait counts down above the button, with a Cancel.
        m_own.enqueue(busyFor("3"));
        m_own.enqueue(ChatReply::captions({QStringLiteral("Harbour lights, no signal needed"),
                                           QStringLiteral("Offline and online at heart")}));
        settle();
        tap(QStringLiteral("generateButton"));
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("busyNotice")) != nullptr, 10000);
        // Counting down from 3 s: a loaded machine may be a second on already.
        const QRegularExpression counting(QStringLiteral("^The service is busy — trying again in [23] s$"));
        QVERIFY(counting.match(item(QStringLiteral("busyText"))->property("text").toString()).hasMatch());
        QQuickItem *cancel = item(QStringLiteral("cancelBusyButton"));
        QVERIFY(cancel);
        // As the accessibility bridge hands it to AT-SPI.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(cancel);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Cancel"));
        QAccessibleInterface *notice = QAccessible::queryAccessibleInterface(item(QStringLiteral("busyText")));
        QVERIFY(notice);
        QVERIFY(counting.match(notice->text(QAccessible::Name)).hasMatch());
        shoot(QStringLiteral("home-service-busy"));

        QTRY_VERIFY_WITH_TIMEOUT(screen->resultsVisible(), 10000);
        QCOMPARE(screen->resultView().captions(), (QStringList{QStringLiteral("Harbour lights, no signal needed"),
                                                              QStringLiteral("Offline and online at heart")}));
        QVERIFY(!item(QStringLiteral("busyNotice")));
        QTest::qWait(600);
        shoot(QStringLiteral("home-own-service-results"));
        QCOMPARE(m_own.requestCount(), 2);
        QCOMPARE(m_appService.connectionCount(), 0);

        // A second wait, given up on: back to the form, no message, no more tries.
        tap(QStringLiteral("closeButton"));
        QTRY_VERIFY(!screen->resultsVisible());
        m_own.enqueue(busyFor("30"));
        settle();
        tap(QStringLiteral("generateButton"));
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("cancelBusyButton")) != nullptr, 10000);
        tap(QStringLiteral("cancelBusyButton"));
        QTRY_VERIFY(!screen->generating());
        QVERIFY(!item(QStringLiteral("busyNotice")));
        QTest::qWait(300);
        QCOMPARE(m_own.requestCount(), 3);
        QObject *alert = window()->findChild<QObject *>(QStringLiteral("alertPopup"));
        QVERIFY(!alert || !alert->property("visible").toBool());

        // Neither the app's allowance nor network time was asked for.
        QVERIFY(!m_silentTime.hasPendingDatagrams());
        QCOMPARE(m_services->userDefault().dailyUsage.get(), (DailyUsageModel{m_windowStart, 1}));
        QCOMPARE(m_services->modelManager().usageLeftPublisher().value(), 0);
    }
};

QTEST_MAIN(TestOwnServiceScreen)
#include "tst_ownservicescreen.moc"
