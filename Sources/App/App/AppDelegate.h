#pragma once

#include "Services/Settings/PreferenceStore.h"

#include <QObject>
#include <QSize>
#include <memory>

class AppServices;
class DeeplinkCoordinatorProtocol;
class NavigationController;
class QQmlApplicationEngine;
class QQuickWindow;
class WindowKeeper;

// The app's entry: the launch sequence, the application-state notifications
// and custom URLs. Tests run it without a window (the stack then works headless).
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        bool createWindow = true;
        int launchHoldMs = 1000; // the launch screen stays this much longer
        QSize windowSize{393, 852};
        // Instead of windowSize: the phone's size fitted to the screen, or the
        // window as the user left it there the last time (WindowKeeper).
        bool rememberPlacement = false;
    };

    // After the screens settle (a transition ended, a sheet went), this long
    // for the window to draw without what left, then freed memory goes back.
    static constexpr int MemoryReleaseDelayMs = 500;
    // Preference writes of the launch reach the disk after the first frame,
    // or this long after launching should the window never draw.
    static constexpr int LaunchWritesLatestMs = 3000;

    AppDelegate(AppServices &services, Options options, QObject *parent = nullptr);
    ~AppDelegate() override;

    bool didFinishLaunching();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    // A custom URL, as the text that arrived; true when a handler took it.
    bool openURL(const QString &url);

    [[nodiscard]] NavigationController *navigation() const { return m_navigation.get(); }
    [[nodiscard]] QQuickWindow *window() const;
    [[nodiscard]] QQmlApplicationEngine *engine() const { return m_engine.get(); }

private:
    DeeplinkCoordinatorProtocol &deeplinkCoordinator();
    void releaseMemoryOnceSettled();

    AppServices &m_services;
    Options m_options;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<NavigationController> m_navigation;
    std::unique_ptr<DeeplinkCoordinatorProtocol> m_deeplinkCoordinator;
    std::unique_ptr<WindowKeeper> m_windowKeeper;
    // Open from the first-run writes until the first frame is out.
    std::unique_ptr<PreferenceStore::Batch> m_launchWrites;
    bool m_memoryReleasePending = false;
};
