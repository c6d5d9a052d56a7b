#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class Scheduler;

// "First acts at once, the last of the window acts at its end": the first event
// runs immediately; events that arrive less than `window` after the last one
// that ran are held, the newest replacing older ones, and the held one runs when
// the window closes. Running an event starts a new window.
class Throttle
{
public:
    Throttle(Scheduler &scheduler, qint64 windowMs, QObject *context);

    void push(std::function<void()> action);

    // Wraps a handler so each call goes through a fresh throttle, for use as a slot:
    //   connect(button, &Button::tapped, this, Throttle::wrap(s, 300, this, [this] { ... }));
    template <typename... Args, typename Fn>
    static std::function<void(Args...)> wrap(Scheduler &scheduler, qint64 windowMs, QObject *context, Fn fn)
    {
        auto throttle = std::make_shared<Throttle>(scheduler, windowMs, context);
        return [throttle, fn](Args... args) { throttle->push([fn, args...] { fn(args...); }); };
    }

private:
    void sendNow(std::function<void()> action);
    void flush();

    Scheduler &m_scheduler;
    qint64 m_window;
    QPointer<QObject> m_context;
    std::optional<qint64> m_lastSent;
    std::function<void()> m_pending;
    bool m_timerArmed = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The windows the screens use.
namespace ThrottleWindow {
inline constexpr qint64 Tap = 300;  // buttons and switches of the home, settings and icon screens
inline constexpr qint64 Save = 200; // "Save" in the mood and audience pickers
} // namespace ThrottleWindow
