#include "Platform/Wayland/WaylandSeat.h"
#include "Support/AppEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QByteArray NoSeatLine = "Quillora: the Wayland compositor offers no seat (keyboard or pointer): "
                              "text input goes through the compose input method\n";

struct Start
{
    int exitCode = -1;
    QByteArray out;
    QByteArray errors;
    QImage shot;
};

// The home screen at 393 x 852: "Generate Caption", its purple button, near the bottom.
bool showsHome(const QImage &shot)
{
    const QColor button = shot.size() == QSize(393, 852) ? shot.pixelColor(120, 805) : QColor();
    return button.blue() > 200 && button.red() > 100 && button.green() < 100;
}
} // namespace

// The real app on headless Westons of its own (weston-run.sh): on one without
// a seat, where Qt's Wayland text input used to crash as the home screen's
// context box was made, it checks before Qt connects and types through the
// compose input method instead, saying so once; on one with a seat it says
// nothing. Either way it reaches the home screen and names its desktop entry
// to the compositor (the app id the shell finds the icon by).
class TestWaylandStart : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    Start startApp(const QString &name, bool seat, int screenshotDelayMs)
    {
        const QString home = m_dir.filePath(name);
        QProcessEnvironment env = isolatedAppEnvironment(home);
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // weston-run.sh says wayland
        env.remove(QStringLiteral("QT_IM_MODULE"));
        // Past the onboarding, straight to the home screen and its text field.
        QDir().mkpath(home + QStringLiteral("/config/Quillora"));
        QFile preferences(home + QStringLiteral("/config/Quillora/preferences.conf"));
        if (!preferences.open(QIODevice::WriteOnly) || preferences.write("[General]\nisFirstLaunch=false\n") <= 0)
            return {};
        preferences.close();
        env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client")); // its requests, on stderr

        // weston-run.sh's output (1280 x 1024) has room for the phone-sized window.
        QStringList arguments;
        if (seat)
            arguments << QStringLiteral("--seat") << QStringLiteral(WESTON_TEST_SEAT);
        arguments << QStringLiteral("--")
                  << QStringLiteral(QUILLORA_APP_BINARY) << QStringLiteral("--screenshot")
                  << home + QStringLiteral("/home.png") << QStringLiteral("--screenshot-delay")
                  << QString::number(screenshotDelayMs);
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(WESTON_RUN), arguments);
        if (!app.waitForFinished(60000)) {
            app.kill();
            app.waitForFinished(2000);
        }
        return Start{app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -2, app.readAllStandardOutput(),
                     app.readAllStandardError(), QImage(home + QStringLiteral("/home.png"))};
    }

private Q_SLOTS:
    void startsOnTheHomeScreen_data()
    {
        QTest::addColumn<bool>("seat");
        QTest::addColumn<int>("noSeatLines");
        QTest::newRow("no seat") << false << 1;
        QTest::newRow("a seat") << true << 0;
    }

    void startsOnTheHomeScreen()
    {
        QFETCH(bool, seat);
        QFETCH(int, noSeatLines);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        // The picture is taken a while after the start; a machine too busy to
        // be past the splash by then is given a longer while, up to 14 s.
        Start start;
        for (int delay = 3500; !showsHome(start.shot) && delay <= 14000; delay *= 2) {
            start = startApp(name + QString::number(delay), seat, delay);
            QVERIFY2(start.exitCode == 0, qPrintable(QStringLiteral("exit code %1 (139: a crash)").arg(start.exitCode)));
        }
        QVERIFY(showsHome(start.shot));
        QCOMPARE(start.errors.count(NoSeatLine), noSeatLines);
        QVERIFY(start.errors.contains("Screenshot saved to"));
        QVERIFY(start.out.contains("Deinit <HomeViewController"));
        // What the shell looks the icon up by: the desktop entry's name.
        QVERIFY(start.errors.contains("xdg_toplevel@") && start.errors.contains(".set_app_id(\"app.quillora.Quillora\")"));
    }

    // Which starts are asked about: the platform Qt will choose, and a choice
    // of input method that is the user's to make.
    void asksOnlyOnAWaylandStart_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("wayland");
        QTest::newRow("QT_QPA_PLATFORM") << "wayland" << "" << "" << QStringList() << true;
        QTest::newRow("Wayland first") << "wayland;xcb" << "" << "wayland-0" << QStringList() << true;
        QTest::newRow("X named") << "xcb" << "wayland" << "wayland-0" << QStringList() << false;
        QTest::newRow("-platform wins") << "wayland" << "" << "" << QStringList{"-platform", "offscreen"} << false;
        QTest::newRow("a Wayland session") << "" << "wayland" << "" << QStringList() << true;
        QTest::newRow("a Wayland display") << "" << "" << "wayland-1" << QStringList() << true;
        QTest::newRow("X only") << "" << "x11" << "" << QStringList() << false;
    }

    void asksOnlyOnAWaylandStart()
    {
        QFETCH(QString, platform);
        QFETCH(QString, session);
        QFETCH(QString, display);
        QFETCH(QStringList, arguments);
        QFETCH(bool, wayland);
        const auto set = [](const char *name, const QString &value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value.toUtf8());
        };
        set("QT_QPA_PLATFORM", platform);
        set("XDG_SESSION_TYPE", session);
        set("WAYLAND_DISPLAY", display);
        QList<QByteArray> bytes{"quillora"};
        for (const QString &argument : std::as_const(arguments))
            bytes << argument.toUtf8();
        QList<char *> argv;
        for (QByteArray &b : bytes)
            argv << b.data();
        QCOMPARE(WaylandSeat::startsOnWayland(int(argv.size()), argv.data()), wayland);

        // The user's own input method is never replaced; a compositor that is
        // not there is left for Qt to report.
        qputenv("QT_IM_MODULE", "ibus");
        QCOMPARE(WaylandSeat::fallBackWithoutSeat(int(argv.size()), argv.data()), WaylandSeat::Finding::NotAsked);
        QCOMPARE(qgetenv("QT_IM_MODULE"), QByteArray("ibus"));
        qunsetenv("QT_IM_MODULE");
        if (wayland) {
            qputenv("WAYLAND_DISPLAY", m_dir.filePath(QStringLiteral("no-compositor-here")).toUtf8());
            QCOMPARE(WaylandSeat::fallBackWithoutSeat(int(argv.size()), argv.data()), WaylandSeat::Finding::NoAnswer);
            QVERIFY(!qEnvironmentVariableIsSet("QT_IM_MODULE"));
        }
    }
};

QTEST_GUILESS_MAIN(TestWaylandStart)
#include "tst_waylandstart.moc"
