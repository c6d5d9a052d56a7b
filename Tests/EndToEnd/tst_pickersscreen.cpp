/*
 * Drives the whole app through one window on a desktop session, with its configuration, chat
 * service and time source all supplied from this machine. A chain of tests taps items found by
 * object name, measures what is shown, then reads the stored settings and the requests the
 * loopback servers recorded. The tests share one running app and must run in their declared order:
 * the sheets store Romantic, Family and Spanish, a later prompt is searched for those words, and
 * the last test needs the endpoint and key typed in the one before it. Each test starts from the
 * home screen, and those that leave it go back before they generate.
 */
#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Image/ImageFixtures.h"
#include "Platform/DesktopPlatform.h"
#include "App/AppDelegate.h"
#include "Services/AppServices.h"
#include "Services/NetworkTime/SntpClient.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/DesktopSession.h"
#include "Support/LocalChatServer.h"
#include "Support/RealConfigClient.h"
#include "Support/ScreenItems.h"
#include "Support/SntpResponder.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/HomeViewController.h"
#include "Views/Modal/LanguageModal.h"
#include "Views/Modal/OptionGridModal.h"
#include "Views/Modal/TargetAudienceModal.h"
#include "Views/Modal/ToneOptionModal.h"
#include "Views/Logo/LogoViewController.h"
#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Views/Service/CaptionServiceViewController.h"
#include "Views/Setting/SettingViewController.h"

#include <QClipboard>
#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls in the QML module's plugin when it is linked statically; nothing else here refers to it by
// symbol, so the linker could otherwise drop it and the module's types would not be found.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
// The configuration's key: the app's own service's, never sent elsewhere.
constexpr char AppKey[] = "sk-app-e2e-9052";
} // namespace

