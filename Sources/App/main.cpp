// Composition root: builds the shared services once, wires them and starts the app.

#include "Bases/ImageAtlasSize.h"
#include "Bases/Reactive/Scheduler.h"
#include "Platform/AfterFirstFrame.h"
#include "Platform/DesktopIntegration.h"
#include "Platform/DesktopPlatform.h"
#include "Platform/FirstFrameReport.h"
#include "Platform/SingleInstance.h"
#include "Platform/Wayland/WaylandSeat.h"
#include "App/AppDelegate.h"
#include "Services/AppServices.h"
#include "Services/App/DeploymentSettings.h"
#include "App/CommandLine/CommandLine.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/NetworkTime/NetworkTimeClient.h"
#include "Services/RemoteConfig/RemoteConfigClient.h"
#include "Services/Support/Console.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)
Q_LOGGING_CATEGORY(lcLaunch, "quillora.launch")

namespace {
bool hasDisplay()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

QSize parseSize(const QString &text, QSize fallback)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return fallback;
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW), h = parts[1].toInt(&okH);
    return (okW && okH && w >= 200 && h >= 300) ? QSize(w, h) : fallback;
}

// Exit codes of a second launch that handed its URL to the running app.
enum SecondLaunch { Delivered = 0, Refused = 3 };

// A window that never draws (never exposed) still registers the desktop entry by then.
constexpr int RegistrationLatestMs = 3000;

void saveScreenshotLater(AppDelegate &delegate, const QString &file, int delayMs)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    QTimer::singleShot(delayMs, &delegate, [&delegate, path] {
        QQuickWindow *window = delegate.window();
        const QImage image = window ? window->grabWindow() : QImage();
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (image.isNull() || !image.save(path, "PNG")) {
            std::fprintf(stderr, "Could not save the screenshot to %s\n", qPrintable(path));
            QCoreApplication::exit(2);
            return;
        }
        std::fprintf(stderr, "Screenshot saved to %s\n", qPrintable(path));
        QCoreApplication::quit();
    });
}
} // namespace

int main(int argc, char *argv[])
{
    // Secrets in the environment are taken out of it before anything can start a program.
    (void)DeploymentSettings::fromEnvironment();
    // `quillora caption …` and `quillora options …` run without a window.
    if (CommandLine::isCommand(argc, argv))
        return CommandLine::run(argc, argv);
    if (!hasDisplay()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::fputs("No display found: running offscreen (use --screenshot FILE to see the window).\n", stderr);
    }
    // Qt's Wayland text input needs a seat; asked before Qt connects.
    WaylandSeat::fallBackWithoutSeat(argc, argv);
    const bool smallAtlas = ImageAtlasSize::useSmall();
    QApplication app(argc, argv); // widgets for the desktop's file dialog only
    QGuiApplication::setApplicationName(QStringLiteral("Quillora"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QT_STRINGIFY(QUILLORA_VERSION)));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopIntegration::DesktopId));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/images/app_icon.svg")));
    Console::installHandler();
    // Developer diagnostics stay quiet unless asked for with QT_LOGGING_RULES.
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("quillora.*.debug=false"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Quillora writes social-media captions for your photos.\n\n"
        "Commands (no window, no display needed):\n"
        "  quillora caption [options] PHOTO...    captions on stdout (see quillora caption --help)\n"
        "  quillora options [--format text|json]  the ids of the writing options"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a PNG of the window to <file>, then quit."),
                                        QStringLiteral("file"));
    QCommandLineOption delayOption(QStringLiteral("screenshot-delay"),
                                   QStringLiteral("Milliseconds after start to take the screenshot (default 4000)."),
                                   QStringLiteral("ms"), QStringLiteral("4000"));
    QCommandLineOption quitOption(QStringLiteral("quit-after"), QStringLiteral("Quit after <ms> milliseconds."),
                                  QStringLiteral("ms"));
    QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Window size, e.g. 393x852 (at least 360x560). Without it the window fits the screen, or opens as it was left there."),
                                  QStringLiteral("WxH"), QStringLiteral("393x852"));
    parser.addOptions({screenshotOption, delayOption, quitOption, sizeOption});
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("A vexlo:// link to open."), QStringLiteral("[url]"));
    parser.process(app);
    const QString url = parser.positionalArguments().value(0);

    // One app at a time: a second launch hands its link to the first and ends.
    const QString instanceName = SingleInstance::defaultServerName();
    if (const auto taken = SingleInstance::sendToRunning(instanceName, url))
        return *taken ? Delivered : Refused;

    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QFont font(QStringLiteral("Inter"));
    font.setStyleStrategy(QFont::PreferAntialias);
    QGuiApplication::setFont(font);

    const QSize windowSize = parseSize(parser.value(sizeOption), QSize(393, 852));
    MainScheduler scheduler;
    DesktopPlatform platform{QSizeF(windowSize)};

    AppServices::Dependencies deps;
    deps.platform = &platform;
    deps.scheduler = &scheduler;
    deps.makeConfigClient = &AppServices::makeRealConfigClient;
    deps.makeTimeClient = &AppServices::makeRealTimeClient;
    AppServices services(std::move(deps));

    constexpr int launchHoldMs = 1000; // the launch screen stays this long
    // Without --size, the window opens fitted to the screen, or as it was left there.
    AppDelegate delegate(services, AppDelegate::Options{true, launchHoldMs, windowSize, !parser.isSet(sizeOption)});

    // Listening before the launch work, so a second launch meanwhile finds us.
    SingleInstance instance(instanceName);
    const bool listening = instance.listen([&delegate, &platform](const QString &message) {
        platform.bringToFront(); // a second launch means "show me the app"
        const bool taken = message.isEmpty() ? true : delegate.openURL(message);
        qCDebug(lcLaunch) << "A second launch handed over" << message << (taken ? "(taken)" : "(refused)");
        return taken;
    });
    if (!listening) {
        if (const auto taken = SingleInstance::sendToRunning(instanceName, url))
            return *taken ? Delivered : Refused;
    }

    if (!delegate.didFinishLaunching())
        return 1;
    if (smallAtlas)
        ImageAtlasSize::forgetOnceRead(delegate.window());
    FirstFrameReport::watch(delegate.window(), launchHoldMs);
    // The icon the user chose in the app is the window's and the desktop entry's.
    const QString alternateIcon = services.userDefault().idLogo.get();
    if (const QString icon = DesktopIntegration::iconResource(alternateIcon); !icon.isEmpty())
        QGuiApplication::setWindowIcon(QIcon(icon));
    // An installed app has its desktop entry from the package; a run from a
    // build folder registers itself in the user's data folder, once the
    // splash is on screen (three files written and synced to disk).
    if (!DesktopIntegration::isInstalled(QCoreApplication::applicationFilePath())) {
        AfterFirstFrame::run(delegate.window(), RegistrationLatestMs, [&services] {
            // The icon as it is by then: the user may have picked another.
            DesktopIntegration::install(QCoreApplication::applicationFilePath(), services.userDefault().idLogo.get());
            std::fprintf(stderr, "Quillora: running from a build folder: desktop entry and vexlo: handler "
                                 "registered in the user's data folder\n");
        });
    }
    if (!url.isEmpty())
        delegate.openURL(url);

    if (parser.isSet(screenshotOption))
        saveScreenshotLater(delegate, parser.value(screenshotOption), parser.value(delayOption).toInt());
    if (parser.isSet(quitOption))
        QTimer::singleShot(parser.value(quitOption).toInt(), &app, &QCoreApplication::quit);

    return app.exec();
}
