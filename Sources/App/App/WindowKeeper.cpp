/*
 * Restores a window's position and maximised state, then stores later changes in the preferences,
 * screen by screen. The constructor places the window before connecting its signals, and show()
 * makes it visible. Each signal leads to changed(), which keeps at most one write() scheduled;
 * write() stores the placement only if it differs from the last one known.
 */
#include "App/WindowKeeper.h"

#include "Bases/Reactive/Scheduler.h"
#include "Services/Settings/UserDefaultService.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

WindowKeeper::WindowKeeper(QWindow &window, const WindowPlacement::Placement &placement, UserDefaultService &userDefault,
                           Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_window(&window)
    , m_userDefault(userDefault)
    , m_scheduler(scheduler)
    , m_maximized(placement.maximized)
    , m_last(userDefault.windowPlacement.get().on(placement.screenKey))
    , m_lastScreen(placement.screenKey)
{
    // The size and the minimum are the window's from its creation.
    if (placement.position) {
        // When no connected screen has this key, the window keeps the screen it is on.
        for (QScreen *screen : QGuiApplication::screens())
            if (WindowPlacement::screenKey(screen) == placement.screenKey)
                window.setScreen(screen);
        window.setFramePosition(*placement.position);
    }
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(&window, signal, this, &WindowKeeper::changed);
    connect(&window, &QWindow::windowStateChanged, this, &WindowKeeper::changed);
    connect(&window, &QWindow::screenChanged, this, &WindowKeeper::changed);
}

WindowKeeper::~WindowKeeper()
{
    if (m_writePending)
        write();
}

void WindowKeeper::show()
{
    // The QPointer turns null once the window is destroyed, which may happen before the keeper
    // goes.
    if (!m_window)
        return;
    if (m_maximized)
        m_window->showMaximized();
    else
        m_window->show();
}

void WindowKeeper::changed()
{
    // One write for a drag or a resize: what the window is when it has been still a moment.
    if (m_writePending)
        return;
    m_writePending = true;
    m_scheduler.schedule(SettleMs, this, [this] { write(); });
}

void WindowKeeper::write()
{
    // Cleared before the early returns below, or a write that stores nothing would block all later
    // ones.
    m_writePending = false;
    if (!m_window)
        return;
    const QString screen = WindowPlacement::screenKey(m_window->screen());
    const std::optional<WindowPlacement::Saved> saved = WindowPlacement::current(*m_window, m_last);
    // The same geometry on another screen still counts as a change, since placements are
    // remembered per screen.
    if (!saved || (saved == m_last && screen == m_lastScreen))
        return;
    m_last = saved;
    m_lastScreen = screen;
    m_userDefault.windowPlacement.set(WindowPlacement::remember(m_userDefault.windowPlacement.get(), screen, *saved));
}