// The mood, audience and language sheets in the real app on a real display
// server (Xvfb or a headless Weston, the desktop platform): their geometry at the window size given by
// QUILLORA_TEST_WINDOW (default 393x852), choosing in each, Escape, and the
// next generation's prompt, as the loopback chat service receives it.
// With QUILLORA_SCREENSHOT_DIR set, each sheet is saved.
class TestPickersScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Plays the app's own service: its address goes into the configuration as api_endpoint. Once
    // an endpoint is typed into the app, the request count here must stand still.
    LocalChatServer m_chat;
    LocalChatServer m_own; // the user's own service, typed into the app
    SntpResponder m_sntp;
    QSize m_size{393, 852};
    // The services hold plain pointers to the platform and the scheduler, and the delegate refers
    // to the services. Members are destroyed in reverse order of declaration, so each of these
    // must stay declared after what it uses.
    std::unique_ptr<DesktopPlatform> m_platform;
    MainScheduler m_scheduler;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<AppDelegate> m_delegate;

    // The scale of the layout, from the width alone: a window 393 wide gives 1.0, one 786 wide
    // gives 2.0, and a header of 70 is then expected to be 140 high. Dividing by a floating-point
    // 393.0 keeps the fraction.
    [[nodiscard]] qreal k() const { return m_size.width() / 393.0; }
    [[nodiscard]] QQuickWindow *window() const { return m_delegate->window(); }
    [[nodiscard]] NavigationController *navigation() const { return m_delegate->navigation(); }
    // Null whenever another screen is on top of the stack, which makes it usable as a wait
    // condition after going back. Anything that dereferences it must first be sure the home screen
    // is on top.
    HomeViewController *home() const { return qobject_cast<HomeViewController *>(navigation()->topViewController()); }
    QQuickItem *item(const QString &name) const { return ScreenItems::find(window()->contentItem(), name); }

    void tap(const QString &name)
    {
        // The lookup is repeated inside the condition, so an item that appears late is still found
        // within the macro's default timeout. A failure returns from this helper only: the test is
        // marked failed, but the calling slot carries on.
        QQuickItem *target = nullptr;
        QTRY_VERIFY2((target = item(name)) != nullptr, qPrintable(name));
        ScreenItems::tap(window(), target);
    }

    void shoot(const QString &name)
    {
        // Without the variable nothing is grabbed or written. Otherwise the window size becomes
        // part of the file name, for example sheet-mood-393x852.png, so runs at several sizes can
        // share one directory.
        const QString dir = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QVERIFY(window()->grabWindow().save(
            QDir(dir).filePath(QStringLiteral("%1-%2x%3.png").arg(name).arg(m_size.width()).arg(m_size.height()))));
    }

    // Opens a sheet from its row on the home screen and waits until it is up.
    template <typename Picker>
    void open(const QString &row, Picker *&picker)
    {
        // Cleared first because a failed check below returns early from this helper alone. The
        // caller's own check of the pointer then stops the test, and a pointer left from an
        // earlier sheet can't pass for the new one.
        picker = nullptr;
        QQuickItem *stack = item(QStringLiteral("navigationHost"));
        QVERIFY(stack);
        QTRY_VERIFY_WITH_TIMEOUT(!stack->property("busy").toBool() && !navigation()->presentedViewController(), 5000);
        QTest::qWait(350); // past the rows' tap throttle
        tap(row);
        // The cast is part of the condition: a presented sheet of another type gives null and
        // keeps the wait going until the timeout.
        QTRY_VERIFY_WITH_TIMEOUT((picker = qobject_cast<Picker *>(navigation()->presentedViewController())) != nullptr, 5000);
        // Being presented is not enough, because callers measure frames straight after this. The
        // host is looked up once, and only its "opened" property is polled.
        QObject *sheet = window()->findChild<QObject *>(QStringLiteral("sheetHost"));
        QTRY_VERIFY(sheet && sheet->property("opened").toBool());
        QTest::qWait(200);
    }

    void type(const QString &text)
    {
        // The keys go to the window and so to whichever item has focus; callers focus a field
        // first. Each character passes through Latin-1, so the text must stay within that range.
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }

    void waitClosed()
    {
        QTRY_VERIFY(navigation()->presentedViewController() == nullptr);
        QTest::qWait(300);
    }

    // An item's frame in the coordinates of the sheet's view.
    QRectF frame(BaseViewController *sheet, const QString &name) const
    {
        // The sheet's own views first, then those on its scrolling page: the
        // header has a "nameLabel" of its own.
        QQuickItem *found = nullptr;
        // Only direct children are compared by name here, so a label nested inside the header is
        // passed over in favour of the one on the page.
        QList<QQuickItem *> own = sheet->view()->childItems();
        if (QQuickItem *page = ScreenItems::find(sheet->view(), QStringLiteral("optionsPage")))
            own += page->property("contentItem").value<QQuickItem *>()->childItems();
        // The loop does not stop at a match, so the last one wins. The page's children are
        // appended after the sheet's own, and therefore take precedence when both have the name.
        for (QQuickItem *child : own)
            if (child->objectName() == name)
                found = child;
        // Names that are not direct children of either are searched for at any depth.
        if (!found)
            found = ScreenItems::find(sheet->view(), name);
        // A missing item gives an all-zero rectangle, so a check of its size fails with 0 as the
        // actual value instead of dereferencing null.
        if (!found)
            return {};
        // The position is mapped at the page's current scroll offset, so the expected coordinates
        // hold for a sheet that has not been scrolled.
        return QRectF(found->mapToItem(sheet->view(), QPointF(0, 0)), found->size());
    }

    // From the home screen, through the gear, to the settings screen, settled.
    void openSettingsFromHome()
    {
        // A transition or a sheet still on display would get in the way of the tap, so both must
        // be over before the gear is pressed.
        QQuickItem *stack = item(QStringLiteral("navigationHost"));
        QTRY_VERIFY(!stack->property("busy").toBool() && !navigation()->presentedViewController());
        QTest::qWait(350); // past the header's tap throttle
        tap(QStringLiteral("settingButton"));
        QTRY_VERIFY(qobject_cast<SettingViewController *>(navigation()->topViewController()));
        QTRY_VERIFY(!stack->property("busy").toBool());
    }

    // The tolerance is one unit whatever the scale: for an expected 70, anything from 69 to 71
    // passes. A failure returns from this helper only, so the measurements after it are still made
    // and reported.
    static void near(qreal actual, qreal expected, const char *what)
    {
        QVERIFY2(qAbs(actual - expected) <= 1.0, qPrintable(QStringLiteral("%1: %2, expected %3").arg(QLatin1String(what)).arg(actual).arg(expected)));
    }

