/*
 * Drives the whole app through its window with synthesized clicks and keys, against a chat server
 * and a time server the test owns, and checks both the drawn items and the models behind them.
 * Setup starts the servers, writes a configuration that points at them and launches; one long test
 * then runs as a story in which each step needs the state the last one left. Helpers look up the
 * screen and its items afresh, since navigation and searches replace them. The relaunch finds
 * earlier data because both launches use the same temporary directory.
 */
#include "App/AppDelegate.h"
#include "Services/AppServices.h"
#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Image/ImageFixtures.h"
#include "Platform/DesktopPlatform.h"
#include "Services/History/HistoryStore.h"
#include "Services/NetworkTime/SntpClient.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/DesktopSession.h"
#include "Support/LocalChatServer.h"
#include "Support/RealConfigClient.h"
#include "Support/ScreenItems.h"
#include "Support/SntpResponder.h"
#include "Views/History/HistoryListModel.h"
#include "Views/History/HistoryViewController.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/HomeViewController.h"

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
#include <functional>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the statically linked QML plugin by name, so that the linker keeps it and the QML
// engine can find its types.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// The caption workspace in the real app on a real display server (Xvfb, or a
// headless Weston where another program pastes the copy), with the desktop
// platform (its clipboard included): two generations, the History screen from
// the header's clock, a search, a saved caption edited in place and copied, a
// row deleted, and the history as a new launch of the app finds it.
// With QUILLORA_SCREENSHOT_DIR set, the list and the edit are saved.
class TestHistoryScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    LocalChatServer m_chat;
    SntpResponder m_sntp;
    QString m_config;
    QSize m_size{393, 852};
    // Services get raw pointers to the platform and the scheduler, and the delegate a reference to
    // the services. Members are destroyed in reverse order, so keep each one declared after what
    // it depends on.
    std::unique_ptr<DesktopPlatform> m_platform;
    MainScheduler m_scheduler;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<AppDelegate> m_delegate;

    // Valid only between launch() and quit(), like the accessors below: each goes through
    // m_delegate unchecked.
    [[nodiscard]] QQuickWindow *window() const { return m_delegate->window(); }
    [[nodiscard]] NavigationController *navigation() const { return m_delegate->navigation(); }
    // Null while another kind of screen is on top, which is how the tests wait for navigation:
    // after the clock is tapped, home() turns null and history() does not.
    HomeViewController *home() const { return qobject_cast<HomeViewController *>(navigation()->topViewController()); }
    HistoryViewController *history() const
    {
        return qobject_cast<HistoryViewController *>(navigation()->topViewController());
    }

    // The first visible item of that name on a screen (the results view is
    // on both the home and the history screen).
    static QQuickItem *on(BaseViewController *screen, const QString &name)
    {
        // A null screen gives a null item, so a lookup can be polled while the screen is still
        // changing.
        return screen ? ScreenItems::find(screen->view(), name) : nullptr;
    }

    void tap(QQuickItem *target)
    {
        QVERIFY(target);
        ScreenItems::tap(window(), target);
    }

    // The rows were just made again for a new search: let them settle where
    // they are drawn before aiming at one. A loaded X server can lose a
    // synthesized click, so one more try (logged) before calling it a failure;
    // `arrived` tells whether the tap did its work.
    void tapSettledRow(const QString &row, const QString &child, const std::function<bool()> &arrived)
    {
        QQuickItem *list = on(history(), QStringLiteral("historyList"));
        QVERIFY(list);
        QTRY_VERIFY(!list->property("moving").toBool() && !list->property("flicking").toBool());
        QTest::qWait(350);
        // `arrived` is asked again before the second tap, so one that took effect late is not
        // repeated. For the delete button this matters: a needless second tap could hit another
        // row.
        for (int attempt = 0; attempt < 2 && !arrived(); ++attempt) {
            QQuickItem *rowItem = on(history(), row);
            // An empty child name means the row itself. A missing row leaves the target null, and
            // the check below then fails with both names.
            QQuickItem *target = child.isEmpty() || !rowItem ? rowItem : ScreenItems::find(rowItem, child);
            QVERIFY2(target, qPrintable(row + QLatin1Char(' ') + child));
            if (attempt > 0)
                qWarning("the first tap on %s %s did not arrive; tapping again", qPrintable(row), qPrintable(child));
            tap(target);
            // Two misses end the helper without a failure of its own, so a caller must check the
            // outcome afterwards.
            if (QTest::qWaitFor(arrived, 3000))
                return;
        }
    }

    void tapOn(BaseViewController *screen, const QString &name)
    {
        QQuickItem *target = nullptr;
        // The lookup sits inside the macro so that it is repeated on every poll; done once before
        // it, an item that appears late would never be found.
        QTRY_VERIFY2((target = on(screen, name)) != nullptr, qPrintable(name));
        tap(target);
    }

    // The item of that name on the results page in sight.
    QQuickItem *onShownPage(BaseViewController *screen, const QString &name)
    {
        QQuickItem *list = on(screen, QStringLiteral("resultCollectionView"));
        if (!list)
            return nullptr;
        for (QQuickItem *candidate : ScreenItems::findAll(list, name)) {
            // Mapped into the list's own coordinates, so scrolling is accounted for. In a list 393
            // wide, an item at x 20 is taken and its twin one page to the right, at 413, is passed
            // over. Only the left edge counts.
            const QPointF p = candidate->mapToItem(list, QPointF(0, 0));
            if (candidate->isVisible() && p.x() >= 0 && p.x() < list->width())
                return candidate;
        }
        return nullptr;
    }

    void type(const QString &text)
    {
        // Keys go to the window, which passes them to the focused item, so focus the field first.
        // Keep the text to Latin-1: toLatin1() gives 0 for other characters.
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }

    void shoot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QVERIFY(window()->grabWindow().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }

    void settle()
    {
        QQuickItem *stack = ScreenItems::find(window()->contentItem(), QStringLiteral("navigationHost"));
        QVERIFY(stack);
        // The transition has to end before the wait below starts, or part of that wait would be
        // spent while screens still move.
        QTRY_VERIFY(!stack->property("busy").toBool());
        QTest::qWait(350); // past the tap throttles
    }

    void launch()
    {
        AppServices::Dependencies deps;
        deps.platform = m_platform.get();
        deps.scheduler = &m_scheduler;
        // The same two paths on every launch: this is what carries settings and history over to
        // the second one.
        deps.settingsPath = m_dir.filePath(QStringLiteral("preferences.conf"));
        deps.dataDir = m_dir.filePath(QStringLiteral("data"));
        deps.deployment.configUrl = QUrl::fromLocalFile(m_config);
        deps.deployment.ntpHost = QStringLiteral("127.0.0.1");
        // The port is known only once the responder listens, so initTestCase() calls listen()
        // before the first launch.
        deps.deployment.ntpPort = m_sntp.port();
        deps.makeConfigClient = makeRealConfigClient;
        deps.makeTimeClient = [](AppServices &) -> std::unique_ptr<NetworkTimeClient> {
            return std::make_unique<SntpClient>();
        };
        m_services = std::make_unique<AppServices>(std::move(deps));
        // Set before the delegate starts, because a first launch would be routed to onboarding and
        // home() would stay null.
        m_services->userDefault().isFirstLaunch.set(false);
        m_delegate = std::make_unique<AppDelegate>(*m_services, AppDelegate::Options{true, 0, m_size});
        QVERIFY(m_delegate->didFinishLaunching());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // The splash is on top at first, so this waits for it to hand over to the home screen.
        QTRY_VERIFY_WITH_TIMEOUT(home() != nullptr, 10000);
        QVERIFY(DesktopSession::activate(window()));
    }

    void quit()
    {
        // The delegate refers to the services and must go first. The platform stays, since the
        // next launch uses it again.
        m_delegate.reset();
        m_services.reset();
    }

    // Starts and ends on the home screen with the results closed, so calls can follow one another;
    // each adds one row to the history.
    void generate(const QString &context, const QStringList &captions)
    {
        settle();
        home()->setContextText(context);
        // Queued before the tap, so that the answer is ready whenever the request comes in.
        m_chat.enqueue(ChatReply::captions(captions));
        tapOn(home(), QStringLiteral("generateButton"));
        QTRY_VERIFY_WITH_TIMEOUT(home()->resultsVisible(), 10000);
        QTest::qWait(350);
        tapOn(home(), QStringLiteral("closeButton"));
        QTRY_VERIFY(!home()->resultsVisible());
    }

    void openHistory()
    {
        settle();
        tapOn(home(), QStringLiteral("historyButton"));
        QTRY_VERIFY(history() != nullptr);
        // Waits out the push as well, so callers can tap on the history screen at once.
        settle();
    }

    QString rowCaption(int row)
    {
        QQuickItem *item = on(history(), QStringLiteral("historyRow_%1").arg(row));
        QQuickItem *caption = item ? ScreenItems::find(item, QStringLiteral("historyCaption")) : nullptr;
        // A row not there yet reads as an empty string rather than failing, so comparisons can be
        // polled while the list is rebuilt.
        return caption ? caption->property("text").toString() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(DesktopSession::isRealDesktop(), qPrintable(QGuiApplication::platformName()));
        QVERIFY(m_chat.start());
        QVERIFY(m_sntp.listen());
        // Queued once for the whole run: both launches draw on the same replies, all giving the
        // same instant.
        for (int i = 0; i < 30; ++i)
            m_sntp.queue(ScriptedReply{QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC)});

        QFile bundled(QStringLiteral(":/config/default_config.json"));
        QVERIFY(bundled.open(QIODevice::ReadOnly));
        QJsonObject document = QJsonDocument::fromJson(bundled.readAll()).object();
        QJsonObject entries = document[QStringLiteral("entries")].toObject();
        entries[QStringLiteral("api_endpoint")] = m_chat.url().toString();
        // The value is itself JSON held in a string, hence the escaped quotes, with both of its
        // switches off.
        entries[QStringLiteral("rating_config")] = QStringLiteral("{\"home\":{\"enable\":false},\"call_api\":{\"enable\":false,\"count\":100}}");
        // `entries` is a copy, so without this line the changes would never reach the document.
        document[QStringLiteral("entries")] = entries;
        m_config = m_dir.filePath(QStringLiteral("config.json"));
        QFile out(m_config);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(document).toJson());
        // Closed here because launch() runs while `out` is still in scope, and the app must find
        // the whole file on disk.
        out.close();

        // Set before the platform and the services exist, so that standard locations worked out
        // from these variables fall inside the temporary directory.
        qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("home/.cache")).toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("home/.local/share")).toUtf8());
        m_platform = std::make_unique<DesktopPlatform>(QSizeF(m_size));
        launch();
    }

    void cleanupTestCase()
    {
        quit();
        // Last, because the services hold a raw pointer to it.
        m_platform.reset();
    }

    void generateSearchEditCopyDeleteAndRelaunch()
    {
        const QString photo = m_dir.filePath(QStringLiteral("harbour.jpg"));
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ImageFixtures::encoded(ImageFixtures::patterned(QSize(640, 480), QImage::Format_RGB32), "jpeg", 90));
        file.close();
        home()->photosDropped({QUrl::fromLocalFile(photo)});
        QTRY_COMPARE(home()->addPhotoView().photoCount(), 1);

        // The order and the wording matter later: this entry becomes row 1 once the next is made,
        // and "masts" occurs only in its second caption.
        generate(QStringLiteral("harbour at dawn"), {QStringLiteral("Boats asleep in the harbour"), QStringLiteral("Masts at dawn")});
        generate(QStringLiteral("city lights"), {QStringLiteral("Neon rain on the avenue")});

        // Newest first, from the clock beside the gear.
        openHistory();
        QTRY_COMPARE(history()->list().rowCount(), 2);
        QTRY_COMPARE(rowCaption(0), QStringLiteral("Neon rain on the avenue"));
        QCOMPARE(rowCaption(1), QStringLiteral("Boats asleep in the harbour"));
        QQuickItem *thumbnail = ScreenItems::find(on(history(), QStringLiteral("historyRow_1")), QStringLiteral("thumbnailStrip"));
        QVERIFY(thumbnail && !thumbnail->childItems().isEmpty());
        // Polled because the picture may still be loading. The strip's first child must be the
        // image, so an item placed before it would break this check.
        QTRY_COMPARE(thumbnail->childItems().first()->property("status").toInt(), 1 /* Image.Ready */);
        shoot(QStringLiteral("history-list"));

        // A search as typed into the field.
        tapOn(history(), QStringLiteral("searchField"));
        type(QStringLiteral("masts"));
        // "masts" matches "Masts at dawn", the second caption, while the row shows the first. The
        // search therefore ignores case and looks beyond the caption in sight.
        QTRY_COMPARE(history()->list().rowCount(), 1);
        QTRY_COMPARE(rowCaption(0), QStringLiteral("Boats asleep in the harbour"));

        // Open it, edit the first caption in place, copy the edit.
        tapSettledRow(QStringLiteral("historyRow_0"), QString(), [this] { return history()->resultsVisible(); });
        QTRY_VERIFY(history()->resultsVisible());
        QTest::qWait(300);
        QQuickItem *label = nullptr;
        QTRY_VERIFY((label = onShownPage(history(), QStringLiteral("titleLabel"))) != nullptr);
        tap(label);
        QQuickItem *editor = nullptr;
        QTRY_VERIFY((editor = onShownPage(history(), QStringLiteral("captionEditor"))) != nullptr);
        // Keys typed before the editor has focus would go elsewhere.
        QTRY_VERIFY(editor->hasActiveFocus());
        // Moves the cursor to the very end, wherever the tap put it, so that the new word is
        // appended.
        QTest::keyClick(window(), Qt::Key_End, Qt::ControlModifier);
        type(QStringLiteral(" tonight"));
        QTRY_COMPARE(editor->property("text").toString(), QStringLiteral("Boats asleep in the harbour tonight"));
        shoot(QStringLiteral("history-edit"));
        tap(onShownPage(history(), QStringLiteral("doneEditingButton")));
        // The revert button shows that the edit has been taken in; copying waits for it.
        QTRY_VERIFY(onShownPage(history(), QStringLiteral("revertButton")) != nullptr);
        tap(onShownPage(history(), QStringLiteral("copyTextButton")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Boats asleep in the harbour tonight"));
        QCOMPARE(m_platform->clipboardText(), QStringLiteral("Boats asleep in the harbour tonight"));
        if (DesktopSession::isWayland()) { // and another program pastes it, through the compositor
            DesktopSession::OtherProgramClipboard otherProgram;
            QCOMPARE(otherProgram.read(QStringLiteral("text/plain;charset=utf-8")),
                     std::optional<QByteArray>("Boats asleep in the harbour tonight"));
            // The Escape below is meant for this window, so it is made active again after the
            // other program's turn.
            QVERIFY(DesktopSession::activate(window()));
        }
        // Escape closes the results, as a swipe down would, once editing is done.
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!history()->resultsVisible());
        // The search is still on, and the row still matches because the edit left the "masts"
        // caption alone.
        QTRY_COMPARE(rowCaption(0), QStringLiteral("Boats asleep in the harbour tonight"));

        // The whole list again, then the harbour row's delete button.
        tapOn(history(), QStringLiteral("searchField"));
        // Selecting everything and deleting it empties the field in one step, which brings back
        // both rows.
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window(), Qt::Key_Backspace);
        QTRY_COMPARE(history()->list().rowCount(), 2);
        // Still row 1: editing a caption does not move its entry to the top.
        QTRY_COMPARE(rowCaption(1), QStringLiteral("Boats asleep in the harbour tonight"));
        tapSettledRow(QStringLiteral("historyRow_1"), QStringLiteral("deleteButton"),
                      [this] { return history()->list().rowCount() == 1; });
        QTRY_COMPARE(history()->list().rowCount(), 1);
        QCOMPARE(rowCaption(0), QStringLiteral("Neon rain on the avenue"));

        // A new launch finds what was left.
        quit();
        launch();
        openHistory();
        QTRY_COMPARE(history()->list().rowCount(), 1);
        QTRY_COMPARE(rowCaption(0), QStringLiteral("Neon rain on the avenue"));
        // Asks the store itself, so the entry is shown to be gone from the saved history and not
        // just from the list.
        QCOMPARE(m_services->history().count(QStringLiteral("harbour")), 0);
        tapOn(history(), QStringLiteral("backButton"));
        QTRY_VERIFY(home() != nullptr);
    }
};

// The Q_OBJECT class is defined in this source file, so moc's output has to be included after it.
QTEST_MAIN(TestHistoryScreen)
#include "tst_historyscreen.moc"
