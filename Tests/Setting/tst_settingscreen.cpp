/*
 * Drives the settings screen and the screens reached from it without a display. Each test starts
 * with a new app and navigation stack, acts through rowTapped() or a method of the screen, and
 * reads the outcome from the test platform's records, the store, the console or the top of the
 * stack. The environment variables that name the lists, the mail address and the public page are
 * set before the app is built, and the stack is taken down before the app. Row corners, list
 * decoding and icon sizes are plain functions checked from tables, and the last test writes a real
 * desktop entry into a temporary directory.
 */
#include "Bases/NavigationController.h"
#include "Platform/DesktopIntegration.h"
#include "Services/App/AppRouter.h"
#include "Services/Setting/SettingData.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/TestApp.h"
#include "Views/Logo/LogoViewController.h"
#include "Views/Networks/NetworksViewController.h"
#include "Views/Setting/SettingViewController.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using Decoration = SettingViewController::RowDecoration;
using Decorations = QList<Decoration>;

// The settings screen and the icon picker: their lists, row actions and the
// icon choice, against the test platform.
class TestSettingScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Declared after m_app so that it is also destroyed first; the screens on it are built from
    // m_app's services.
    std::unique_ptr<NavigationController> m_nav;

    // QUILLORA_TEST_DATA has to name the test data directory; the name is taken relative to its
    // "settings" folder, so "../config/complete.json" reaches a neighbouring one.
    static QString fixture(const char *name)
    {
        return QDir(qEnvironmentVariable("QUILLORA_TEST_DATA")).filePath(QStringLiteral("settings/") + QLatin1String(name));
    }

    // Puts the screen on top of the stack and hands back a plain pointer, which the tests use but
    // never delete.
    SettingViewController *openSettings()
    {
        auto *settings = new SettingViewController(*m_app->services);
        m_nav->push(settings, false);
        return settings;
    }

