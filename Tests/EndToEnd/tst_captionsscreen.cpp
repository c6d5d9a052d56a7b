/*
 * Drives the running application from the outside, with clicks and keys, against a chat server and
 * a time responder inside the test process and a configuration file on disk. The set-up writes
 * that file, moves the home folders into a temporary directory and launches the app. The tests
 * then find items by object name, tap them and poll for the outcome, because screens and replies
 * arrive through the event loop. Quitting and launching again rebuilds the services and the
 * delegate over the same directory, which is how kept data is checked. The tests share that state,
 * so both end on the home screen, where the next one starts.
 */
#include "App/AppDelegate.h"
#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Image/ImageFixtures.h"
#include "Platform/DesktopPlatform.h"
#include "Services/AppServices.h"
#include "Services/Captions/CaptionLength.h"
#include "Services/Captions/CaptionNetworks.h"
#include "Services/History/HistoryStore.h"
#include "Services/NetworkTime/SntpClient.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/DesktopSession.h"
#include "Support/LocalChatServer.h"
#include "Support/RealConfigClient.h"
#include "Support/ScreenItems.h"
#include "Support/SntpResponder.h"
#include "Views/History/HistoryViewController.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/GenerateResultView.h"
#include "Views/Home/HomeViewController.h"
#include "Views/Networks/NetworksViewController.h"
#include "Views/Setting/SettingViewController.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked in statically; without this import its plugin would not be registered
// and its types could not be loaded.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// The captions' extras in the real app on a real display server (Xvfb or a
// headless Weston), with the desktop platform: the photos' descriptions (the
// strip under the results, a description page with COPY and its fits), "Fit
// for X" from a red badge, both kept in the history across a new launch;
// Settings → CAPTIONS → Networks (the checklist and the Mastodon server
// limit) and the badges that follow it. With QUILLORA_SCREENSHOT_DIR set, the
// screens are saved.
class TestCaptionsScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    LocalChatServer m_chat;
    SntpResponder m_sntp;
    QString m_config;
    // One size for both the platform's screen and the delegate's window, so the two agree.
    QSize m_size{393, 852};
    // From here down the order matters: members are destroyed in reverse, so the delegate goes
    // before the services it refers to, and those before the scheduler and platform they were
    // given as raw pointers.
    std::unique_ptr<DesktopPlatform> m_platform;
    MainScheduler m_scheduler;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<AppDelegate> m_delegate;

    [[nodiscard]] QQuickWindow *window() const { return m_delegate->window(); }
    [[nodiscard]] NavigationController *navigation() const { return m_delegate->navigation(); }
    // Null when the screen on top is of another type, so the waits below use it to ask which
    // screen is in front. It needs a live delegate: between quit() and launch() there is nothing
    // to ask.
    template <typename Screen>
    [[nodiscard]] Screen *top() const
    {
        return qobject_cast<Screen *>(navigation()->topViewController());
    }
    HomeViewController *home() const { return top<HomeViewController>(); }

    // Accepts a null screen, so a polling caller can pass the result of top() while the wanted
    // screen is not there yet.
    static QQuickItem *on(BaseViewController *screen, const QString &name)
    {
        return screen ? ScreenItems::find(screen->view(), name) : nullptr;
    }

    void tap(QQuickItem *target)
    {
        // A failed check in a helper returns from that helper alone; the calling test goes on to
        // its next line, though Qt Test has already marked it failed.
        QVERIFY(target);
        ScreenItems::tap(window(), target);
    }

    void tapOn(BaseViewController *screen, const QString &name)
    {
        QQuickItem *target = nullptr;
        // The lookup sits inside the macro so that it is repeated on each try; a pointer fetched
        // once before the wait would stay null.
        QTRY_VERIFY2((target = on(screen, name)) != nullptr, qPrintable(name));
        tap(target);
    }

    // The item of that name on the results page in sight.
    QQuickItem *onShownPage(BaseViewController *screen, const QString &name)
    {
        QQuickItem *list = on(screen, QStringLiteral("resultCollectionView"));
        if (!list)
            return nullptr;
        // Neighbouring pages of the list can hold items of the same name, so the position decides.
        // In a list 300 wide, an item 20 into the page in sight maps to 20 and is taken; its twin
        // one page on maps to 320, and one page back to -280, and both are passed over.
        for (QQuickItem *candidate : ScreenItems::findAll(list, name)) {
            const QPointF p = candidate->mapToItem(list, QPointF(0, 0));
            if (candidate->isVisible() && p.x() >= 0 && p.x() < list->width())
                return candidate;
        }
        return nullptr;
    }

    // The badge's spoken text, such as "Mastodon: fits", or an empty string when no such badge is
    // on the page in sight, so a comparison can simply be retried.
    QString shownBadge(const QString &network)
    {
        QQuickItem *badge = onShownPage(home(), QStringLiteral("lengthBadge_") + network);
        return badge ? badge->property("accessibleName").toString() : QString();
    }

    // Sends one key click per character to the window, so the target must already have the focus.
    // The characters pass through Latin-1, which is enough for the digits typed here.
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }

    void shoot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        // Lets running animations end before the picture is taken. This wait happens only when
        // screenshots are asked for, so no test step may rely on it.
        QTest::qWait(400);
        QDir().mkpath(dir);
        QVERIFY(window()->grabWindow().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }

    // Call this before tapping on a screen that has just been pushed or popped: it waits until the
    // navigation stack is no longer busy, then a little longer.
    void settle()
    {
        QQuickItem *stack = ScreenItems::find(window()->contentItem(), QStringLiteral("navigationHost"));
        QVERIFY(stack);
        QTRY_VERIFY(!stack->property("busy").toBool());
        QTest::qWait(350); // past the tap throttles
    }

    // Needs the platform, the configuration file and the time responder in place. It can be called
    // again after quit().
    void launch()
    {
        AppServices::Dependencies deps;
        deps.platform = m_platform.get();
        deps.scheduler = &m_scheduler;
        // These two paths are the same at each launch, so a later launch reads the settings and
        // history that an earlier one wrote.
        deps.settingsPath = m_dir.filePath(QStringLiteral("preferences.conf"));
        deps.dataDir = m_dir.filePath(QStringLiteral("data"));
        deps.deployment.configUrl = QUrl::fromLocalFile(m_config);
        deps.deployment.ntpHost = QStringLiteral("127.0.0.1");
        deps.deployment.ntpPort = m_sntp.port();
        deps.makeConfigClient = makeRealConfigClient;
        deps.makeTimeClient = [](AppServices &) -> std::unique_ptr<NetworkTimeClient> {
            return std::make_unique<SntpClient>();
        };
        m_services = std::make_unique<AppServices>(std::move(deps));
        // Set before the delegate exists, so that the start leads to the home screen, which the
        // wait below expects, and not to onboarding.
        m_services->userDefault().isFirstLaunch.set(false);
        m_delegate = std::make_unique<AppDelegate>(*m_services, AppDelegate::Options{true, 0, m_size});
        QVERIFY(m_delegate->didFinishLaunching());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY_WITH_TIMEOUT(home() != nullptr, 10000);
        QVERIFY(DesktopSession::activate(window()));
    }

    // The delegate was built on a reference to the services, so it must go first. The platform and
    // the scheduler stay for the next launch.
    void quit()
    {
        m_delegate.reset();
        m_services.reset();
    }

    // Expects an empty strip, since the wait compares the total with the number added. The widths
    // differ, 640 and then 720, so two photos are not the same picture.
    void addPhotos(int count)
    {
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i) {
            const QString photo = m_dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
            // The file object closes at the end of each turn, so the bytes are on disk before the
            // URLs are handed over.
            QFile file(photo);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ImageFixtures::encoded(ImageFixtures::patterned(QSize(640 + 80 * i, 480), QImage::Format_RGB32),
                                              "jpeg", 90));
            urls << QUrl::fromLocalFile(photo);
        }
        home()->photosDropped(urls);
        QTRY_COMPARE(home()->addPhotoView().photoCount(), count);
    }

    void openSettings()
    {
        settle();
        tapOn(home(), QStringLiteral("settingButton"));
        QTRY_VERIFY(top<SettingViewController>() != nullptr);
        settle();
    }

    // Starts from the home screen, because openSettings() looks for its button there.
    void openNetworks()
    {
        openSettings();
        tapOn(top<SettingViewController>(), QStringLiteral("settingRow_4_1"));
        QTRY_VERIFY(top<NetworksViewController>() != nullptr);
        settle();
    }

    void backToHome()
    {
        // Goes back one screen per turn until home is on top. Waiting for the top to change keeps
        // a second tap off the same screen, and a failed wait leaves the function, so the loop
        // cannot run forever.
        while (!home()) {
            settle();
            BaseViewController *screen = navigation()->topViewController();
            tapOn(screen, QStringLiteral("backButton"));
            QTRY_VERIFY(navigation()->topViewController() != screen);
        }
        settle();
    }

    // The item of that name inside the results' description page.
    QQuickItem *onAltPage(BaseViewController *screen, const QString &name)
    {
        QQuickItem *page = on(screen, QStringLiteral("altTextPage"));
        return page ? ScreenItems::find(page, name) : nullptr;
    }

    // Collects the badge texts in the order of the child items, so comparing with a list checks
    // the order as well as the wording. Badge rows that are not visible are left out.
    static QStringList badgeNames(QQuickItem *within)
    {
        QStringList names;
        for (QQuickItem *badge : ScreenItems::findAll(within, QStringLiteral("lengthBadges"))) {
            if (!badge->isVisible())
                continue;
            for (QQuickItem *child : badge->childItems())
                if (child->objectName().startsWith(QLatin1String("lengthBadge_")))
                    names << child->property("accessibleName").toString();
        }
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(DesktopSession::isRealDesktop(), qPrintable(QGuiApplication::platformName()));
        QVERIFY(m_chat.start());
        QVERIFY(m_sntp.listen());
        // The same instant is queued many times because one responder serves the first launch and
        // both relaunches.
        for (int i = 0; i < 40; ++i)
            m_sntp.queue(ScriptedReply{QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC)});

        QFile bundled(QStringLiteral(":/config/default_config.json"));
        QVERIFY(bundled.open(QIODevice::ReadOnly));
        // Starts from the bundled document, so the entries not replaced below keep their default
        // values.
        QJsonObject document = QJsonDocument::fromJson(bundled.readAll()).object();
        QJsonObject entries = document[QStringLiteral("entries")].toObject();
        entries[QStringLiteral("api_endpoint")] = m_chat.url().toString();
        // The value is a string that contains JSON, not a nested object, hence the escaped quotes.
        entries[QStringLiteral("rating_config")] =
            QStringLiteral("{\"home\":{\"enable\":false},\"call_api\":{\"enable\":false,\"count\":100}}");
        // toObject() gave a copy, so the changed entries must be put back or the file would keep
        // the old ones.
        document[QStringLiteral("entries")] = entries;
        m_config = m_dir.filePath(QStringLiteral("config.json"));
        QFile out(m_config);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(document).toJson());
        out.close();

        // The folders are redirected before the platform and the services are built, so that paths
        // worked out during construction already point into the temporary directory.
        qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("home/.cache")).toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("home/.local/share")).toUtf8());
        m_platform = std::make_unique<DesktopPlatform>(QSizeF(m_size));
        launch();
    }

    void cleanupTestCase()
    {
        // The services hold a raw pointer to the platform, so they must be gone before it is.
        quit();
        m_platform.reset();
    }

    void twoPhotosTwoDescriptionsAndAFitForX()
    {
        addPhotos(2);
        // The phrase has 39 characters; eight of them make 312, cut to 300, which is 20 over the
        // 280 checked for X below.
        const QString longCaption = QStringLiteral("Morning light on the old harbour wall, ").repeated(8).left(300);
        const QStringList alt{QStringLiteral("Stripes of colour running across the frame, brightest at the top"),
                              QStringLiteral("The same stripes, wider, on a darker ground")};
        // The reply is queued before the tap, so it is waiting when the request arrives.
        m_chat.enqueue(ChatReply::captionsWithAltText({longCaption, QStringLiteral("Stripes, twice")}, alt));
        settle();
        tapOn(home(), QStringLiteral("generateButton"));
        QTRY_VERIFY_WITH_TIMEOUT(home()->resultsVisible(), 10000);
        QTest::qWait(300);

        // The strip: the captions tile and the two photos, each with its status.
        QQuickItem *strip = on(home(), QStringLiteral("altTextStrip"));
        QVERIFY(strip && strip->isVisible());
        QVERIFY(on(home(), QStringLiteral("altTextTile_0")) && on(home(), QStringLiteral("altTextTile_1")));
        QCOMPARE(ScreenItems::find(strip, QStringLiteral("altTextNote"))->property("text").toString(),
                 QStringLiteral("Alt text: tap a photo"));
        shoot(QStringLiteral("results-alt-text-strip"));

        // Each photo's description, in order, with its fits.
        for (int photo = 0; photo < 2; ++photo) {
            tapOn(home(), QStringLiteral("altTextTile_%1").arg(photo));
            QTRY_COMPARE(home()->resultView().altPage(), photo);
            QQuickItem *text = nullptr;
            QTRY_VERIFY((text = onAltPage(home(), QStringLiteral("titleLabel"))) != nullptr);
            QTRY_COMPARE(text->property("text").toString(), alt[photo]);
            // This set is not the checklist's: Mastodon is expected here although the checklist
            // test finds it off at first, and TikTok is absent although it starts on there.
            QCOMPARE(badgeNames(on(home(), QStringLiteral("altTextPage"))),
                     (QStringList{"X: fits", "Instagram: fits", "Bluesky: fits", "Mastodon: fits", "Pinterest: fits"}));
            if (photo == 0)
                shoot(QStringLiteral("results-alt-text-page"));
        }
        // The loop ended on the second photo, so its description is the one copied.
        tap(onAltPage(home(), QStringLiteral("copyTextButton")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), alt[1]);
        tapOn(home(), QStringLiteral("captionsTile"));
        // -1 stands for the captions; 0 and up are the photos' description pages.
        QTRY_COMPARE(home()->resultView().altPage(), -1);

        // The red X badge of the 300-character caption is "Fit for X": the
        // service's first rewrite is as long, the second fits.
        const QString rewrite = QStringLiteral("Morning light on the old harbour wall, the boats still asleep.");
        m_chat.enqueue(ChatReply::captions({longCaption}));
        m_chat.enqueue(ChatReply::captions({rewrite}));
        // Counted from here because generating the captions has already sent requests; the two
        // replies just queued should account for exactly two more.
        const int before = m_chat.requestCount();
        QQuickItem *fitX = nullptr;
        QTRY_VERIFY((fitX = onShownPage(home(), QStringLiteral("lengthBadge_x"))) != nullptr);
        QCOMPARE(fitX->property("fixable").toBool(), true);
        tap(fitX);
        QTRY_COMPARE_WITH_TIMEOUT(m_chat.requestCount(), before + 2, 10000);
        QQuickItem *editor = nullptr;
        QTRY_VERIFY((editor = onShownPage(home(), QStringLiteral("captionEditor"))) != nullptr);
        QTRY_COMPARE(editor->property("text").toString(), rewrite);
        QVERIFY(editor->hasActiveFocus());
        // The length function takes the network along with the text, so X's own entry is looked
        // up. The rewrite has 62 characters, far below 280.
        CaptionLength::Network x;
        for (const CaptionLength::Network &n : m_services->captionNetworks().all())
            if (n.id == QLatin1String("x"))
                x = n;
        QVERIFY(CaptionLength::length(editor->property("text").toString(), x) <= 280);
        shoot(QStringLiteral("results-fit-for-x"));
        tap(onShownPage(home(), QStringLiteral("doneEditingButton")));
        QTRY_VERIFY(onShownPage(home(), QStringLiteral("revertButton")) != nullptr);
        tapOn(home(), QStringLiteral("closeButton"));
        QTRY_VERIFY(!home()->resultsVisible());

        // A new launch: the history holds the descriptions and the rewrite.
        quit();
        launch();
        settle();
        tapOn(home(), QStringLiteral("historyButton"));
        QTRY_VERIFY(top<HistoryViewController>() != nullptr);
        settle();
        auto *history = top<HistoryViewController>();
        // The data folder began empty and this test has generated once, so the first row is that
        // generation.
        tapOn(history, QStringLiteral("historyRow_0"));
        QTRY_VERIFY(history->resultsVisible());
        QTest::qWait(300);
        QCOMPARE(history->resultView().shownAltTexts(), alt);
        QTRY_COMPARE(onShownPage(history, QStringLiteral("titleLabel"))->property("text").toString(), rewrite);
        tapOn(history, QStringLiteral("altTextTile_1"));
        QTRY_COMPARE(onAltPage(history, QStringLiteral("titleLabel"))->property("text").toString(), alt[1]);
        // Read while the results are still open, since the opened id is dereferenced without a
        // check. The entry is copied, so it outlives the closing below.
        const HistoryEntry saved = *m_services->history().entry(*history->openedId());
        QCOMPARE(saved.captions[0].fittedFor, QStringLiteral("x"));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!history->resultsVisible());
        backToHome();
    }

    void theNetworksChecklistDecidesTheBadges()
    {
        openSettings();
        shoot(QStringLiteral("settings-captions"));
        // openNetworks() begins with the home screen's settings button, so the test has to return
        // there first.
        backToHome();
        openNetworks();
        shoot(QStringLiteral("networks-checklist"));
        QQuickItem *mastodon = on(top<NetworksViewController>(), QStringLiteral("networkRow_mastodon"));
        QVERIFY(mastodon);
        // The tap toggles the row, so the starting state is checked first; were it already on, the
        // tap would turn it off.
        QCOMPARE(mastodon->property("shown").toBool(), false);
        tap(mastodon);
        QTRY_VERIFY(m_services->captionNetworks().isShown(QStringLiteral("mastodon")));
        settle(); // the Mastodon row grows its field: a tap at once missed the TikTok row now and then on Wayland
        tapOn(top<NetworksViewController>(), QStringLiteral("networkRow_tiktok"));
        QTRY_VERIFY(!m_services->captionNetworks().isShown(QStringLiteral("tiktok")));

        // The server's limit, typed into the Mastodon row's field.
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = on(top<NetworksViewController>(), QStringLiteral("serverLimitInput"))) != nullptr);
        settle(); // after the TikTok row's tap: a tap at once missed the field now and then on Wayland
        tap(field);
        QTRY_VERIFY(field->hasActiveFocus());
        type(QStringLiteral("1000"));
        // Return commits the typed number; the next line reads it from the service rather than
        // from the field.
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(m_services->captionNetworks().userLimit(QStringLiteral("mastodon")), 1000);
        shoot(QStringLiteral("networks-checklist-chosen"));
        backToHome();

        // 597 characters: too long for X, fine on a 1,000-character Mastodon server.
        addPhotos(1);
        // 16 characters times 37 is 592, plus 5 for the last word makes 597; less X's 280, that
        // gives the 317 expected below.
        m_chat.enqueue(ChatReply::captions({QStringLiteral("Harbour at dawn ").repeated(37) + QStringLiteral("boats")}));
        tapOn(home(), QStringLiteral("generateButton"));
        QTRY_VERIFY_WITH_TIMEOUT(home()->resultsVisible(), 10000);
        QTRY_COMPARE(shownBadge(QStringLiteral("mastodon")), QStringLiteral("Mastodon: fits"));
        QCOMPARE(shownBadge(QStringLiteral("x")), QStringLiteral("X: 317 characters too long"));
        // A missing list would also give null, but the two badges just read prove that the page
        // was found.
        QVERIFY(onShownPage(home(), QStringLiteral("lengthBadge_tiktok")) == nullptr);
        shoot(QStringLiteral("results-badges"));
        tapOn(home(), QStringLiteral("closeButton"));
        QTRY_VERIFY(!home()->resultsVisible());

        // A new launch keeps the choice.
        quit();
        launch();
        // The service is asked before the screen is opened, so this checks the stored choice apart
        // from how the checklist shows it.
        QVERIFY(m_services->captionNetworks().isShown(QStringLiteral("mastodon")));
        QVERIFY(!m_services->captionNetworks().isShown(QStringLiteral("tiktok")));
        openNetworks();
        QQuickItem *kept = nullptr;
        // No tap on the Mastodon row this time: its field is there because the row is still on.
        QTRY_VERIFY((kept = on(top<NetworksViewController>(), QStringLiteral("serverLimitInput"))) != nullptr);
        QCOMPARE(kept->property("text").toString(), QStringLiteral("1000"));
        backToHome();
    }
};

// Creates the application object and runs the private slots in the order they are declared, with
// the set-up first and the clean-up last.
QTEST_MAIN(TestCaptionsScreen)
#include "tst_captionsscreen.moc"
