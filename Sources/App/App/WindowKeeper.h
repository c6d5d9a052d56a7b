#pragma once

#include "Platform/WindowPlacement.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QWindow;
class Scheduler;
class UserDefaultService;

// Puts the app's window where its placement says (the position only where
// the app may place windows; its size it is made with), shows it as it was
// left, maximised or not, and keeps how the user leaves it on each screen: a move, a resize
// or a change of state reaches the preferences once the window has been left
// alone for SettleMs, and at the latest when the keeper goes.
class WindowKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int SettleMs = 500;

    WindowKeeper(QWindow &window, const WindowPlacement::Placement &placement, UserDefaultService &userDefault,
                 Scheduler &scheduler, QObject *parent = nullptr);
    ~WindowKeeper() override;

    void show();

private:
    void changed();
    void write();

    QPointer<QWindow> m_window;
    UserDefaultService &m_userDefault;
    Scheduler &m_scheduler;
    bool m_maximized;
    std::optional<WindowPlacement::Saved> m_last;
    QString m_lastScreen;
    bool m_writePending = false;
};
