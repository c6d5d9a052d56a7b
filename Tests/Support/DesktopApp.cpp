/*
 * Starts the real app inside a test and drives it through its window. The constructor redirects
 * the home folders and builds the platform, configure() writes the file that launch() reads, and
 * launch() builds the services and then the delegate, and waits until the home screen is up and
 * the window active. The accessors look through the delegate each time, so they follow the current
 * run. Taps and lookups go through ScreenItems.
 */
#include "Support/DesktopApp.h"

#include "App/AppDelegate.h"
#include "Bases/NavigationController.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/DesktopRun.h"
#include "Support/ScreenItems.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/HomeViewController.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

DesktopApp::DesktopApp(QString folder, quint16 ntpPort, QSize size)
    : m_folder(std::move(folder))
    , m_ntpPort(ntpPort)
    , m_size(size)
    , m_config(QDir(m_folder).filePath(QStringLiteral("config.json")))
{
    // These variables hold for the whole process and are not restored; they are set before the
    // platform and services are built.
    qputenv("HOME", QDir(m_folder).filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CACHE_HOME", QDir(m_folder).filePath(QStringLiteral("home/.cache")).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(m_folder).filePath(QStringLiteral("home/.local/share")).toUtf8());
    m_platform = std::make_unique<DesktopPlatform>(QSizeF(m_size));
}

DesktopApp::~DesktopApp()
{
    quit();
}

void DesktopApp::configure(const QJsonObject &changes)
{
    QVERIFY(DesktopRun::writeConfig(m_config, changes));
}

void DesktopApp::launch()
{
    AppServices::Dependencies deps =
        DesktopRun::dependencies(m_folder, m_platform.get(), &m_scheduler, m_config, m_ntpPort);
    m_services = std::make_unique<AppServices>(std::move(deps));
    // Cleared before the delegate launches, so it starts with the flag already false.
    m_services->userDefault().isFirstLaunch.set(false);
    m_delegate = std::make_unique<AppDelegate>(*m_services, AppDelegate::Options{true, 0, m_size});
    QVERIFY(m_delegate->didFinishLaunching());
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    // home() stays null until the home screen is on top, so this polls for it.
    QTRY_VERIFY_WITH_TIMEOUT(home() != nullptr, 10000);
    window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

void DesktopApp::quit()
{
    // The delegate was given a reference to the services, so it must go first. Calling this again,
    // as the destructor may, does nothing.
    m_delegate.reset();
    m_services.reset();
}

QQuickWindow *DesktopApp::window() const
{
    return m_delegate ? m_delegate->window() : nullptr;
}

NavigationController *DesktopApp::navigation() const
{
    return m_delegate ? m_delegate->navigation() : nullptr;
}

HomeViewController *DesktopApp::home() const
{
    return navigation() ? qobject_cast<HomeViewController *>(navigation()->topViewController()) : nullptr;
}

QQuickItem *DesktopApp::on(BaseViewController *screen, const QString &name)
{
    return screen ? ScreenItems::find(screen->view(), name) : nullptr;
}

QQuickItem *DesktopApp::onShownPage(BaseViewController *screen, const QString &name)
{
    QQuickItem *list = on(screen, QStringLiteral("resultCollectionView"));
    if (!list)
        return nullptr;
    for (QQuickItem *candidate : ScreenItems::findAll(list, name)) {
        // The left edge in the list's coordinates tells the page: in a list 393 wide, an item at
        // 20 is in sight, while 413 or -373 lies on a neighbouring page.
        const QPointF p = candidate->mapToItem(list, QPointF(0, 0));
        if (candidate->isVisible() && p.x() >= 0 && p.x() < list->width())
            return candidate;
    }
    return nullptr;
}

void DesktopApp::tap(QQuickItem *target) const
{
    QVERIFY(target);
    ScreenItems::tap(window(), target);
}

void DesktopApp::tapOn(BaseViewController *screen, const QString &name) const
{
    QQuickItem *target = nullptr;
    // The lookup is repeated until the item exists, and the last result is kept in target.
    QTRY_VERIFY2((target = on(screen, name)) != nullptr, qPrintable(name));
    tap(target);
}

void DesktopApp::settle() const
{
    QQuickItem *stack = ScreenItems::find(window()->contentItem(), QStringLiteral("navigationHost"));
    QVERIFY(stack);
    QTRY_VERIFY(!stack->property("busy").toBool());
    QTest::qWait(350); // past the tap throttles
}

void DesktopApp::shoot(const QString &name) const
{
    const QString dir = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QVERIFY(window()->grabWindow().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

void DesktopApp::dropPhotos(int count) const
{
    QList<QUrl> urls;
    // Each photo is 80 pixels wider than the one before: 640, 720 and 800 for three.
    for (int i = 0; i < count; ++i) {
        // A sunset of our own: bands of warm colour, a sun, a horizon.
        QImage image(640 + 80 * i, 480, QImage::Format_RGB32);
        QPainter painter(&image);
        // Down the 480 rows the hue goes from 20 to 59 and the brightness from 255 to 96.
        for (int y = 0; y < image.height(); ++y)
            painter.fillRect(0, y, image.width(), 1, QColor::fromHsv(20 + y / 12, 200, 255 - y / 3));
        painter.setBrush(QColor(255, 220, 120));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(image.width() / 2, 300), 70, 70);
        // The sun reaches from row 230 to 370, so this band hides its lowest 30 rows.
        painter.fillRect(0, 340, image.width(), 140, QColor(30, 50, 90));
        painter.end();
        const QString path = QDir(m_folder).filePath(QStringLiteral("photo%1.jpg").arg(i));
        QVERIFY(image.save(path, "JPEG", 90));
        urls << QUrl::fromLocalFile(path);
    }
    // The home screen must be on top here, or home() is null.
    home()->photosDropped(urls);
    // Compares the strip's total, so it expects no photos from earlier.
    QTRY_COMPARE(home()->addPhotoView().photoCount(), count);
}
