#pragma once

#include "Bases/Reactive/Scheduler.h"
#include "Platform/DesktopPlatform.h"
#include "Services/AppServices.h"

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <memory>

class AppDelegate;
class BaseViewController;
class HomeViewController;
class NavigationController;
class QQuickItem;
class QQuickWindow;

// The whole app as it runs on the desktop (DesktopPlatform, the real
// configuration and SNTP clients, a window of the phone's size), for tests on
// a real X server: launch and quit it, find and tap what it shows, shoot it.
// The helpers report failures through QTest; a test checks
// QTest::currentTestFailed() where it matters.
class DesktopApp
{
public:
    // `folder` holds the settings, data and configuration; `ntpPort`: the
    // test's SNTP responder on 127.0.0.1.
    DesktopApp(QString folder, quint16 ntpPort, QSize size = {393, 852});
    ~DesktopApp();

    // The bundled configuration with these entries changed, written where
    // launch() reads it.
    void configure(const QJsonObject &changes);
    void launch();
    void quit();

    [[nodiscard]] QQuickWindow *window() const;
    [[nodiscard]] NavigationController *navigation() const;
    [[nodiscard]] HomeViewController *home() const;
    [[nodiscard]] AppServices &services() const { return *m_services; }

    // The first visible item of that name on a screen.
    static QQuickItem *on(BaseViewController *screen, const QString &name);
    // The item of that name on the results page in sight.
    static QQuickItem *onShownPage(BaseViewController *screen, const QString &name);
    void tap(QQuickItem *target) const;
    void tapOn(BaseViewController *screen, const QString &name) const;
    // Transitions over and past the tap throttles.
    void settle() const;
    // With QUILLORA_SCREENSHOT_DIR set, the window as <name>.png there.
    void shoot(const QString &name) const;
    // `count` photos dropped on the home screen, waited for in the strip.
    void dropPhotos(int count) const;

private:
    QString m_folder;
    quint16 m_ntpPort;
    QSize m_size;
    QString m_config;
    std::unique_ptr<DesktopPlatform> m_platform;
    MainScheduler m_scheduler;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<AppDelegate> m_delegate;
};
