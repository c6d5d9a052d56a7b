/*
 * Checks how the app chooses its window's size, place and maximised state, and how it remembers
 * them per screen. The first tests run tables against plain functions: the fitted size, the choice
 * among screens and stored entries, the bounded list and its JSON. The last two start an
 * AppDelegate on real X screens and read back both the window and the stored memory. There the
 * TestApp holds the preferences and a clock moved by hand, so a save shows up once the test
 * advances that clock or destroys the delegate. A delegate is destroyed before relaunch(), and the
 * next one must find what was stored.
 */
#include "App/AppDelegate.h"
#include "App/WindowKeeper.h"
#include "Platform/WindowPlacement.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/TestApp.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be named in the executable, or the linker may drop it and
// the engine would not find its module.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

using namespace WindowPlacement;

namespace {
// Fills the list directly instead of through remember(), so the order written in a test is the
// order kept: the first entry stands for the screen used last.
Memory memoryOf(std::initializer_list<Memory::Entry> entries)
{
    Memory memory;
    memory.entries = entries;
    return memory;
}
} // namespace

// The test tables store their cells by metatype, so these column types are declared to Qt, and at
// global scope as the macro requires.
Q_DECLARE_METATYPE(WindowPlacement::Memory)
Q_DECLARE_METATYPE(QList<WindowPlacement::Screen>)
Q_DECLARE_METATYPE(std::optional<QPoint>)