private Q_SLOTS:
    void init()
    {
        // Set again for every test, because the test of faulty lists points both variables
        // elsewhere and leaves them so.
        qputenv("QUILLORA_DATA_APP", QUrl::fromLocalFile(fixture("data_app.json")).toString().toUtf8());
        qputenv("QUILLORA_DATA_ABOUT", QUrl::fromLocalFile(fixture("data_about.json")).toString().toUtf8());
        // These two values come back in the row actions: the feedback row opens a mail to this
        // address, and the share row passes on this page.
        qputenv("QUILLORA_SUPPORT_EMAIL", "help@example.org");
        qputenv("QUILLORA_PUBLIC_PAGE_URL", "https://example.org/quillora");
        m_app = std::make_unique<TestApp>();
        m_nav = std::make_unique<NavigationController>();
        // A root screen, so the screen under test is pushed on top of another one.
        m_nav->push(new BaseViewController(*m_app->services), false);
    }
    void cleanup()
    {
        // The stack goes before the app whose services its screens were given.
        m_nav.reset();
        m_app.reset();
    }

    // In these rows the first flag is set on each row but the first and the second on the first
    // row. The third is set on the last of several rows, but on a single row only in section 0:
    // there one row gives {false, true, true}, in section 1 {false, true, false}.
    void rowDecoration_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("count");
        QTest::addColumn<Decorations>("rows");
        QTest::newRow("no rows") << 2 << 0 << QList<Decoration>{};
        QTest::newRow("APP: one row, all corners") << 0 << 1 << QList<Decoration>{{false, true, true}};
        QTest::newRow("CAPTIONS: alt text and networks")
            << 4 << 2 << QList<Decoration>{{false, true, false}, {true, false, true}};
        QTest::newRow("one row elsewhere: top only") << 1 << 1 << QList<Decoration>{{false, true, false}};
        QTest::newRow("two rows") << 2 << 2 << QList<Decoration>{{false, true, false}, {true, false, true}};
        // Rows 1 to 3 are neither first nor last, so they have the first flag alone.
        QTest::newRow("five rows") << 2 << 5
                                   << QList<Decoration>{{false, true, false}, {true, false, false}, {true, false, false},
                                                        {true, false, false}, {true, false, true}};
    }

    void rowDecoration()
    {
        QFETCH(int, section);
        QFETCH(int, count);
        QFETCH(Decorations, rows);
        // Collects the decoration of every row of the section, so one comparison covers the whole
        // list; with a count of 0 the function is not called and both lists are empty.
        QList<Decoration> actual;
        for (int row = 0; row < count; ++row)
            actual << SettingViewController::decoration(section, row, count);
        QCOMPARE(actual, rows);
    }

    void listDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        // An empty array is a valid list of 0 entries, so a refusal needs a value of its own.
        QTest::addColumn<int>("count"); // -1: refused
        QTest::newRow("empty array") << QByteArray("[]") << 0;
        // A key too many does no harm and an empty link is accepted, whereas the row without a
        // "link" key is refused.
        QTest::newRow("two, extra key ignored")
            << QByteArray("[{\"id\":\"a\",\"name\":\"A\",\"icon\":\"i\",\"link\":\"\",\"more\":1},{\"id\":\"b\",\"name\":\"B\",\"icon\":\"j\",\"link\":\"https://x\"}]") << 2;
        QTest::newRow("not JSON") << QByteArray("[{") << -1;
        QTest::newRow("not an array") << QByteArray("{\"id\":\"a\"}") << -1;
        QTest::newRow("missing key") << QByteArray("[{\"id\":\"a\",\"name\":\"A\",\"icon\":\"i\"}]") << -1;
        // A number is not turned into a string: one wrong type refuses the whole list, as does a
        // null.
        QTest::newRow("number for a string") << QByteArray("[{\"id\":1,\"name\":\"A\",\"icon\":\"i\",\"link\":\"\"}]") << -1;
        QTest::newRow("null for a string") << QByteArray("[{\"id\":\"a\",\"name\":null,\"icon\":\"i\",\"link\":\"\"}]") << -1;
        QTest::newRow("an element not an object") << QByteArray("[\"a\"]") << -1;
    }

    void listDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        const auto abouts = SettingData::decodeAbouts(json);
        // A count of 0 or more expects a list, -1 expects none; the size is compared only if there
        // is one.
        QCOMPARE(abouts.has_value(), count >= 0);
        if (abouts)
            QCOMPARE(abouts->size(), count);
    }

    void listsKeepTheirOrderAndAFaultyFileLeavesTheHeaderOnly()
    {
        auto *settings = openSettings();
        QCOMPARE(settings->ourApps().size(), 2);
        QCOMPARE(settings->ourApps()[1], (AppModel{"org.example.SecondApp", "Second App", "app_icon_2"}));
        QCOMPARE(settings->abouts().size(), 9);
        QCOMPARE(settings->abouts()[2].link, QStringLiteral("https://example.org/quillora"));

        // Two ways to fail: the first file does not exist, the second exists but holds a
        // configuration and not a list of entries.
        qputenv("QUILLORA_DATA_APP", "file:///nonexistent/data_app.json");
        qputenv("QUILLORA_DATA_ABOUT", QUrl::fromLocalFile(fixture("../config/complete.json")).toString().toUtf8());
        // The app is launched again so that the changed variables take effect, and the stack is
        // replaced because its screen belongs to the earlier launch.
        m_app->relaunch();
        m_nav = std::make_unique<NavigationController>();
        auto *bare = openSettings();
        QVERIFY(bare->ourApps().isEmpty());
        QVERIFY(bare->abouts().isEmpty());
        QStringList drawn;
        // Some items carry a "title" and others a "text"; value() falls back to the second when
        // the first is absent, which gives one list of everything drawn.
        for (const QVariant &item : bare->items())
            drawn << item.toMap().value("title", item.toMap().value("text")).toString();
        // "OUR APPS" and "ABOUT" stay with no rows under them, while the rows that do not come
        // from the two files are all there.
        QCOMPARE(drawn, (QStringList{"APP", "Change app icon", "CAPTIONS", "Alt text", "Networks", "OUR APPS", "ABOUT",
                                     "SERVICE", "Caption service"}));
    }

    // The last four columns are the places a tap can lead to; an empty string means that nothing
    // must arrive there.
    void rowActions_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shared");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("browsed");
        QTest::addColumn<QString>("product");
        // The position decides what an empty link does: row 0 shares the public page, row 8 opens
        // a feedback mail.
        QTest::newRow("share: row 0, empty link") << 2 << 0 << "https://example.org/quillora" << "" << "" << "";
        QTest::newRow("feedback mail") << 2 << 1 << "" << "mailto:help@example.org?subject=Feedback%20Quillora" << "" << "";
        QTest::newRow("a later empty link: mail too") << 2 << 8 << "" << "mailto:help@example.org?subject=Feedback%20Quillora" << "" << "";
        // Web links and qrc pages go to the in-app browser, which is recorded apart from the URLs
        // handed to the system.
        QTest::newRow("web link") << 2 << 2 << "" << "" << "https://example.org/quillora" << "";
        QTest::newRow("page in the app") << 2 << 3 << "" << "" << "qrc:/pages/privacy.md" << "";
        QTest::newRow("file: does nothing") << 2 << 4 << "" << "" << "" << "";
        QTest::newRow("javascript: does nothing") << 2 << 5 << "" << "" << "" << "";
        QTest::newRow("custom scheme does nothing") << 2 << 6 << "" << "" << "" << "";
        QTest::newRow("not a URL does nothing") << 2 << 7 << "" << "" << "" << "";
        QTest::newRow("another app") << 1 << 1 << "" << "" << "" << "org.example.SecondApp";
        // The fixture has nine entries, rows 0 to 8, so 9 is the first row outside; the tap must
        // be ignored.
        QTest::newRow("past the end") << 2 << 9 << "" << "" << "" << "";
    }

    void rowActions()
    {
        QFETCH(int, section);
        QFETCH(int, row);
        QFETCH(QString, shared);
        QFETCH(QString, opened);
        QFETCH(QString, browsed);
        QFETCH(QString, product);
        auto *settings = openSettings();
        settings->rowTapped(section, row);
        TestPlatform &platform = m_app->platform;
        // value(0) gives an empty default when nothing was recorded, so the unused places compare
        // equal to the empty strings of the table.
        QCOMPARE(platform.sharedTexts.value(0), shared);
        // Encoded in full, since the default form of toString() would show the "%20" of the
        // subject as a space.
        QCOMPARE(platform.openedUrls.value(0).toString(QUrl::FullyEncoded), opened);
        QCOMPARE(platform.browsedUrls.value(0).toString(), browsed);
        QCOMPARE(platform.storeProducts.value(0), product);
        // The comparisons above look at the first record of each kind; the sum also rules out a
        // second action. It may be 0 for the rows that do nothing.
        QVERIFY(platform.sharedTexts.size() + platform.openedUrls.size() + platform.browsedUrls.size()
                    + platform.storeProducts.size() <= 1);
    }

    void withoutAMailProgramTheBareMailtoOpens()
    {
        // Without a mail program the same row opens "mailto:" with neither address nor subject,
        // and comparing the whole list shows that it opens once.
        m_app->platform.mailAvailable = false;
        openSettings()->rowTapped(2, 1);
        QCOMPARE(m_app->platform.openedUrls, QList<QUrl>{QUrl(QStringLiteral("mailto:"))});
    }

    void aProductThatCannotLoadSaysSo()
    {
        m_app->platform.storeProductError = QStringLiteral("No software centre can open appstream://org.example.FirstApp");
        ConsoleSpy console;
        openSettings()->rowTapped(1, 0);
        QTRY_COMPARE(console.linesStartingWith(QStringLiteral("Error loading product: ")),
                     QStringList{"Error loading product: No software centre can open appstream://org.example.FirstApp"});
        // An error without text is still a failure, and the console line then ends in "Unknown
        // error".
        m_app->platform.storeProductError = QString();
        // Dropped so that the next comparison sees the second tap's line alone.
        console.clear();
        openSettings()->rowTapped(1, 0);
        QTRY_COMPARE(console.linesStartingWith(QStringLiteral("Error loading product: ")),
                     QStringList{"Error loading product: Unknown error"});
    }

    void appRowOpensTheIconPicker()
    {
        openSettings()->rowTapped(0, 0);
        // The cast gives null for a screen of another class, so this checks which screen was
        // opened.
        QVERIFY(qobject_cast<LogoViewController *>(m_nav->topViewController()));
    }

    void networksRowOpensTheChecklist()
    {
        openSettings()->rowTapped(SettingViewController::CaptionsSection, 1);
        auto *networks = qobject_cast<NetworksViewController *>(m_nav->topViewController());
        QVERIFY(networks);
        // The names cover every network in display order, the ids only those ticked by default,
        // which are the first six of ten.
        QStringList names;
        QStringList checked;
        for (const QVariant &row : networks->rows()) {
            names << row.toMap().value("name").toString();
            if (row.toMap().value("shown").toBool())
                checked << row.toMap().value("id").toString();
        }
        QCOMPARE(names, (QStringList{"X", "Instagram", "Threads", "Bluesky", "TikTok", "LinkedIn", "Mastodon", "Facebook",
                                     "Pinterest", "YouTube Shorts"}));
        QCOMPARE(checked, (QStringList{"x", "instagram", "threads", "bluesky", "tiktok", "linkedin"}));
        QSignalSpy rowsChanged(networks, &NetworksViewController::rowsChanged);
        networks->setShown(QStringLiteral("linkedin"), false);
        QCOMPARE(rowsChanged.size(), 1);
        // Index 5 is LinkedIn's place in the list above; a network that is switched off keeps its
        // row and only loses its tick.
        QVERIFY(!networks->rows().at(5).toMap().value("shown").toBool());
    }

    void theAltTextSwitchIsStoredWithTheWritingOptions()
    {
        auto *settings = openSettings();
        QVERIFY(settings->altText()); // on by default
        // The items count the headers too: "APP" is 0, "Change app icon" 1, "CAPTIONS" 2 and "Alt
        // text" 3.
        const QVariantMap row = settings->items().at(3).toMap();
        QCOMPARE(row.value("kind").toString(), QStringLiteral("switch"));
        QCOMPARE(row.value("text").toString(), QStringLiteral("Alt text"));
        QSignalSpy changed(settings, &SettingViewController::altTextChanged);
        settings->rowTapped(SettingViewController::CaptionsSection, 0); // the row toggles it
        QVERIFY(!settings->altText());
        // Read from the store as well, because the screen could show the new state without having
        // saved it.
        QVERIFY(!m_app->store().captionOption.get().isAltText);
        settings->setAltText(false); // no change, no signal
        settings->setAltText(true);
        // Three calls and two signals: the tap switches it off, setAltText(false) finds it off
        // already, and setAltText(true) switches it on.
        QCOMPARE(changed.size(), 2);
        QVERIFY(m_app->store().captionOption.get().isAltText);
        QCOMPARE(m_nav->topViewController(), settings); // the switch opens nothing
    }

    // The row numbers are positions in the networks list, so a network added or moved there shifts
    // the expected texts.
    void networkRowsSayHowTheyCount_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("detail");
        QTest::newRow("X") << 0 << "280 characters, most scripts and emoji count 2 \u00B7 links count 23 \u00B7 alt text 1,000";
        QTest::newRow("Instagram") << 1 << "2,200 characters \u00B7 at most 5 hashtags \u00B7 alt text 1,000";
        QTest::newRow("Threads") << 2 << "500 characters \u00B7 emoji count their bytes \u00B7 at most 5 links";
        QTest::newRow("Bluesky") << 3 << "300 characters \u00B7 3,000 bytes \u00B7 alt text 2,000";
        QTest::newRow("Pinterest") << 8 << "800 characters \u00B7 title 100 \u00B7 alt text 500";
        QTest::newRow("YouTube Shorts") << 9 << "5,000 bytes \u00B7 no < or >";
    }

    void networkRowsSayHowTheyCount()
    {
        QFETCH(int, row);
        QFETCH(QString, detail);
        // The expected texts group their digits, as in "2,200"; the C locale would write "2200".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        NetworksViewController networks(*m_app->services);
        QCOMPARE(networks.rows().at(row).toMap().value("detail").toString(), detail);
        // The default locale belongs to the whole process, so the grouping must not carry over to
        // later tests.
        QLocale::setDefault(QLocale::c());
    }

    // Input that is refused returns false and leaves the earlier limit of 700; empty input is
    // accepted and goes back to the default of 500.
    void theServerLimitField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("limit"); // Mastodon's limit afterwards
        QTest::newRow("a number") << "1000" << true << 1000;
        QTest::newRow("with spaces") << " 1200 " << true << 1200;
        QTest::newRow("empty: the default") << "" << true << 500;
        QTest::newRow("zero") << "0" << false << 700;
        QTest::newRow("not a number") << "lots" << false << 700;
        QTest::newRow("too large") << "1000001" << false << 700;
    }

    void theServerLimitField()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(int, limit);
        NetworksViewController networks(*m_app->services);
        // A starting value that differs from the default tells "refused, still 700" from "reset to
        // 500".
        QVERIFY(networks.setServerLimit(QStringLiteral("mastodon"), QStringLiteral("700")));
        QCOMPARE(networks.setServerLimit(QStringLiteral("mastodon"), typed), taken);
        const QVariantMap mastodon = networks.rows().at(6).toMap();
        // Guards the index 6 above: if the order of the networks changes, this fails before the
        // limits are compared.
        QCOMPARE(mastodon.value("id").toString(), QStringLiteral("mastodon"));
        QVERIFY(mastodon.value("userLimit").toBool());
        QCOMPARE(mastodon.value("limit").toInt(), limit);
        QCOMPARE(mastodon.value("defaultLimit").toInt(), 500);
        // The user's own limit is empty while the default applies: after "" the limit is 500 and
        // ownLimit "", after "1000" it is "1000".
        QCOMPARE(mastodon.value("ownLimit").toString(), limit == 500 ? QString() : QString::number(limit));
    }

    // The index is a position in appIconUseList(); a name that is not found there exactly, letter
    // case included, falls back to 0.
    void iconPreselection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("nothing stored") << "" << 0;
        QTest::newRow("AppIcon_2") << "AppIcon_2" << 1;
        QTest::newRow("AppIcon_3") << "AppIcon_3" << 2;
        QTest::newRow("unknown") << "AppIcon_9" << 0;
        QTest::newRow("case differs") << "appicon_2" << 0;
    }

    void iconPreselection()
    {
        QFETCH(QString, stored);
        QFETCH(int, index);
        // Stored before the picker is built, so that it can find the choice when it opens.
        m_app->store().idLogo.set(stored);
        auto *logo = new LogoViewController(*m_app->services);
        m_nav->push(logo, false);
        QCOMPARE(logo->selectedIndex(), index);
        QCOMPARE(logo->iconPicked(), LogoViewController::appIconUseList()[index]);
    }

    // A third of the width is left for each item after the margins: 80 in total on a tall screen,
    // otherwise 78 scaled by width / 393. A width of 393 on a tall screen gives (393 - 80) / 3,
    // about 104.3; 375 on one that is not gives (375 - 74.4) / 3, about 100.2.
    void tallScreensUseEightyPoints_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<qreal>("side");
        QTest::newRow("exactly 375 : 667") << QSizeF(375, 667) << false << (375 - 375.0 / 393 * 78) / 3;
        // 750 : 1334 is 375 : 667 doubled, and the limit itself does not count as tall; only a
        // narrower ratio does.
        QTest::newRow("750 : 1334, the same ratio") << QSizeF(750, 1334) << false << (750 - 750.0 / 393 * 78) / 3;
        QTest::newRow("393 : 852, taller") << QSizeF(393, 852) << true << (393 - 80.0) / 3;
        QTest::newRow("wider than 375 : 667") << QSizeF(400, 667) << false << (400 - 400.0 / 393 * 78) / 3;
    }

    void tallScreensUseEightyPoints()
    {
        QFETCH(QSizeF, screen);
        QFETCH(bool, tall);
        QFETCH(qreal, side);
        QCOMPARE(AppRouter::isTallScreen(screen), tall);
        QCOMPARE(LogoViewController::itemSide(screen.width(), screen.width() / 393, tall), side);
    }

    void selectStoresOnlyWhatWasApplied()
    {
        auto *logo = new LogoViewController(*m_app->services);
        m_nav->push(logo, false);
        logo->itemTapped(1);
        QCOMPARE(m_app->store().idLogo.get(), QString()); // a tap stores nothing

        // A failure: a console line, nothing stored.
        m_app->platform.alternateIconError = QStringLiteral("Could not write the desktop entry");
        ConsoleSpy console;
        logo->selectTapped();
        // The line is waited for because the platform's answer may arrive after selectTapped() has
        // returned.
        QTRY_COMPARE(console.linesStartingWith(QStringLiteral("===> ")), QStringList{"===> Could not write the desktop entry"});
        QCOMPARE(m_app->store().idLogo.get(), QString());

        // Success: stored.
        m_app->platform.alternateIconError.reset();
        m_app->scheduler.advance(300);
        logo->selectTapped();
        QTRY_COMPARE(m_app->store().idLogo.get(), QStringLiteral("AppIcon_2"));
        // Both attempts asked the platform for the same icon, so the failed one kept the
        // selection; only the second was stored.
        QCOMPARE(m_app->platform.alternateIconRequests, (QStringList{"AppIcon_2", "AppIcon_2"}));

        // Without alternate icons: no request, no line.
        m_app->platform.alternateIconsSupported = false;
        console.clear();
        m_app->scheduler.advance(300);
        logo->itemTapped(2);
        logo->selectTapped();
        // An absent line cannot be waited for, so the event loop gets a moment in which a late one
        // would show up.
        QTest::qWait(10);
        QCOMPARE(m_app->platform.alternateIconRequests.size(), 2);
        QVERIFY(console.linesStartingWith(QStringLiteral("===> ")).isEmpty());
        // Item 2 was picked but never applied, so the store keeps the icon that was last applied.
        QCOMPARE(m_app->store().idLogo.get(), QStringLiteral("AppIcon_2"));
    }

    void desktopAlternateIconRewritesTheEntry()
    {
        QTemporaryDir home;
        // Sends the entry and the icons to the temporary directory, so the test does not touch the
        // desktop files of the account it runs under.
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        QVERIFY(DesktopIntegration::canWriteEntry());
        // No value means success; a failure returns one, as for the unknown "AppIcon_7" below.
        QCOMPARE(DesktopIntegration::applyAlternateIcon(QStringLiteral("/opt/q/quillora"), QStringLiteral("AppIcon_3")), std::nullopt);
        QFile entry(home.filePath(QStringLiteral("applications/app.quillora.Quillora.desktop")));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        // The line breaks on both sides make this match the complete line and not a longer icon
        // name.
        QVERIFY(text.contains("\nIcon=app.quillora.Quillora.AppIcon_3\n"));
        QVERIFY(text.contains("\nExec=/opt/q/quillora %u\n"));
        // The entry names its icon without a path, so the desktop looks it up in the icon theme;
        // the file has to be there under that same name.
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("icons/hicolor/scalable/apps/app.quillora.Quillora.AppIcon_3.svg"))));
        QVERIFY(DesktopIntegration::applyAlternateIcon(QStringLiteral("/opt/q/quillora"), QStringLiteral("AppIcon_7")).has_value());
        // A start keeps the chosen icon in the entry it writes.
        QVERIFY(DesktopIntegration::install(QStringLiteral("/opt/q/quillora"), QStringLiteral("AppIcon_3")));
        // Closed and opened again so that the read starts at the beginning of what install() has
        // written; the first read left the position at the end.
        entry.close();
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QVERIFY(entry.readAll().contains("\nIcon=app.quillora.Quillora.AppIcon_3\n"));
        qunsetenv("XDG_DATA_HOME");
    }
};

// A core application is enough here: the screens are driven through their methods, so the test
// runs without a display.
QTEST_GUILESS_MAIN(TestSettingScreen)
#include "tst_settingscreen.moc"
