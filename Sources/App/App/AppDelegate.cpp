#include "App/AppDelegate.h"
#include "Bases/UiLanguage.h"

#include "App/WindowKeeper.h"
#include "Bases/NavigationController.h"
#include "Bases/AssetImageProvider.h"
#include "Bases/Reactive/Scheduler.h"
#include "Bases/ShadowImageProvider.h"
#include "Platform/AfterFirstFrame.h"
#include "Platform/Platform.h"
#include "Platform/WindowPlacement.h"
#include "Services/Analytics/AnalyticService.h"
#include "Services/AppServices.h"
#include "Services/Deeplink/BlogsDeeplinkHandler.h"
#include "Services/Deeplink/DeeplinkCoordinator.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"
#include "Views/History/HistoryThumbnailProvider.h"
#include "Views/Home/PhotoThumbnailProvider.h"
#include "Views/Root/RootViewController.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>

AppDelegate::AppDelegate(AppServices &services, Options options, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_options(options)
{
    // The texts of every screen in the desktop's language, before the first screen is made.
    if (auto *app = QCoreApplication::instance())
        UiLanguage::install(*app);
    Platform &platform = m_services.platform();
    connect(&platform, &Platform::didBecomeActive, this, &AppDelegate::applicationDidBecomeActive);
    connect(&platform, &Platform::didEnterBackground, this, &AppDelegate::applicationDidEnterBackground);
}

AppDelegate::~AppDelegate()
{
    m_windowKeeper.reset(); // how the window was left, written
    m_launchWrites.reset(); // held writes reach the disk
    // Screens go before the engine that made their views.
    m_navigation.reset();
    m_engine.reset();
}

QQuickWindow *AppDelegate::window() const
{
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
}

bool AppDelegate::didFinishLaunching()
{
    // 1. Services the platform sets up at launch: the event log (the configuration
    //    client is made when the splash first needs it).
    AnalyticService::configure(QDir(m_services.dataDir()).filePath(QStringLiteral("events.jsonl")));

    // 2. Keyboard handling needs nothing here: the text box keeps itself visible.
    // 3. The launch screen stays a little longer.
    if (m_options.launchHoldMs > 0)
        QThread::msleep(ulong(m_options.launchHoldMs));

    // 4. The window, sized for the screen. The splash's picture is drawn on a
    //    worker thread while the window's QML loads.
    const QList<WindowPlacement::Screen> screens = WindowPlacement::screens();
    WindowPlacement::Placement placement{QString(), m_options.windowSize, std::nullopt, false,
                                         WindowPlacement::minimumSize(screens.isEmpty() ? QRect(QPoint(), m_options.windowSize)
                                                                                        : screens.first().available)};
    if (m_options.createWindow && m_options.rememberPlacement)
        placement = WindowPlacement::choose(screens, m_services.userDefault().windowPlacement.get(),
                                            WindowPlacement::canPositionWindows());
    if (m_options.createWindow) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        AssetImageProvider::drawAhead(
            QLatin1String(RootViewController::SplashPictureName),
            RootViewController::splashPictureRequest(placement.size, screen ? screen->devicePixelRatio() : 1.0));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->addImageProvider(QStringLiteral("photos"), new PhotoThumbnailProvider(m_services.thumbnails()));
        m_engine->addImageProvider(QStringLiteral("history"), new HistoryThumbnailProvider(m_services));
        m_engine->addImageProvider(QStringLiteral("shadow"), new ShadowImageProvider);
        m_engine->addImageProvider(QStringLiteral("assets"), new AssetImageProvider);
        m_services.platform().attachToEngine(*m_engine);
    }
    m_navigation = std::make_unique<NavigationController>(m_engine.get());
    connect(m_navigation.get(), &NavigationController::settled, this, &AppDelegate::releaseMemoryOnceSettled);
    if (m_engine) {
        m_engine->setInitialProperties({
            {QStringLiteral("navigation"), QVariant::fromValue<QObject *>(m_navigation.get())},
            {QStringLiteral("platform"), QVariant::fromValue<QObject *>(&m_services.platform())},
            {QStringLiteral("width"), placement.size.width()},
            {QStringLiteral("height"), placement.size.height()},
            {QStringLiteral("minimumWidth"), placement.minimum.width()},
            {QStringLiteral("minimumHeight"), placement.minimum.height()},
        });
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/Main.qml")));
        if (!window())
            return false;
        // Qt sizes the window's root item when the shown window reports its
        // size. Sized now, the splash pushed below is laid out (and its
        // picture drawn) once, at the window's size, before the first frame.
        window()->contentItem()->setSize(window()->size());
        if (m_options.rememberPlacement)
            m_windowKeeper = std::make_unique<WindowKeeper>(*window(), placement, m_services.userDefault(), m_services.scheduler());
    }

    // 5. "qv_first_open" once per installation: stored first, then sent.
    UserDefaultService &userDefault = m_services.userDefault();
    if (userDefault.isFirstOpen.get()) {
        userDefault.isFirstOpen.set(false);
        AnalyticService::logEvent(Event::qv_first_open);
    }

    // 6. On the first run the emoji and hashtag switches start on. The disk
    //    sees them once the first frame is out: a flush is a synced rewrite
    //    of the file, and should the app end before it, the next launch
    //    switches them on again.
    m_launchWrites = userDefault.holdWrites();
    userDefault.applyFirstRunSwitchOn();
    AfterFirstFrame::run(window(), LaunchWritesLatestMs, [this] { m_launchWrites.reset(); });

    // 7-8. The splash as the only screen, bar hidden; then the window shows.
    m_navigation->setNavigationBarHidden(true);
    m_navigation->push(new RootViewController(m_services), false);
    if (m_windowKeeper)
        m_windowKeeper->show();
    else if (QQuickWindow *w = window())
        w->show();

    // 9. The display is not held on for the app's whole life: an open window
    //    left alone is an unlocked desktop. The home screen holds it only
    //    while captions are being written (HomeViewController::setFlow).
    return true;
}

void AppDelegate::applicationDidBecomeActive()
{
    m_services.platform().requestTrackingAuthorization([](TrackingStatus status) {
        Console::line(status == TrackingStatus::Authorized ? QStringLiteral("enable tracking")
                                                           : QStringLiteral("disable tracking"));
    });
}

void AppDelegate::applicationDidEnterBackground()
{
    m_services.userDefault().isEnterBackground.set(true);
}

void AppDelegate::releaseMemoryOnceSettled()
{
    // One release for a burst of transitions. The render thread frees the
    // textures of what left at its next frame, before the release runs.
    if (m_memoryReleasePending)
        return;
    m_memoryReleasePending = true;
    m_services.scheduler().schedule(MemoryReleaseDelayMs, this, [this] {
        m_memoryReleasePending = false;
        m_services.platform().releaseFreedMemory();
    });
}

DeeplinkCoordinatorProtocol &AppDelegate::deeplinkCoordinator()
{
    if (!m_deeplinkCoordinator) {
        std::vector<std::unique_ptr<DeeplinkHandlerProtocol>> handlers;
        handlers.push_back(std::make_unique<BlogsDeeplinkHandler>(m_navigation.get()));
        m_deeplinkCoordinator = std::make_unique<DeeplinkCoordinator>(std::move(handlers));
    }
    return *m_deeplinkCoordinator;
}

bool AppDelegate::openURL(const QString &url)
{
    const bool handled = deeplinkCoordinator().handleURL(url);
    if (handled)
        m_services.platform().bringToFront();
    return handled;
}