private Q_SLOTS:
    // The order matters here: the servers start first because their address and port go into the
    // configuration and the dependencies, the environment is set before the platform and services
    // are built, and the delegate comes last.
    void initTestCase()
    {
        QVERIFY2(DesktopSession::isRealDesktop(), qPrintable(QGuiApplication::platformName()));
        const QStringList size = qEnvironmentVariable("QUILLORA_TEST_WINDOW", QStringLiteral("393x852")).split(QLatin1Char('x'));
        m_size = QSize(size.value(0).toInt(), size.value(1).toInt());
        QVERIFY(m_size.isValid());
        QVERIFY(m_chat.start());
        QVERIFY(m_own.start());
        QVERIFY(m_sntp.listen());
        // Every reply carries the same instant, so the time the app is given does not depend on
        // when the test runs.
        for (int i = 0; i < 30; ++i)
            m_sntp.queue(ScriptedReply{QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC)});

        // The bundled configuration serves as the base, so every entry not replaced below keeps
        // its bundled value.
        QFile bundled(QStringLiteral(":/config/default_config.json"));
        QVERIFY(bundled.open(QIODevice::ReadOnly));
        QJsonObject document = QJsonDocument::fromJson(bundled.readAll()).object();
        // This is a copy of the nested object. The changes reach the document only when it is
        // assigned back under the same name further down.
        QJsonObject entries = document[QStringLiteral("entries")].toObject();
        entries[QStringLiteral("api_endpoint")] = m_chat.url().toString();
        entries[QStringLiteral("api_key")] = QString::fromLatin1(AppKey);
        // The value is a string that itself contains JSON, not a nested object. Both of its parts
        // are disabled.
        entries[QStringLiteral("rating_config")] = QStringLiteral(R"({"home":{"enable":false},"call_api":{"enable":false,"count":100}})");
        document[QStringLiteral("entries")] = entries;
        const QString config = m_dir.filePath(QStringLiteral("config.json"));
        QFile out(config);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(document).toJson());
        // Closing flushes the buffered text, so the whole document is on disk before the services
        // are given the file's URL.
        out.close();

        // Sends what the app writes under the home, cache and data locations into the temporary
        // directory. The desktop entry and icon checked in the settings test are found there,
        // because the generic data location follows XDG_DATA_HOME.
        qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("home/.cache")).toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("home/.local/share")).toUtf8());
        m_platform = std::make_unique<DesktopPlatform>(QSizeF(m_size));
        AppServices::Dependencies deps;
        deps.platform = m_platform.get();
        deps.scheduler = &m_scheduler;
        deps.settingsPath = m_dir.filePath(QStringLiteral("preferences.conf"));
        deps.dataDir = m_dir.filePath(QStringLiteral("data"));
        // The configuration is given as a file URL, and the real configuration client set below
        // has to load it from there.
        deps.deployment.configUrl = QUrl::fromLocalFile(config);
        deps.deployment.ntpHost = QStringLiteral("127.0.0.1");
        deps.deployment.ntpPort = m_sntp.port();
        deps.makeConfigClient = makeRealConfigClient;
        deps.makeTimeClient = [](AppServices &) -> std::unique_ptr<NetworkTimeClient> {
            return std::make_unique<SntpClient>();
        };
        m_services = std::make_unique<AppServices>(std::move(deps));
        // Stored before the launch, since the start below is expected to end on the home screen
        // without any taps.
        m_services->userDefault().isFirstLaunch.set(false);
        m_delegate = std::make_unique<AppDelegate>(*m_services, AppDelegate::Options{true, 0, m_size});
        QVERIFY(m_delegate->didFinishLaunching());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // The launch goes on after the window is exposed, so the home screen gets up to ten
        // seconds to reach the top of the stack.
        QTRY_VERIFY_WITH_TIMEOUT(home() != nullptr, 10000);
        // The tests send real key presses and check which item has focus, which needs an active
        // window.
        QVERIFY(DesktopSession::activate(window()));
    }

    void cleanupTestCase()
    {
        // Users go before what they use: the delegate refers to the services, and the services
        // point to the platform.
        m_delegate.reset();
        m_services.reset();
        m_platform.reset();
    }

    void moodSheet()
    {
        ToneOptionModal *picker = nullptr;
        open(QStringLiteral("toneRow"), picker);
        QVERIFY(picker);
        // The inset at the top is a fixed distance and is not multiplied by the scale, unlike the
        // measures inside the sheet.
        const qreal sheetHeight = m_size.height() - ToneOptionModal::SheetTopInset;
        near(picker->view()->height(), sheetHeight, "sheet height");
        near(picker->view()->width(), m_size.width(), "sheet width");
        near(frame(picker, "modalHeader").height(), 70 * k(), "header height");
        const QRectF name = frame(picker, "nameLabel");
        near(name.y(), 90 * k(), "name y");
        near(name.x(), 16 * k(), "name x");
        near(frame(picker, "bgDescriptionView").y(), name.bottom() + 5 * k(), "description y");
        const QRectF grid = frame(picker, "toneCollectionView");
        near(grid.x(), 16 * k(), "grid x");
        // Margins of 16 on both sides: at a width of 393 the grid is expected to be 361 wide.
        near(grid.width(), m_size.width() - 32 * k(), "grid width");
        const QRectF save = frame(picker, "saveButton");
        near(save.width(), 160 * k(), "save width");
        near(save.height(), 60 * k(), "save height");
        // Frames are relative to the sheet's view, so the bottom edge is compared with the sheet's
        // height and not with the window's.
        near(save.bottom(), sheetHeight - 30 * k(), "save bottom");
        near(save.center().x(), m_size.width() / 2.0, "save centre");
        // The grid as tall as its rows, on a page that ends where "Save" begins.
        near(grid.height(), picker->gridHeight(), "grid height");
        near(frame(picker, "optionsPage").bottom(), save.y(), "page bottom");
        const QRectF first = frame(picker, "optionCell_tone_auto");
        near(first.x(), grid.x(), "first cell x");
        // The label's width is computed for scale 1 and then scaled, as is the 56 around it. At a
        // width of 393 the cell is simply the label plus 56.
        near(first.width(), OptionGridModal::labelWidth(QStringLiteral("Auto")) * k() + 56 * k(), "first cell width");
        near(first.height(), 40 * k(), "first cell height");
        // The second cell sits 15 fixed points after the first when they share a row.
        const QRectF second = frame(picker, "optionCell_tone_funny");
        // Whether both cells fit in one row depends on the window's width. If the second has
        // wrapped, there is no gap between them to measure.
        if (qFuzzyCompare(second.y(), first.y()))
            near(second.x(), first.right() + 15, "packed gap");
        shoot(QStringLiteral("sheet-mood"));

        tap(QStringLiteral("optionCell_tone_romantic"));
        // The tap changes only the sheet's own selection; the stored option is checked after
        // "Save". Escape, in a later test, must leave that option untouched.
        QTRY_COMPARE(picker->tone()->id, QStringLiteral("tone_romantic"));
        QVERIFY(picker->descriptionText().startsWith(QStringLiteral("Romantic: ")));
        tap(QStringLiteral("saveButton"));
        waitClosed();
        // The choice is followed through three places: the stored id, the home controller's text
        // and the value shown by the row itself.
        QCOMPARE(m_services->userDefault().captionOption.get().toneId, QStringLiteral("tone_romantic"));
        QTRY_COMPARE(home()->toneValue(), QStringLiteral("Romantic"));
        QCOMPARE(item(QStringLiteral("toneRow"))->property("value").toString(), QStringLiteral("Romantic"));
    }

    void audienceSheet()
    {
        TargetAudienceModal *picker = nullptr;
        open(QStringLiteral("audienceRow"), picker);
        QVERIFY(picker);
        const qreal sheetHeight = m_size.height() - TargetAudienceModal::SheetTopInset;
        near(picker->view()->height(), sheetHeight, "sheet height");
        near(frame(picker, "targetCollectionView").y(), 90 * k(), "grid y");
        near(frame(picker, "saveButton").bottom(), sheetHeight - 30 * k(), "save bottom");
        // The icon is searched for inside this one cell, so an item of the same name in another
        // cell can't be measured by mistake.
        QQuickItem *cell = ScreenItems::find(picker->view(), QStringLiteral("optionCell_audience_family"));
        QVERIFY(cell);
        QQuickItem *icon = ScreenItems::find(cell, QStringLiteral("iconImageView"));
        QVERIFY(icon);
        near(icon->width(), 28 * k(), "family icon width");
        near(icon->height(), 19 * k(), "family icon height");
        shoot(QStringLiteral("sheet-audience"));

        tap(QStringLiteral("optionCell_audience_family"));
        tap(QStringLiteral("saveButton"));
        waitClosed();
        QCOMPARE(m_services->userDefault().captionOption.get().targetAudienceId, QStringLiteral("audience_family"));
        QTRY_COMPARE(home()->audienceValue(), QStringLiteral("Family"));
    }

    void languageSheet()
    {
        LanguageModal *picker = nullptr;
        open(QStringLiteral("languageRow"), picker);
        QVERIFY(picker);
        const qreal sheetHeight = m_size.height() - LanguageModal::SheetTopInset;
        near(picker->view()->height(), sheetHeight, "sheet height");
        const QRectF search = frame(picker, "languageSearchBar");
        near(search.y(), 80 * k(), "search y");
        near(search.x(), 10 * k(), "search x");
        const QRectF table = frame(picker, "languageTableView");
        near(table.y(), search.bottom(), "table y");
        near(table.x(), 16 * k(), "table x");
        near(frame(picker, "languageRow_us").height(), 45 * k(), "row height");
        QVERIFY(item(QStringLiteral("searchField"))->hasActiveFocus()); // typing goes straight to the search

        type(QStringLiteral("spa"));
        QTRY_COMPARE(picker->searchText(), QStringLiteral("spa"));
        QStringList shown;
        // The letters may match more than one country, so the check is that "es" is among the
        // rows, not that it is the only one.
        for (const CountryModel &country : picker->filteredData())
            shown << country.id;
        QVERIFY2(shown.contains(QStringLiteral("es")), qPrintable(shown.join(',')));
        shoot(QStringLiteral("sheet-language"));
        // This sheet has no separate save step: tapping a row both stores the country and closes
        // the sheet.
        tap(QStringLiteral("languageRow_es"));
        waitClosed();
        QCOMPARE(m_services->userDefault().captionOption.get().countryId, QStringLiteral("es"));
        QTRY_VERIFY(home()->languageValue().contains(QStringLiteral("Spanish")));

        // The keyboard alone: Down twice, Return chooses the second row of the whole list.
        open(QStringLiteral("languageRow"), picker);
        QVERIFY(picker);
        QCOMPARE(picker->searchText(), QString()); // a fresh, unfiltered list
        // Read before any key is pressed. The first Down selects index 0 and the second index 1,
        // so Return must store the id found here.
        const QString second = picker->filteredData().value(1).id;
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key_Return);
        waitClosed();
        QCOMPARE(m_services->userDefault().captionOption.get().countryId, second);
        // Back to Spanish for the generation below.
        open(QStringLiteral("languageRow"), picker);
        type(QStringLiteral("spain"));
        // Waiting until exactly one row is left matters, because a single Down then lands on it.
        // In a longer list the same keys would choose another country.
        QTRY_COMPARE(picker->filteredData().size(), 1);
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key_Return);
        waitClosed();
        QCOMPARE(m_services->userDefault().captionOption.get().countryId, QStringLiteral("es"));
    }

    void escapeClosesAndStoresNothing()
    {
        // The whole model is kept, not just the tone, so the comparison at the end also catches a
        // change to the audience or the language.
        const CaptionOptionModel before = m_services->userDefault().captionOption.get();
        ToneOptionModal *picker = nullptr;
        open(QStringLiteral("toneRow"), picker);
        QVERIFY(picker);
        QCOMPARE(picker->tone()->id, QStringLiteral("tone_romantic")); // the stored one is current
        tap(QStringLiteral("optionCell_tone_funny"));
        QTRY_COMPARE(picker->tone()->id, QStringLiteral("tone_funny"));
        QTest::keyClick(window(), Qt::Key_Escape);
        waitClosed();
        QCOMPARE(m_services->userDefault().captionOption.get(), before);
        QCOMPARE(home()->toneValue(), QStringLiteral("Romantic"));
    }

    void settingsAndTheAppIcon()
    {
        QQuickItem *stack = item(QStringLiteral("navigationHost"));
        openSettingsFromHome();
        QTest::qWait(200);
        shoot(QStringLiteral("settings"));

        // "Share": the desktop's share sheet; "Copy link" puts the page on the
        // clipboard (on Wayland, where another program pastes it).
        tap(QStringLiteral("settingRow_2_0"));
        // Looked up once after the tap; only the "opened" property is polled, so the sheet's
        // object has to exist by this point.
        QObject *share = window()->findChild<QObject *>(QStringLiteral("shareSheet"));
        QTRY_VERIFY(share && share->property("opened").toBool());
        tap(QStringLiteral("copyLinkButton"));
        const QString link = m_services->deployment().publicPageUrl.toString();
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), link);
        if (DesktopSession::isWayland()) {
            DesktopSession::OtherProgramClipboard otherProgram;
            QCOMPARE(otherProgram.read(QStringLiteral("text/plain;charset=utf-8")), std::optional<QByteArray>(link.toUtf8()));
            // The Escape below is sent as a key press, so the app's window is made active again
            // after the other program has read the clipboard.
            QVERIFY(DesktopSession::activate(window()));
        }
        QTest::keyClick(window(), Qt::Key_Escape);
        // The next row is tapped on the settings screen underneath, so the sheet has to be gone
        // first, not merely closing.
        QTRY_VERIFY(!share->property("visible").toBool());

        // "Privacy": a page of the app's own, in a sheet.
        tap(QStringLiteral("settingRow_2_2"));
        QObject *page = window()->findChild<QObject *>(QStringLiteral("pageSheet"));
        QTRY_VERIFY(page && page->property("opened").toBool());
        QVERIFY(item(QStringLiteral("pageText"))->property("text").toString().contains(QStringLiteral("What leaves the device")));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!page->property("visible").toBool());

        // The icon picker: the first icon preselected, the second chosen and applied.
        tap(QStringLiteral("settingRow_0_0"));
        LogoViewController *logo = nullptr;
        QTRY_VERIFY((logo = qobject_cast<LogoViewController *>(navigation()->topViewController())) != nullptr);
        QTRY_VERIFY(!stack->property("busy").toBool());
        QCOMPARE(logo->selectedIndex(), 0);
        QQuickItem *cell = item(QStringLiteral("logoCell_1"));
        QVERIFY(cell);
        near(cell->width(), LogoViewController::itemSide(m_size.width(), k(), m_services->isTallScreen()), "icon side");
        tap(QStringLiteral("logoCell_1"));
        QTRY_COMPARE(logo->selectedIndex(), 1);
        shoot(QStringLiteral("app-icon"));
        tap(QStringLiteral("changeIconButton"));
        // The list counts from 0 and the icon names from 1, so index 1 is stored as AppIcon_2.
        QTRY_COMPARE(m_services->userDefault().idLogo.get(), QStringLiteral("AppIcon_2"));
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QFile entry(data + QStringLiteral("/applications/app.quillora.Quillora.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // The line breaks on both sides make this match a complete line, so a longer icon name or
        // another key ending in "Icon" does not pass.
        QVERIFY(entry.readAll().contains("\nIcon=app.quillora.Quillora.AppIcon_2\n"));
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/icons/hicolor/scalable/apps/app.quillora.Quillora.AppIcon_2.svg")));

        // Back, back: home.
        tap(QStringLiteral("backButton"));
        QTRY_VERIFY(qobject_cast<SettingViewController *>(navigation()->topViewController()));
        QTRY_VERIFY(!stack->property("busy").toBool());
        QTest::qWait(350);
        tap(QStringLiteral("backButton"));
        QTRY_VERIFY(home() != nullptr);
        QTRY_VERIFY(!stack->property("busy").toBool());
    }

    void theNextPromptCarriesTheChoices()
    {
        const QString photo = m_dir.filePath(QStringLiteral("photo.jpg"));
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ImageFixtures::encoded(ImageFixtures::patterned(QSize(640, 480), QImage::Format_RGB32), "jpeg", 90));
        file.close();
        // The drop handler is called directly with a file URL, so no drag is simulated. The count
        // is then polled until the photo has been added.
        home()->photosDropped({QUrl::fromLocalFile(photo)});
        QTRY_COMPARE(home()->addPhotoView().photoCount(), 1);
        // The reply is queued before the button is pressed, so it is ready when the request
        // arrives.
        m_chat.enqueue(ChatReply::captions({QStringLiteral("Una tarde en familia")}));
        QTest::qWait(350);
        tap(QStringLiteral("generateButton"));
        QTRY_VERIFY_WITH_TIMEOUT(home()->resultsVisible(), 10000);
        // The results are visible by now, so the last recorded request is the one for this
        // generation. The prompt is the first content part of the second message; any other layout
        // gives an empty string, and the checks below fail.
        const QJsonArray messages = m_chat.requests().constLast().json()[QStringLiteral("messages")].toArray();
        const QJsonArray content = messages[1].toObject()[QStringLiteral("content")].toArray();
        const QString prompt = content[0].toObject()[QStringLiteral("text")].toString();
        QVERIFY2(prompt.contains(QStringLiteral("Romantic")), qPrintable(prompt));
        QVERIFY2(prompt.contains(QStringLiteral("Family")), qPrintable(prompt));
        QVERIFY2(prompt.contains(QStringLiteral("Spanish")), qPrintable(prompt));
    }

    // Settings, "Caption service": the user's own endpoint and key typed in,
    // the connection tested, and the next generation sent there with that key.
    void ownCaptionService()
    {
        const QString key = QStringLiteral("sk-own-e2e-4471");
        QQuickItem *stack = item(QStringLiteral("navigationHost"));
        // The preceding generation leaves its results open over the home screen. The condition
        // lets this test also start from a home screen without them.
        if (home()->resultsVisible()) {
            tap(QStringLiteral("closeButton"));
            QTRY_VERIFY(!home()->resultsVisible());
        }
        openSettingsFromHome();
        QTest::qWait(350);
        tap(QStringLiteral("settingRow_3_0"));
        CaptionServiceViewController *screen = nullptr;
        QTRY_VERIFY((screen = qobject_cast<CaptionServiceViewController *>(navigation()->topViewController())) != nullptr);
        QTRY_VERIFY(!stack->property("busy").toBool());
        shoot(QStringLiteral("caption-service-empty"));

        tap(QStringLiteral("endpointFieldInput"));
        type(m_own.url().toString());
        QCOMPARE(item(QStringLiteral("endpointFieldInput"))->property("text").toString(), m_own.url().toString());
        // No key of the user's yet: the test goes out with no key at all, not
        // with the key of the app's own service.
        m_own.enqueue(ChatReply::raw(200, "{\"model\":\"own-vision\",\"choices\":[{\"message\":{\"content\":\"OK\"}}]}",
                                     "application/json"));
        // Later counts are relative to this one: the first connection test must bring one more
        // request and the second two.
        const int ownBefore = m_own.requestCount();
        tap(QStringLiteral("testConnectionButton"));
        QTRY_COMPARE_WITH_TIMEOUT(m_own.requestCount(), ownBefore + 1, 10000);
        // Only the beginning of the message is compared, since what follows "in " is not fixed
        // here.
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("testResult"))->property("text").toString().startsWith(
                                     QStringLiteral("Connected: own-vision answered a request with a photo in ")), 10000);
        // Counting the headers tells an absent one from one sent with an empty value.
        QCOMPARE(m_own.requests().constLast().headerCount("Authorization"), 0);
        tap(QStringLiteral("keyFieldInput"));
        type(key);
        // Masked until asked.
        QQuickItem *keyInput = item(QStringLiteral("keyFieldInput"));
        // The display text is what the field draws. While masked it must differ from the key, and
        // after the button is tapped it must equal it.
        QVERIFY(keyInput->property("displayText").toString() != key);
        tap(QStringLiteral("showKeyButton"));
        QTRY_COMPARE(keyInput->property("displayText").toString(), key);

        m_own.enqueue(ChatReply::raw(200, "{\"model\":\"own-vision\",\"choices\":[{\"message\":{\"content\":\"OK\"}}]}",
                                     "application/json"));
        tap(QStringLiteral("testConnectionButton"));
        QTRY_COMPARE_WITH_TIMEOUT(m_own.requestCount(), ownBefore + 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(item(QStringLiteral("testResult"))->property("text").toString().startsWith(
                                     QStringLiteral("Connected: own-vision answered a request with a photo in ")), 10000);
        QCOMPARE(m_own.requests().constLast().header("Authorization"), "Bearer " + key.toUtf8());
        shoot(QStringLiteral("caption-service-connected"));

        tap(QStringLiteral("backButton"));
        QTRY_VERIFY(qobject_cast<SettingViewController *>(navigation()->topViewController()));
        QTRY_VERIFY(!stack->property("busy").toBool());
        QTest::qWait(350);
        tap(QStringLiteral("backButton"));
        QTRY_VERIFY(home() != nullptr);
        QTRY_VERIFY(!stack->property("busy").toBool());

        // The photo from the previous generation may still be there. One is added only if there is
        // none, because the request is checked for an embedded JPEG.
        if (home()->addPhotoView().photoCount() == 0) {
            const QString photo = m_dir.filePath(QStringLiteral("own.jpg"));
            QFile file(photo);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ImageFixtures::encoded(ImageFixtures::patterned(QSize(320, 240), QImage::Format_RGB32), "jpeg", 90));
            file.close();
            home()->photosDropped({QUrl::fromLocalFile(photo)});
            QTRY_COMPARE(home()->addPhotoView().photoCount(), 1);
        }
        // Taken just before generating, so the comparison below shows that this generation sent
        // nothing to the app's own service.
        const int remoteBefore = m_chat.requestCount();
        m_own.enqueue(ChatReply::captions({QStringLiteral("From my own service")}));
        QTest::qWait(350);
        tap(QStringLiteral("generateButton"));
        QTRY_VERIFY_WITH_TIMEOUT(home()->resultsVisible(), 10000);
        // The page shows how the caption fits each network.
        QQuickItem *badge = nullptr;
        QTRY_VERIFY((badge = item(QStringLiteral("lengthBadge_x"))) != nullptr);
        QCOMPARE(badge->property("accessibleName").toString(), QStringLiteral("X: fits"));
        shoot(QStringLiteral("own-service-results"));
        const RecordedChatRequest sent = m_own.requests().constLast();
        QCOMPARE(sent.header("Authorization"), "Bearer " + key.toUtf8());
        QVERIFY(sent.body.contains("data:image/jpeg;base64,"));
        QCOMPARE(m_chat.requestCount(), remoteBefore);
        // The preferences file is read as raw bytes: the endpoint must be in it, and the key as
        // typed must not.
        QFile prefs(m_dir.filePath(QStringLiteral("preferences.conf")));
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        const QByteArray stored = prefs.readAll();
        QVERIFY(stored.contains(m_own.url().toString().toUtf8()));
        QVERIFY(!stored.contains(key.toUtf8()));
    }

    // The endpoint moved to another server: the screen asks whether the key
    // goes along; leaving without an answer clears it, and the first server
    // never gets it again.
    void movingTheEndpointAsksAboutTheKey()
    {
        QQuickItem *stack = item(QStringLiteral("navigationHost"));
        if (home()->resultsVisible()) {
            tap(QStringLiteral("closeButton"));
            QTRY_VERIFY(!home()->resultsVisible());
        }
        openSettingsFromHome();
        QTest::qWait(350);
        tap(QStringLiteral("settingRow_3_0"));
        CaptionServiceViewController *screen = nullptr;
        QTRY_VERIFY((screen = qobject_cast<CaptionServiceViewController *>(navigation()->topViewController())) != nullptr);
        QTRY_VERIFY(!stack->property("busy").toBool());
        QVERIFY(!item(QStringLiteral("keyQuestion"))); // only visible items are found

        // The same server and port under another host name. The app must treat it as a different
        // destination for the key, while the requests still arrive at the server that records
        // them.
        const QString elsewhere = QStringLiteral("http://localhost:%1/v1/chat/completions").arg(m_own.port());
        tap(QStringLiteral("endpointFieldInput"));
        // Selects the whole old endpoint so that the typed text replaces it instead of being added
        // to it.
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        type(elsewhere);
        tap(QStringLiteral("modelFieldInput")); // editing finished: the endpoint is stored
        QTRY_VERIFY(item(QStringLiteral("keyQuestion")));
        QCOMPARE(item(QStringLiteral("keyQuestionText"))->property("text").toString(),
                 QStringLiteral("The key was entered for http://127.0.0.1:%1. Keep it for http://localhost:%1?")
                     .arg(m_own.port()));
        QVERIFY(item(QStringLiteral("keepKeyButton")));
        shoot(QStringLiteral("caption-service-key-question"));

        tap(QStringLiteral("backButton"));
        QTRY_VERIFY(qobject_cast<SettingViewController *>(navigation()->topViewController()));
        QTRY_VERIFY(!stack->property("busy").toBool());
        // Leaving without an answer keeps the new endpoint but drops the key; both are read from
        // the service's settings after the screen has closed.
        QCOMPARE(m_services->captionService().key(), QString());
        QCOMPARE(m_services->captionService().endpoint(), elsewhere);
        QTest::qWait(350);
        tap(QStringLiteral("backButton"));
        QTRY_VERIFY(home() != nullptr);
        QTRY_VERIFY(!stack->property("busy").toBool());

        const int before = m_own.requestCount();
        m_own.enqueue(ChatReply::captions({QStringLiteral("Without a key")}));
        QTest::qWait(350);
        tap(QStringLiteral("generateButton"));
        QTRY_VERIFY_WITH_TIMEOUT(home()->resultsVisible(), 10000);
        // Exactly one request must have arrived, so the last one recorded is this generation's and
        // the header check below looks at the right request.
        QCOMPARE(m_own.requestCount(), before + 1);
        QCOMPARE(m_own.requests().constLast().headerCount("Authorization"), 0);
    }
};

// Creates the application object and runs the private slots in the order they are declared, which
// the tests above rely on.
QTEST_MAIN(TestPickersScreen)
#include "tst_pickersscreen.moc"
