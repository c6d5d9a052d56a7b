#include "App/AppDelegate.h"
#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Image/ImageFixtures.h"
#include "Platform/DesktopPlatform.h"
#include "Services/AppServices.h"
#include "Services/History/HistoryStore.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/DesktopRun.h"
#include "Support/FakeNetworkTimeClient.h"
#include "Support/LocalChatServer.h"
#include "Support/RealConfigClient.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/HomeViewController.h"
#include "Views/Onboarding/Ver1/OnBoardingV1ViewController.h"

#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// The app as assistive technology sees it: the real window with the desktop
// platform on Xvfb, on a session bus with the accessibility bus up, read and
// driven from another process through AT-SPI (atspi_flow.py, Debian's
// pyatspi). That process walks the tree of every screen and sheet and fails
// on a control without a role or a name and on anything exposed that is not
// on screen; it writes a caption with AT-SPI actions alone, then once more
// with key presses alone (xdotool), reading only where the focus is. This
// side holds the loopback caption service and checks what came of it: the
// request with the chosen options, the caption on the clipboard.
class TestAccessibility : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    LocalChatServer m_chat;
    std::unique_ptr<DesktopPlatform> m_platform;
    MainScheduler m_scheduler;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<AppDelegate> m_delegate;

    [[nodiscard]] QQuickWindow *window() const { return m_delegate->window(); }
    [[nodiscard]] HomeViewController *home() const
    {
        return qobject_cast<HomeViewController *>(m_delegate->navigation()->topViewController());
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs the AT-SPI side in one mode while this process keeps answering it;
    // its report goes to the test log, its exit status decides.
    void runFlow(const QString &mode)
    {
        QProcess flow;
        flow.setProcessChannelMode(QProcess::MergedChannels);
        flow.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(QUILLORA_ATSPI_FLOW), mode, QString::number(QCoreApplication::applicationPid())});
        // Its lines as they come: a stuck step shows where it stopped.
        // "SHOOT <name>": the window as it is now, where screenshots are asked for.
        QObject::connect(&flow, &QProcess::readyRead, &flow, [this, &flow] {
            while (flow.canReadLine()) {
                const QByteArray line = flow.readLine().trimmed();
                qInfo("%s", line.constData());
                const QString dir = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR");
                if (line.startsWith("SHOOT ") && !dir.isEmpty() && QDir().mkpath(dir))
                    window()->grabWindow().save(QDir(dir).filePath(QString::fromUtf8(line.mid(6)) + QStringLiteral(".png")));
            }
        });
        QVERIFY2(flow.waitForStarted(), "python3 with pyatspi (scripts/deps.sh test)");
        // An event loop of its own, not QTRY's polling: every question the
        // other side asks is answered at once.
        QEventLoop loop;
        QObject::connect(&flow, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(50000, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY2(flow.state() == QProcess::NotRunning, "the AT-SPI side did not finish in 50 s");
        const QByteArray rest = flow.readAll();
        if (!rest.trimmed().isEmpty())
            qInfo("%s", rest.trimmed().constData());
        QVERIFY2(flow.exitStatus() == QProcess::NormalExit && flow.exitCode() == 0, qPrintable(mode));
    }

    void expectGeneration(const QStringList &captions, int copied, const QList<QByteArray> &inPrompt)
    {
        QVERIFY(m_chat.requestCount() >= 1);
        const QByteArray body = m_chat.requests().constFirst().body;
        for (const QByteArray &wanted : inPrompt)
            QVERIFY2(body.contains(wanted), wanted.constData());
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), captions.at(copied));
    }

    void backToStart()
    {
        // A flow that stopped on another screen leaves it on top.
        for (int i = 0; i < 3 && !home(); ++i) {
            m_delegate->navigation()->popViewController(false);
            QTest::qWait(100);
        }
        QVERIFY(home());
        QTRY_COMPARE(home()->addPhotoView().pendingCount(), 0);
        AddPhotoView &strip = home()->addPhotoView();
        while (!strip.photos().isEmpty())
            strip.deletePhoto(strip.photos().constFirst().id.toString(QUuid::WithoutBraces));
        if (home()->resultsVisible())
            home()->closeResultsTapped();
        QTRY_VERIFY(!home()->resultsVisible());
        m_chat.reset();
        QGuiApplication::clipboard()->clear();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "run under with-atspi.sh");
        const QString homeDir = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(homeDir + QStringLiteral("/.config")));
        qputenv("HOME", homeDir.toUtf8());
        qputenv("XDG_CONFIG_HOME", (homeDir + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (homeDir + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_CACHE_HOME", (homeDir + QStringLiteral("/.cache")).toUtf8());
        write(homeDir + QStringLiteral("/.config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
        const QImage picture = ImageFixtures::quadrants(QSize(600, 400), {Qt::red, Qt::green, Qt::blue, Qt::yellow});
        write(homeDir + QStringLiteral("/Pictures/harbour.jpg"), ImageFixtures::encoded(picture, "jpeg", 90));

        QVERIFY(m_chat.start());
        const QString config = m_dir.filePath(QStringLiteral("config.json"));
        // The review card only where a flow lets it come (the count run down).
        QVERIFY(DesktopRun::writeConfig(
            config, {{QStringLiteral("api_endpoint"), m_chat.url().toString()},
                     {QStringLiteral("rating_config"),
                      QStringLiteral(R"({"home":{"enable":false},"call_api":{"enable":true,"count":99}})")}}));

        m_platform = std::make_unique<DesktopPlatform>(QSizeF(393, 852));
        AppServices::Dependencies deps;
        deps.platform = m_platform.get();
        deps.scheduler = &m_scheduler;
        deps.settingsPath = m_dir.filePath(QStringLiteral("preferences.conf"));
        deps.dataDir = m_dir.filePath(QStringLiteral("data"));
        deps.deployment.configUrl = QUrl::fromLocalFile(config);
        deps.makeConfigClient = makeRealConfigClient;
        deps.makeTimeClient = [](AppServices &) -> std::unique_ptr<NetworkTimeClient> {
            auto client = std::make_unique<FakeNetworkTimeClient>();
            client->setNow(1'760'000'000);
            return client;
        };
        m_services = std::make_unique<AppServices>(std::move(deps));
        m_services->userDefault().isFirstLaunch.set(false);
        m_delegate = std::make_unique<AppDelegate>(*m_services, AppDelegate::Options{true, 0, QSize(393, 852)});
        QVERIFY(m_delegate->didFinishLaunching());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY_WITH_TIMEOUT(home() != nullptr, 10000);
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTest::qWait(600); // the first screen's entrance
    }

    void cleanupTestCase()
    {
        m_delegate.reset();
        m_services.reset();
        m_platform.reset();
    }

    // Every screen and sheet read through AT-SPI, and one caption written and
    // copied by AT-SPI actions alone.
    void everyScreenReadAndOneCaptionWrittenByActions()
    {
        const QStringList captions{QStringLiteral("Harbour lights at dusk."), QStringLiteral("Boats asleep, city awake."),
                                   QStringLiteral("Salt air and a slow evening.")};
        m_chat.enqueue(ChatReply::captions(captions));
        m_chat.enqueue(ChatReply::serviceError(500, QStringLiteral("The service is down for maintenance.")));
        runFlow(QStringLiteral("actions"));
        expectGeneration(captions, 1, {"Short", "Romantic", "Friends", "Emojis: No emojis"});
        QCOMPARE(m_chat.requestCount(), 2); // "Regenerate", answered with an error
        backToStart();
    }

    // The same caption with the keyboard alone: Tab in visual order, Return,
    // Space and the arrows, sheets taking the focus and giving it back.
    void oneCaptionWrittenByKeyboard()
    {
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        const QStringList captions{QStringLiteral("First light on the water."), QStringLiteral("Quiet quay."),
                                   QStringLiteral("Where the ropes creak.")};
        m_chat.enqueue(ChatReply::captions(captions));
        runFlow(QStringLiteral("keyboard"));
        expectGeneration(captions, 1, {"Long", "Funny"});

        // The ring is the keyboard's: a click hides it, the next Tab brings it back.
        const auto ring = [this] {
            QQuickItem *focused = window()->activeFocusItem();
            auto *item = focused ? focused->findChild<QQuickItem *>(QStringLiteral("focusRing")) : nullptr;
            return item && item->isVisible();
        };
        QTRY_VERIFY(ring());
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 367)); // "Writing Options"
        QTRY_VERIFY(!ring());
        QTest::keyClick(window(), Qt::Key_Tab);
        QTRY_VERIFY(ring());
        backToStart();
    }

    // The screens and sheets a caption does not pass through, read: the
    // first start's pages, the settings' screens (icon, networks, caption
    // service), the share sheet and the privacy page, the review card.
    void minorScreensRead()
    {
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        // As on a first start, over the home screen: "Continue" twice leads home.
        m_delegate->navigation()->push(new OnBoardingV1ViewController(*m_services), false);
        QTRY_VERIFY(qobject_cast<OnBoardingV1ViewController *>(m_delegate->navigation()->topViewController()));
        // The next success shows the review card.
        m_services->userDefault().ratingConfig.change([](RatingModel &m) {
            m.didShow = false;
            m.remainingCount = 0;
        });
        const QStringList captions{QStringLiteral("Gulls over the pier."), QStringLiteral("Tide out.")};
        m_chat.enqueue(ChatReply::captions(captions));
        const QString logo = m_services->userDefault().idLogo.get();
        runFlow(QStringLiteral("screens"));
        QVERIFY(home());
        QVERIFY(m_services->userDefault().ratingConfig.get().didShow);
        QCOMPARE(m_chat.requestCount(), 1);
        // Chosen there by its action, not applied: "Select" was not pressed.
        QCOMPARE(m_services->userDefault().idLogo.get(), logo);
        backToStart();
    }

    // Options, history and settings with the keyboard alone: the audience
    // sheet, the language sheet's filter, a history entry opened, the
    // alt-text switch and the app icon changed, Escape back each time.
    void choicesMadeByKeyboard()
    {
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        // An entry to open, whatever ran before.
        HistoryEntry saved;
        saved.createdAt = QDateTime::currentDateTimeUtc();
        saved.optionsText = QStringLiteral("Short · Funny");
        HistoryCaption caption;
        caption.text = QStringLiteral("Rope, tide and one loud gull.");
        saved.captions = {caption};
        QVERIFY(m_services->history().save(saved));
        const CaptionOptionModel before = m_services->userDefault().captionOption.get();
        runFlow(QStringLiteral("choices"));
        QVERIFY(home());
        const CaptionOptionModel after = m_services->userDefault().captionOption.get();
        QVERIFY(after.targetAudienceId != before.targetAudienceId);
        QCOMPARE(after.countryId, QStringLiteral("jp"));
        QCOMPARE(after.isAltText, !before.isAltText);
        QCOMPARE(m_services->userDefault().idLogo.get(), QStringLiteral("AppIcon_2"));
        backToStart();
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
