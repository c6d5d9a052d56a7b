/*
 * Runs one scripted user session against the real AppServices and AppDelegate, with loopback
 * servers and a test platform standing at the edges. initTestCase starts the servers, writes a
 * configuration that points at them, then builds the services and the window on top. The single
 * test taps and types through the window, and checks the outcome on the controller, the QML items,
 * the platform's records and the requests the chat server received. Its steps share one screen, so
 * each starts from the state the previous one left. Replies and picker answers are queued before
 * the tap that consumes them.
 */
#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Platform/TestPlatform.h"
#include "App/AppDelegate.h"
#include "Services/AppServices.h"
#include "Services/Generation/APIClient.h"
#include "Services/NetworkTime/SntpClient.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/LocalChatServer.h"
#include "Support/RealConfigClient.h"
#include "Support/ScreenItems.h"
#include "Support/SntpResponder.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/HomeViewController.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin needs this explicit reference; without it the linker can drop the
// plugin and its types would not be found at run time.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// A user's first full generation, through the real app and its QML: the
// configuration from a file, captions from a loopback chat-completion service,
// network time from a loopback SNTP responder, photos from the test platform's
// picker. With QUILLORA_SCREENSHOT_DIR set, the screens along the way are saved.
class TestEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    LocalChatServer m_chat;
    SntpResponder m_sntp;
    TestPlatform m_platform{QSizeF(393, 852)};
    MainScheduler m_scheduler;
    std::unique_ptr<AppServices> m_services;
    // Members are destroyed in reverse order, so the delegate goes before the services it refers
    // to, and both go before the platform and scheduler whose addresses the services were given.
    // Keep these two last.
    std::unique_ptr<AppDelegate> m_delegate;

    // Searches the live item tree on every call, so a lookup reflects the screen at that moment. A
    // missing name gives null plus a warning that says which one, since the failed check that
    // follows would not.
    QQuickItem *item(const char *name) const
    {
        QQuickItem *found = ScreenItems::find(m_delegate->window()->contentItem(), QLatin1String(name));
        if (!found)
            qWarning("No item named %s", name);
        return found;
    }

    void click(QQuickItem *target, QPointF at = QPointF(-1, -1))
    {
        QVERIFY(target);
        ScreenItems::tap(m_delegate->window(), target, at);
    }

    // The run with LANGUAGE=de sees the app in German: the texts it checks are
    // the translation's, as a German user reads them.
    static QString shown(const char *english, const char *german)
    {
        // The literals hold UTF-8 text such as "hinzufügen", hence fromUtf8. The prefix test also
        // accepts regional values such as de_DE.
        return QString::fromUtf8(qEnvironmentVariable("LANGUAGE").startsWith(QLatin1String("de")) ? german : english);
    }

    // The accessible name of a network's length badge on the page in sight.
    static QString visibleBadge(QQuickItem *list, const QString &network)
    {
        for (QQuickItem *badge : ScreenItems::findAll(list, QStringLiteral("lengthBadge_") + network)) {
            // Badges of several pages share one object name, so position decides which is in
            // sight: its left edge, in list coordinates, must lie in [0, width). In a list 393
            // wide, a badge at x = 20 counts, while its twin one page on, at 413, does not. With
            // no match the result is an empty string, which fails the callers' comparisons.
            const QPointF p = badge->mapToItem(list, QPointF(0, 0));
            if (p.x() >= 0 && p.x() < list->width())
                return badge->property("accessibleName").toString();
        }
        return {};
    }

    void shoot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR");
        // Returns before the wait, so a run without screenshots does not pay 700 ms per call.
        // Steps that need time to settle therefore have their own waits and must not rely on this
        // one.
        if (dir.isEmpty())
            return;
        QTest::qWait(700); // let transitions and the blur settle
        QDir().mkpath(dir);
        QVERIFY(m_delegate->window()->grabWindow().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }

    // Null while some other controller is on top, which lets initTestCase poll it until the home
    // screen arrives.
    HomeViewController *home() const
    {
        return qobject_cast<HomeViewController *>(m_delegate->navigation()->topViewController());
    }

    // Starts from the configuration bundled in the resources and replaces two entries, so all the
    // others keep their shipped values. The chat server must already be running, because its URL
    // is written here. An empty path reports failure.
    QString writeConfig()
    {
        QFile bundled(QStringLiteral(":/config/default_config.json"));
        if (!bundled.open(QIODevice::ReadOnly))
            return QString();
        QJsonObject document = QJsonDocument::fromJson(bundled.readAll()).object();
        QJsonObject entries = document[QStringLiteral("entries")].toObject();
        entries[QStringLiteral("api_endpoint")] = m_chat.url().toString();
        // The value is a string that itself contains JSON, not a nested object.
        entries[QStringLiteral("rating_config")] =
            QStringLiteral(R"({"home":{"enable":false},"call_api":{"enable":true,"count":0}})");
        // toObject() returned a copy, so the changed entries have to be put back into the
        // document.
        document[QStringLiteral("entries")] = entries;
        const QString path = m_dir.filePath(QStringLiteral("config.json"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        // The file is flushed and closed when it goes out of scope on return, before the caller
        // uses the path.
        out.write(QJsonDocument(document).toJson());
        return path;
    }

    QString writePhoto(const QString &name, QColor a, QColor b)
    {
        QImage image(1200, 900, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            // A vertical gradient from a to b, one colour per row. The floating-point difference
            // is multiplied before the division, so nothing truncates to zero. For a.jpg, row 450
            // of 900 is halfway: green runs from 190 to 119 and is about 154 there, blue from 95
            // to 255 and is about 175.
            const QColor line = QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * y / image.height(),
                                                 a.greenF() + (b.greenF() - a.greenF()) * y / image.height(),
                                                 a.blueF() + (b.blueF() - a.blueF()) * y / image.height());
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, line);
        }
        const QString path = m_dir.filePath(name);
        image.save(path, "JPG", 90);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Both servers come first: writeConfig() reads the chat URL and the dependencies below
        // read the SNTP port.
        QVERIFY(m_chat.start());
        QVERIFY(m_sntp.listen());
        for (int i = 0; i < 5; ++i)
            m_sntp.queue(ScriptedReply{QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC)});
        const QString config = writeConfig();
        QVERIFY(!config.isEmpty());

        AppServices::Dependencies deps;
        deps.platform = &m_platform;
        deps.scheduler = &m_scheduler;
        deps.settingsPath = m_dir.filePath(QStringLiteral("preferences.conf"));
        deps.dataDir = m_dir.filePath(QStringLiteral("data"));
        deps.deployment.configUrl = QUrl::fromLocalFile(config);
        deps.deployment.ntpHost = QStringLiteral("127.0.0.1");
        deps.deployment.ntpPort = m_sntp.port();
        deps.makeConfigClient = makeRealConfigClient;
        deps.makeTimeClient = [](AppServices &) -> std::unique_ptr<NetworkTimeClient> {
            return std::make_unique<SntpClient>();
        };
        m_services = std::make_unique<AppServices>(std::move(deps));
        m_services->userDefault().isFirstLaunch.set(false); // onboarding is behind us
        // This ends the stalled request later in the test; it must stay well below the 10 seconds
        // that step waits for the alert.
        m_services->apiClient().setTransferTimeout(3000);

        m_delegate = std::make_unique<AppDelegate>(*m_services, AppDelegate::Options{true, 0, QSize(393, 852)});
        QVERIFY(m_delegate->didFinishLaunching());
        QVERIFY(QTest::qWaitForWindowExposed(m_delegate->window()));
        QTRY_VERIFY_WITH_TIMEOUT(home() != nullptr, 10000);
        QTRY_VERIFY(!m_delegate->navigation()->isInteractivePopEnabled());
    }

    void cleanupTestCase()
    {
        // The delegate was built with a reference to the services, so it has to go first.
        m_delegate.reset();
        m_services.reset();
    }

    void firstGenerationOnScreen()
    {
        HomeViewController *screen = home();
        QVERIFY(screen);
        QTest::qWait(600); // the push transition and the first layout settle
        shoot(QStringLiteral("home-empty"));

        // Two photos from the picker, through the add tile.
        m_platform.photoAnswers.push_back(QStringList{writePhoto(QStringLiteral("a.jpg"), QColor(255, 190, 95), QColor(252, 119, 255))});
        // Each answer is a list with a single path, so every tap on the add tile raises the photo
        // count by exactly one, as the loop below expects.
        m_platform.photoAnswers.push_back(QStringList{writePhoto(QStringLiteral("b.jpg"), QColor(54, 158, 255), QColor(44, 206, 146))});
        for (int i = 1; i <= 2; ++i) {
            QQuickItem *addTile = item("addPhotoCell");
            click(addTile);
            QTRY_COMPARE(screen->addPhotoView().photoCount(), i);
        }
        QCOMPARE(item("addPhotoTitle")->property("text").toString(), shown("Add photos (2/5)", "Fotos hinzufügen (2/5)"));

        // A context, typed.
        click(item("textView"));
        for (const char ch : QByteArrayLiteral("first date anniversary in London"))
            QTest::keyClick(m_delegate->window(), ch);
        QTRY_COMPARE(screen->contextText(), QStringLiteral("first date anniversary in London"));
        QTest::keyClick(m_delegate->window(), Qt::Key_Return); // ends editing
        shoot(QStringLiteral("home-two-photos"));

        // Generate.
        ChatReply captions = ChatReply::captions({QStringLiteral("Two hearts, one London skyline. Happy anniversary! 💜 #London #Anniversary"),
                                              QStringLiteral("A year of us, written in city lights ✨ #FirstDate"),
                                              QStringLiteral("Same bridge, same smile, one year on. We walked the whole South Bank "
                                                             "again, stopped at the same little bookshop under Waterloo Bridge, "
                                                             "argued about the same novel, and ended the night with chips by the "
                                                             "river, exactly like the first time. Here is to many more years of "
                                                             "getting lost in this city together. #LoveInLondon")});
        m_chat.enqueue(captions);
        click(item("generateButton"));
        QTRY_VERIFY_WITH_TIMEOUT(screen->resultsVisible(), 10000);
        // One tap sent one request.
        QCOMPARE(m_chat.requestCount(), 1);

        // The review card comes with the first success (count 0 configured).
        QTRY_VERIFY(screen->ratingVisible());
        shoot(QStringLiteral("home-rating-card"));
        click(item("nothanksButton"));
        QTRY_VERIFY(!screen->ratingVisible());
        shoot(QStringLiteral("home-results"));
        // Every network's badge on the first page says the caption fits.
        for (const char *network : {"x", "threads", "bluesky", "instagram", "tiktok", "linkedin"})
            QVERIFY2(visibleBadge(item("resultCollectionView"), QString::fromLatin1(network)).endsWith(shown(": fits", ": passt")),
                     network);

        // Page next and back, then copy the second caption.
        QQuickItem *list = item("resultCollectionView");
        QVERIFY(list);
        // One entry for each of the three queued captions.
        QCOMPARE(list->property("count").toInt(), 3);
        click(item("nextButton"));
        // currentPage counts from zero: two taps go from 0 to 1 to 2, the third caption.
        QTRY_COMPARE(screen->property("genarateResultView").value<QObject *>()->property("currentPage").toInt(), 1);
        click(item("nextButton"));
        QTRY_COMPARE(screen->property("genarateResultView").value<QObject *>()->property("currentPage").toInt(), 2);
        QTest::qWait(400); // the page scroll ends
        // The long third caption is too long for X and fits the others.
        QTRY_VERIFY(visibleBadge(list, QStringLiteral("x")).contains(shown("characters too long", "Zeichen zu lang")));
        QCOMPARE(visibleBadge(list, QStringLiteral("instagram")), shown("Instagram: fits", "Instagram: passt"));
        shoot(QStringLiteral("home-results-too-long-for-x"));
        click(item("backButton"));
        QTRY_COMPARE(screen->property("genarateResultView").value<QObject *>()->property("currentPage").toInt(), 1);
        QTest::qWait(400); // the page scroll ends
        QQuickItem *copy = nullptr;
        // The copy button's name is shared between pages, so the one in sight is picked by the
        // same position test as in visibleBadge(). If none qualifies, copy stays null and click()
        // fails the test.
        for (QQuickItem *candidate : ScreenItems::findAll(list, QStringLiteral("copyTextButton"))) {
            const QPointF p = candidate->mapToItem(list, QPointF(0, 0));
            if (p.x() >= 0 && p.x() < list->width())
                copy = candidate;
        }
        click(copy);
        QTRY_COMPARE(m_platform.clipboardText(), QStringLiteral("A year of us, written in city lights ✨ #FirstDate"));

        // Close, then a service that stalls: the button's loading state until the
        // transfer times out, then the alert, and the form as it was.
        click(item("closeButton"));
        QTRY_VERIFY(!screen->resultsVisible());
        // Snapshot taken before the failing request, to show below that the failure leaves the
        // options untouched.
        const CaptionOptionModel options = m_services->userDefault().captionOption.get();
        m_chat.enqueue(ChatReply::stallAfterHeaders());
        QTest::qWait(350); // past the tap throttle
        click(item("generateButton"));
        QTRY_VERIFY(screen->generating());
        shoot(QStringLiteral("home-generating"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_platform.alerts.isEmpty(), 10000);
        // Checked without waiting: the loading state must already be over once the alert has been
        // recorded.
        QVERIFY(!screen->generating());
        // The trailing space is part of the expected text, and the comparison is the same under
        // LANGUAGE=de.
        QCOMPARE(m_platform.alerts.last().message, QStringLiteral("error generate "));
        // The platform's record shows that an alert was requested; this looks for the popup
        // actually on screen.
        QObject *alert = m_delegate->window()->findChild<QObject *>(QStringLiteral("alertPopup"));
        QVERIFY(alert);
        QTRY_VERIFY(alert->property("visible").toBool());
        shoot(QStringLiteral("home-error-alert"));
        QCOMPARE(screen->addPhotoView().photoCount(), 2);
        QCOMPARE(screen->contextText(), QStringLiteral("first date anniversary in London"));
        QCOMPARE(m_services->userDefault().captionOption.get(), options);
        // Two generations were started but only the successful one counts towards daily usage.
        QCOMPARE(m_services->userDefault().dailyUsage.get().count, 1);

        // The request carried both photos after the prompt.
        const QJsonObject body = m_chat.requests().first().json();
        QVERIFY(body[QStringLiteral("messages")].toArray().size() == 2);
        // One prompt part plus two photos makes three content parts in the second message.
        QCOMPARE(body[QStringLiteral("messages")].toArray()[1].toObject()[QStringLiteral("content")].toArray().size(), 3);
    }
};

// Supplies main(), which runs initTestCase, the test and cleanupTestCase in turn. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
