/*
 * Drives screens through a navigation controller and checks when they are loaded, shown, covered,
 * presented as sheets and destroyed, along with the alert, rich-text and symbol helpers. One
 * screen subclass writes its life-cycle hooks to a log owned by the test and counts what a relay
 * sends it; the other loads a QML file the test has just written. A case pushes, pops, presents or
 * dismisses, then compares the log, the relay's subscriber count, guarded pointers and captured
 * console lines.
 */
#include "Bases/BaseViewController.h"
#include "Bases/NavigationController.h"
#include "Bases/Reactive/ValueRelay.h"
#include "Bases/ViewHelpers.h"
#include "Support/ConsoleSpy.h"
#include "Support/TestApp.h"

#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A screen that records its life cycle and binds to a relay the test drives.
class RecordingScreen : public BaseViewController
{
    Q_OBJECT
public:
    // Keeps references to the log and the relay, so both must outlive the screen. The tests
    // declare them before the navigation controller, which is therefore destroyed first.
    RecordingScreen(AppServices &services, QStringList &log, ValueRelay<int> &relay)
        : BaseViewController(services)
        , m_log(log)
        , m_relay(relay)
    {
    }
    void viewWillAppear() override
    {
        BaseViewController::viewWillAppear();
        m_log << QStringLiteral("willAppear");
    }
    void viewDidAppear() override
    {
        BaseViewController::viewDidAppear();
        m_log << QStringLiteral("didAppear");
    }
    // Counts deliveries, including the one made on subscribing, so it is already 1 once the screen
    // has loaded and before the test sends anything.
    int fired = 0;

protected:
    // Logs before calling the base, unlike the other overrides. That puts this entry ahead of
    // setupViews and setupRx, which run as part of loading.
    void viewDidLoad() override
    {
        m_log << QStringLiteral("viewDidLoad");
        BaseViewController::viewDidLoad();
    }
    void setupViews() override
    {
        BaseViewController::setupViews();
        m_log << QStringLiteral("setupViews");
    }
    void setupRx() override
    {
        BaseViewController::setupRx();
        m_log << QStringLiteral("setupRx");
        // The lambda captures this, so the subscription must not outlive the screen; handing it to
        // the dispose bag ends it when the screen goes.
        m_relay.subscribe(this, [this](int) { ++fired; }).disposed(disposeBag);
    }
    void localize() override
    {
        BaseViewController::localize();
        m_log << QStringLiteral("localize");
    }

private:
    QStringList &m_log;
    ValueRelay<int> &m_relay;
};
// A screen drawn by a QML file of the test's own.
class FileScreen : public BaseViewController
{
    Q_OBJECT
public:
    FileScreen(AppServices &services, QUrl source)
        : BaseViewController(services)
        , m_source(std::move(source))
    {
    }
    [[nodiscard]] QUrl viewSource() const override { return m_source; }

private:
    QUrl m_source;
};
} // namespace