// Where the window opens: the phone's size fitted to the screen the first
// time, then as the user left it on that screen, never off the screen's free
// area nor below the minimum, and only its size where the system places
// windows (Wayland). The last part runs the real window on an X server with a
// 1366 x 768 screen, a common laptop's, and opens the app twice.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fittedToTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("minimum");
        QTest::newRow("1080p: the phone's own") << QRect(0, 0, 1920, 1040) << QSize(393, 852) << QSize(360, 560);
        // 741 points of free height less a margin of 72 leave 669, which is under the phone's 852,
        // so only the height shrinks.
        QTest::newRow("1366x768 less a panel") << QRect(0, 27, 1366, 741) << QSize(393, 669) << QSize(360, 560);
        // 600 - 72 = 528 would fall below the minimum of 560, so the minimum wins over the margin.
        QTest::newRow("shorter than the minimum's room") << QRect(0, 0, 1280, 600) << QSize(393, 560) << QSize(360, 560);
        // The minimum is itself capped by the free area: 560 does not fit in 360, so both the
        // minimum and the opening height become 360.
        QTest::newRow("720p at scale 2 (640x360 points)") << QRect(0, 0, 640, 360) << QSize(393, 360) << QSize(360, 360);
        // Both sides are capped here: the minimum drops from 360 x 560 to 340 x 500 and the window
        // fills the screen.
        QTest::newRow("a screen narrower than a phone") << QRect(0, 0, 340, 500) << QSize(340, 500) << QSize(340, 500);
    }
    void fittedToTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        QFETCH(QSize, minimum);
        QCOMPARE(fittedSize(available), size);
        QCOMPARE(minimumSize(available), minimum);
        // Positioning is allowed in this call, so the missing position checked below comes from
        // the empty memory and not from the platform.
        const Placement first = choose({{QStringLiteral("DP-1 1920x1080"), available}}, {}, true);
        QCOMPARE(first.size, size);
        QCOMPARE(first.minimum, minimum);
        QVERIFY(!first.position); // the window manager places a new window
        QCOMPARE(first.screenKey, QStringLiteral("DP-1 1920x1080"));
    }

    void asLeftOnThatScreen_data()
    {
        QTest::addColumn<QList<Screen>>("screens");
        QTest::addColumn<Memory>("memory");
        QTest::addColumn<bool>("canPosition");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("size");
        // An empty optional means that no position is asked for, which is different from asking
        // for (0, 0).
        QTest::addColumn<std::optional<QPoint>>("position");
        QTest::addColumn<bool>("maximized");

        const Screen laptop{QStringLiteral("eDP-1 1366x768"), QRect(0, 27, 1366, 741)};
        // The monitor lies to the right of the laptop, so its free area starts at x = 1366. Saved
        // geometries use the same desktop coordinates, as the x of 2000 in the rows below shows.
        const Screen monitor{QStringLiteral("DP-1 1920x1080"), QRect(1366, 0, 1920, 1080)};
        const Memory onLaptop = memoryOf({{laptop.key, {QRect(100, 60, 420, 700), false}}});
        QTest::newRow("as left") << QList<Screen>{laptop} << onLaptop << true << laptop.key << QSize(420, 700)
                                 << std::optional<QPoint>(QPoint(100, 60)) << false;
        QTest::newRow("Wayland: the size only") << QList<Screen>{laptop} << onLaptop << false << laptop.key << QSize(420, 700)
                                                << std::optional<QPoint>() << false;
        // The size is kept and only the corner moves: the largest x is 1366 - 420 = 946 and the
        // largest y is 27 + 741 - 700 = 68.
        QTest::newRow("past the free area: moved in")
            << QList<Screen>{laptop} << memoryOf({{laptop.key, {QRect(1200, 500, 420, 700), false}}}) << true << laptop.key
            << QSize(420, 700) << std::optional<QPoint>(QPoint(1366 - 420, 27 + 741 - 700)) << false;
        // The size is cut before the position is settled. A window as large as the free area has
        // one possible corner, (0, 27). The full 741 is used: the margin of a first opening does
        // not apply to a remembered size.
        QTest::newRow("larger than the screen now: shrunk")
            << QList<Screen>{laptop} << memoryOf({{laptop.key, {QRect(-50, -20, 1500, 900), false}}}) << true << laptop.key
            << QSize(1366, 741) << std::optional<QPoint>(QPoint(0, 27)) << false;
        // Growing to 360 x 560 leaves the corner alone, since 10 + 360 and 40 + 560 still end
        // inside the free area.
        QTest::newRow("below the minimum: the minimum")
            << QList<Screen>{laptop} << memoryOf({{laptop.key, {QRect(10, 40, 200, 300), false}}}) << true << laptop.key
            << QSize(360, 560) << std::optional<QPoint>(QPoint(10, 40)) << false;
        // The order of the memory decides, not the order of the screens: the monitor is second in
        // the list of screens but first in memory. The maximised flag comes with the normal
        // geometry, so the window has a size to return to.
        QTest::newRow("on the second screen last")
            << QList<Screen>{laptop, monitor}
            << memoryOf({{monitor.key, {QRect(2000, 100, 430, 932), true}}, {laptop.key, {QRect(100, 60, 420, 700), false}}})
            << true << monitor.key << QSize(430, 932) << std::optional<QPoint>(QPoint(2000, 100)) << true;
        // The entry of the absent monitor is passed over as a whole: neither its size nor its
        // maximised flag reaches the laptop.
        QTest::newRow("that screen unplugged: the primary as left there")
            << QList<Screen>{laptop}
            << memoryOf({{monitor.key, {QRect(2000, 100, 430, 932), true}}, {laptop.key, {QRect(100, 60, 420, 700), false}}})
            << true << laptop.key << QSize(420, 700) << std::optional<QPoint>(QPoint(100, 60)) << false;
        // A size remembered for another screen is not borrowed. Without an entry of its own the
        // laptop gets the first-time result, 393 x 669 and no position.
        QTest::newRow("the primary never used: fitted")
            << QList<Screen>{laptop} << memoryOf({{monitor.key, {QRect(2000, 100, 430, 932), false}}}) << true << laptop.key
            << QSize(393, 669) << std::optional<QPoint>() << false;
    }
    void asLeftOnThatScreen()
    {
        QFETCH(QList<Screen>, screens);
        QFETCH(Memory, memory);
        QFETCH(bool, canPosition);
        const Placement placement = choose(screens, memory, canPosition);
        QTEST(placement.screenKey, "screen");
        QTEST(placement.size, "size");
        QTEST(placement.position, "position");
        QTEST(placement.maximized, "maximized");
    }

    void theMostRecentScreensAreKept()
    {
        Memory memory;
        // Three screens more than the limit are remembered, numbered 0 to MaxScreens + 2. The
        // newest goes to the front and the oldest three, 0 to 2, drop off the end, which leaves
        // screen 3 last.
        for (int i = 0; i < MaxScreens + 3; ++i)
            memory = remember(memory, QStringLiteral("screen %1").arg(i), {QRect(i, i, 400, 600), false});
        QCOMPARE(memory.entries.size(), MaxScreens);
        QCOMPARE(memory.entries.first().screen, QStringLiteral("screen %1").arg(MaxScreens + 2));
        QCOMPARE(memory.entries.last().screen, QStringLiteral("screen 3"));
        // A screen used again moves to the front, its old entry replaced.
        memory = remember(memory, QStringLiteral("screen 5"), {QRect(7, 7, 500, 700), true});
        QCOMPARE(memory.entries.size(), MaxScreens);
        QCOMPARE(memory.entries.first().screen, QStringLiteral("screen 5"));
        QCOMPARE(memory.on(QStringLiteral("screen 5")), (Saved{QRect(7, 7, 500, 700), true}));
        // Through the preferences' JSON and back.
        QCOMPARE(Memory::fromJson(memory.toJson()), std::optional<Memory>(memory));
    }

    void storedTextThatDoesNotReadIsForgotten_data()
    {
        QTest::addColumn<QByteArray>("json");
        // -1 stands for no memory at all (an empty optional); 0 or more is the number of entries
        // that survive in a memory that was read.
        QTest::addColumn<int>("kept");
        QTest::newRow("not an object") << QByteArray("[1,2]") << -1;
        QTest::newRow("no list") << QByteArray(R"({"screens":7})") << 0;
        // Bad entries are dropped one by one without rejecting the rest. Of the two named "c" the
        // first is kept, and its absent maximised flag reads as false.
        QTest::newRow("no size, no name, huge, twice")
            << QByteArray(R"({"screens":[{"screen":"a","x":1,"y":2,"width":0,"height":600},
                                         {"x":1,"y":2,"width":400,"height":600},
                                         {"screen":"b","x":1,"y":2,"width":400000,"height":600},
                                         {"screen":"c","x":1,"y":2,"width":400,"height":600},
                                         {"screen":"c","x":9,"y":9,"width":500,"height":700}]})")
            << 1;
    }
    void storedTextThatDoesNotReadIsForgotten()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, kept);
        // The array has to be passed on as an array: object() on such a document returns an empty
        // object, and the row would no longer test a wrong type.
        const std::optional<Memory> memory = Memory::fromJson(QJsonDocument::fromJson(json).isObject()
                                                                  ? QJsonValue(QJsonDocument::fromJson(json).object())
                                                                  : QJsonValue(QJsonDocument::fromJson(json).array()));
        QCOMPARE(memory.has_value(), kept >= 0);
        if (memory) {
            QCOMPARE(memory->entries.size(), kept);
            if (kept == 1)
                QCOMPARE(memory->on(QStringLiteral("c")), (Saved{QRect(1, 2, 400, 600), false}));
        }
    }

    // The real window, twice: fitted to the laptop's screen, then as the user left it.
    void theWindowOpensAsItWasLeft()
    {
        // The checks read back positions that the client itself has set, which Wayland does not
        // offer. On other platforms the test is skipped, not failed.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run by ctest under Xvfb)");
        TestApp app;
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // The expected numbers assume that no panel takes space, so the free area must be the
        // whole screen.
        QCOMPARE(available.size(), QSize(1366, 768));
        const AppDelegate::Options options{true, 0, QSize(393, 852), true};
        {
            AppDelegate delegate(*app.services, options);
            QVERIFY(delegate.didFinishLaunching());
            QQuickWindow *window = delegate.window();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(window->size(), QSize(393, 768 - ScreenMargin.height()));
            QCOMPARE(window->minimumSize(), QSize(360, 560));
            // The user moves and resizes it; the preferences get it once it is still.
            window->setFramePosition(QPoint(300, 40));
            window->resize(460, 640);
            // The X server applies both requests asynchronously, so they are awaited before the
            // clock moves. Real time spent waiting here does not count towards SettleMs, as the
            // scheduler advances only by hand.
            QTRY_COMPARE(window->size(), QSize(460, 640));
            QTRY_COMPARE(window->framePosition(), QPoint(300, 40));
            const Memory before = app.store().windowPlacement.get();
            // One millisecond short of the settling time nothing may be stored yet; the single
            // millisecond added next completes it.
            app.scheduler.advance(WindowKeeper::SettleMs - 1);
            QCOMPARE(app.store().windowPlacement.get(), before);
            app.scheduler.advance(1);
            const Memory after = app.store().windowPlacement.get();
            QCOMPARE(after.entries.size(), 1);
            QCOMPARE(after.entries.first().screen, screenKey(QGuiApplication::primaryScreen()));
            QCOMPARE(after.entries.first().saved, (Saved{QRect(300, 40, 460, 640), false}));
            // One more move, still waiting when the app ends: written on the way out.
            QSignalSpy moved(window, &QWindow::xChanged);
            window->setFramePosition(QPoint(320, 50));
            // The move has to reach the window before the block ends, or the old position would be
            // the one saved. The clock is not advanced after it, so the new position can only be
            // stored by the delegate's end.
            QVERIFY(moved.wait());
        }
        QCOMPARE(app.store().windowPlacement.get().entries.first().saved, (Saved{QRect(320, 50, 460, 640), false}));

        app.relaunch();
        {
            AppDelegate delegate(*app.services, options);
            QVERIFY(delegate.didFinishLaunching());
            QQuickWindow *window = delegate.window();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(window->size(), QSize(460, 640));
            QTRY_COMPARE(window->framePosition(), QPoint(320, 50));
            // The screens lay out in the window it opened as.
            QCOMPARE(window->contentItem()->size(), QSizeF(460, 640));

            // Maximised: kept so, with the geometry it goes back to.
            window->showMaximized();
            QTRY_VERIFY(window->windowStates() & Qt::WindowMaximized);
            app.scheduler.advance(WindowKeeper::SettleMs);
            // The window now covers the screen, yet the stored rectangle must still be the one
            // from before it was maximised.
            QCOMPARE(app.store().windowPlacement.get().entries.first().saved, (Saved{QRect(320, 50, 460, 640), true}));
        }

        app.relaunch();
        // The third launch has only the stored flag to go by, since nothing here asks for a
        // maximised window.
        AppDelegate delegate(*app.services, options);
        QVERIFY(delegate.didFinishLaunching());
        QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
        QVERIFY(delegate.window()->windowStates() & Qt::WindowMaximized);
    }

    // Two screens, the second a small one barely taller than the minimum
    // (ctest runs this on an X server with a 1366 x 768 and a 1024 x 600 screen).
    void theWindowOpensOnTheScreenItWasLeftOn()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || QGuiApplication::screens().size() < 2)
            QSKIP("needs an X server with two screens (run by ctest under Xvfb)");
        QScreen *primary = QGuiApplication::primaryScreen();
        QScreen *small = nullptr;
        // With two screens this finds the one that is not the primary. The skip above guarantees
        // that there is one, so the pointer is set before it is used.
        for (QScreen *screen : QGuiApplication::screens())
            if (screen != primary)
                small = screen;
        QCOMPARE(small->availableGeometry().size(), QSize(1024, 600));
        const QString primaryKey = screenKey(primary);
        const QString smallKey = screenKey(small);
        // Entries are found by key, so two screens sharing one could not be remembered apart.
        QVERIFY(primaryKey != smallKey);

        TestApp app;
        const AppDelegate::Options options{true, 0, QSize(393, 852), true};
        // Last left on the small screen, taller than that screen is now.
        const Saved onPrimary{QRect(100, 60, 420, 700), false};
        // Stored before the delegate exists, because the placement is chosen at launch. The small
        // screen comes first, which makes it the last one used.
        app.store().windowPlacement.set(memoryOf({{smallKey, {QRect(500, 200, 460, 700), false}}, {primaryKey, onPrimary}}));
        {
            AppDelegate delegate(*app.services, options);
            QVERIFY(delegate.didFinishLaunching());
            QQuickWindow *window = delegate.window();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(window->screen(), small);
            QCOMPARE(window->size(), QSize(460, 600));
            // The height was cut from 700 to the screen's 600, which leaves no room to move
            // vertically, so the saved y of 200 becomes the top edge.
            QTRY_COMPARE(window->framePosition(), small->availableGeometry().topLeft() + QPoint(500, 0));
            QCOMPARE(window->minimumSize(), QSize(360, 560));
            QCOMPARE(window->contentItem()->size(), QSizeF(460, 600));
            // Moved there: remembered for that screen, the primary's left as it was.
            window->setFramePosition(small->availableGeometry().topLeft() + QPoint(80, 0));
            // The move is sideways only, as a window of full height has no other y inside the
            // screen.
            QTRY_COMPARE(window->framePosition(), small->availableGeometry().topLeft() + QPoint(80, 0));
            app.scheduler.advance(WindowKeeper::SettleMs);
            const Memory memory = app.store().windowPlacement.get();
            QCOMPARE(memory.entries.first().screen, smallKey);
            QCOMPARE(memory.entries.first().saved.geometry, QRect(small->availableGeometry().topLeft() + QPoint(80, 0), QSize(460, 600)));
            QCOMPARE(memory.on(primaryKey), std::optional<Saved>(onPrimary));
        }

        // Last on a screen that is not there: the primary, as left there.
        app.store().windowPlacement.set(
            memoryOf({{QStringLiteral("HDMI-1 2560x1440"), {QRect(1800, 300, 430, 932), true}}, {primaryKey, onPrimary}}));
        // The earlier delegate was destroyed before the memory was replaced, so its closing save
        // cannot overwrite the entries set here.
        app.relaunch();
        AppDelegate delegate(*app.services, options);
        QVERIFY(delegate.didFinishLaunching());
        QQuickWindow *window = delegate.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->screen(), primary);
        QCOMPARE(window->size(), QSize(420, 700));
        QTRY_COMPARE(window->framePosition(), QPoint(100, 60));
        // The absent screen's entry was maximised; that flag must not carry over to the primary.
        QVERIFY(!(window->windowStates() & Qt::WindowMaximized));
    }
};

// The class is declared in a .cpp file, so its moc output is included below, after the full
// declaration.
QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