// Qt Test runs the private slots as cases. A slot ending in _data fills the table of rows for the
// slot of the same name, which then runs once per row.
class TestScreenBase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A view is made at the size the stack gives it, so nothing in it is laid
    // out (text wrapped, pictures drawn) at a size it never shows at; with no
    // size to give, it keeps its own.
    void viewIsMadeAtItsSize_data()
    {
        QTest::addColumn<QSizeF>("given");
        QTest::addColumn<QSizeF>("made");
        QTest::newRow("stack size") << QSizeF(393, 852) << QSizeF(393, 852);
        // A default QSizeF is invalid (-1 by -1), not zero by zero. The expected 100 by 50 is the
        // size written in the QML below, so the two must change together.
        QTest::newRow("no size yet") << QSizeF() << QSizeF(100, 50);
    }

    void viewIsMadeAtItsSize()
    {
        QFETCH(QSizeF, given);
        QFETCH(QSizeF, made);
        QTemporaryDir dir;
        QFile view(dir.filePath(QStringLiteral("SizedView.qml")));
        QVERIFY(view.open(QIODevice::WriteOnly));
        // The controller property is required, so the view is created only if the loader supplies
        // it. The size is recorded at completion: a view built at 100 by 50 and resized to 393 by
        // 852 afterwards would still record 100 by 50 and fail.
        view.write("import QtQuick\n"
                   "Item {\n"
                   "    required property QtObject controller\n"
                   "    width: 100; height: 50\n"
                   "    property size sizeWhenComplete\n"
                   "    Component.onCompleted: sizeWhenComplete = Qt.size(width, height)\n"
                   "}\n");
        // Closing flushes the buffered text, so the engine reads a whole file.
        view.close();

        TestApp app;
        QQmlEngine engine;
        // Declared after the engine, so the screen is destroyed while the engine that made its
        // view still exists.
        FileScreen screen(*app.services, QUrl::fromLocalFile(view.fileName()));
        screen.loadViewIfNeeded(&engine, given);
        QVERIFY(screen.view());
        QCOMPARE(screen.view()->property("sizeWhenComplete").toSizeF(), made);
        QCOMPARE(screen.view()->size(), made);
    }

    void lifeCycleRunsInOrderOnce()
    {
        TestApp app;
        QStringList log;
        ValueRelay<int> relay;
        NavigationController nav;
        auto *screen = new RecordingScreen(*app.services, log, relay);
        nav.push(screen, true);
        // Overrides call the base first, so localize() is logged before the override's own entry.
        QCOMPARE(log, (QStringList{"viewDidLoad", "setupViews", "setupRx", "localize", "willAppear",
                                   "didAppear"}));
        QVERIFY(nav.isNavigationBarHidden());
        QVERIFY(!nav.isInteractivePopEnabled());
        QCOMPARE(screen->navigationController(), &nav);

        // Shown again (the screen above it leaves): appearance runs again, loading does not.
        log.clear();
        // The covering screen is a plain one that writes nothing to the log, so the entries
        // compared below all come from the screen underneath.
        nav.push(new BaseViewController(*app.services), true);
        nav.popViewController(true);
        QCOMPARE(log, (QStringList{"localize", "willAppear", "didAppear"}));
    }

    void poppedScreenSaysDeinitAndItsBindingsStop()
    {
        TestApp app;
        QStringList log;
        ValueRelay<int> relay;
        NavigationController nav;
        // A screen underneath is needed because the last one on the stack cannot be popped.
        nav.push(new BaseViewController(*app.services), false);
        // The guarded pointer turns null when the screen is destroyed. It is tested straight after
        // the pop with no event loop run by the test in between, so the release has to happen
        // within the pop.
        QPointer<RecordingScreen> screen = new RecordingScreen(*app.services, log, relay);
        nav.push(screen, true);
        relay.accept(1);
        QCOMPARE(screen->fired, 2); // replay + one value
        const QString description = screen->description();
        QVERIFY(description.startsWith(QStringLiteral("<RecordingScreen: 0x")));

        // Captures output from here on. The description was copied beforehand, since the screen no
        // longer exists when the lines are compared.
        ConsoleSpy console;
        nav.popViewController(true);
        QVERIFY(screen.isNull());
        QCOMPARE(console.lines(), QStringList{QStringLiteral("========= Deinit ") + description});
        QCOMPARE(relay.subscriberCount(), 0);
        relay.accept(2); // nothing left to fire into
        QCOMPARE(nav.depth(), 1);
    }

    // A sheet lives as a pushed screen does, and only one is up at a time.
    void presentedSheetHasTheScreenLifeCycle()
    {
        TestApp app;
        QStringList log;
        ValueRelay<int> relay;
        NavigationController nav;
        auto *home = new BaseViewController(*app.services);
        nav.push(home, false);
        QPointer<RecordingScreen> sheet = new RecordingScreen(*app.services, log, relay);
        home->present(sheet, 80);
        QCOMPARE(nav.presentedViewController(), sheet.data());
        QCOMPARE(log, (QStringList{"viewDidLoad", "setupViews", "setupRx", "localize", "willAppear", "didAppear"}));
        QCOMPARE(nav.depth(), 1); // over the stack, not on it

        // present() takes ownership even when it refuses: the rejected screen is destroyed at
        // once, so a caller must not use its pointer afterwards.
        QPointer<BaseViewController> second = new BaseViewController(*app.services);
        home->present(second, 300); // refused while one is up
        QVERIFY(second.isNull());
        QCOMPARE(nav.presentedViewController(), sheet.data());

        home->dismiss(); // not a sheet: nothing
        QVERIFY(!sheet.isNull());
        const QString description = sheet->description();
        ConsoleSpy console;
        // Destroys the very object it is called on, which is why the description is read first.
        sheet->dismiss();
        QVERIFY(sheet.isNull());
        QCOMPARE(nav.presentedViewController(), nullptr);
        QCOMPARE(console.lines(), QStringList{QStringLiteral("========= Deinit ") + description});
        QCOMPARE(relay.subscriberCount(), 0);

        // A sheet the user swipes away is released the same way.
        QPointer<RecordingScreen> third = new RecordingScreen(*app.services, log, relay);
        home->present(third, 35);
        // Closes from the controller's side, with no dismiss() before it, and must still destroy
        // the sheet.
        nav.sheetDidClose();
        QVERIFY(third.isNull());
    }

    void replacingTheStackReleasesTheScreensThatLeave()
    {
        TestApp app;
        NavigationController nav;
        QPointer<BaseViewController> splash = new BaseViewController(*app.services);
        QPointer<BaseViewController> middle = new BaseViewController(*app.services);
        // A plain pointer is enough here, as this screen stays in the new stack; the other two are
        // guarded because they are destroyed.
        auto *home = new BaseViewController(*app.services);
        nav.push(splash, false);
        nav.push(middle, true);
        nav.push(home, true);
        ConsoleSpy console;
        nav.setViewControllers({home}, false);
        QVERIFY(splash.isNull());
        QVERIFY(middle.isNull());
        QCOMPARE(nav.viewControllers(), QList<BaseViewController *>{home});
        // Matched by prefix because the addresses differ between runs. A third line would mean
        // that home had been released as well.
        QCOMPARE(console.linesStartingWith(QStringLiteral("========= Deinit <BaseViewController: 0x")).size(), 2);
        nav.popViewController(true); // the last screen cannot be popped
        QCOMPARE(nav.depth(), 1);
    }

    void alertsCarryTitleMessageAndButtonStyle()
    {
        TestApp app;
        // The screen is never loaded or pushed: alerts reach the platform's list through the
        // services alone.
        BaseViewController screen(*app.services);
        screen.showAlert(QStringLiteral("Title"), QStringLiteral("Message"));
        screen.showNotification(QStringLiteral("Something went wrong, please try later!"));
        QCOMPARE(app.platform.alerts.size(), 2);
        QCOMPARE(app.platform.alerts[0], (Alert{QStringLiteral("Title"), QStringLiteral("Message"),
                                                QStringLiteral("Yes"), Alert::ButtonStyle::Default}));
        QCOMPARE(app.platform.alerts[1],
                 (Alert{QStringLiteral("Notification"), QStringLiteral("Something went wrong, please try later!"),
                        QStringLiteral("Yes"), Alert::ButtonStyle::Cancel}));
    }

    // Colours are written with alpha first, so QColor(1, 2, 3) becomes #ff010203. The line break
    // must come out as a real tag while the text's own <, & and > are escaped.
    void twoPartTextKeepsRunsAndEscapes()
    {
        QFont first;
        first.setPixelSize(27);
        first.setWeight(QFont::Normal);
        QFont second;
        second.setPixelSize(32);
        second.setWeight(QFont::Bold);
        const QString html = ViewHelpers::twoPartText(QStringLiteral("Welcome to"), QStringLiteral("\nQuillora <&>"),
                                                      first, second, Qt::white, QColor(1, 2, 3));
        QVERIFY(html.contains(QStringLiteral("font-size:27px; font-weight:400; color:#ffffffff;")));
        QVERIFY(html.contains(QStringLiteral("\">Welcome to</span>")));
        QVERIFY(html.contains(QStringLiteral("font-size:32px; font-weight:700; color:#ff010203;")));
        QVERIFY(html.contains(QStringLiteral("\"><br/>Quillora &lt;&amp;&gt;</span>")));
        // Both words were found above, so neither index is -1 and this compares their order alone.
        QVERIFY(html.indexOf(QStringLiteral("Welcome")) < html.indexOf(QStringLiteral("Quillora")));
    }

    void symbolNamesResolveToGlyphs_data()
    {
        QTest::addColumn<QString>("name");
        // Zero marks a name that has no glyph.
        QTest::addColumn<int>("codepoint");
        QTest::newRow("face.smiling") << "face.smiling" << 0xe813;
        QTest::newRow("number") << "number" << 0xe9ef;
        QTest::newRow("doc.text") << "doc.text" << 0xe873;
        QTest::newRow("moon.stars") << "moon.stars" << 0xef44;
        QTest::newRow("person") << "person" << 0xe7fd;
        QTest::newRow("translate") << "translate" << 0xe8e2;
        QTest::newRow("unknown") << "no.such.symbol" << 0;
    }

    void symbolNamesResolveToGlyphs()
    {
        QFETCH(QString, name);
        QFETCH(int, codepoint);
        const QString glyph = ViewHelpers::symbolGlyph(name);
        if (codepoint == 0) {
            QVERIFY(glyph.isEmpty());
            QVERIFY(!ViewHelpers::hasSymbol(name));
        } else {
            // The cast keeps 16 bits, which holds for the code points listed; one above 0xffff
            // would be cut short and need a surrogate pair.
            QCOMPARE(glyph, QString(QChar(char16_t(codepoint))));
        }
    }
};

// The cases create Quick items and fonts, so they need a GUI application object.
QTEST_MAIN(TestScreenBase)
#include "tst_screenbase.moc"
