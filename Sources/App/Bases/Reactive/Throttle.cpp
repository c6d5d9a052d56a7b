#include "Bases/Reactive/Throttle.h"

#include "Bases/Reactive/Scheduler.h"

Throttle::Throttle(Scheduler &scheduler, qint64 windowMs, QObject *context)
    : m_scheduler(scheduler)
    , m_window(windowMs)
    , m_context(context)
{
}

void Throttle::push(std::function<void()> action)
{
    const qint64 now = m_scheduler.nowMs();
    if (!m_lastSent || now - *m_lastSent >= m_window) {
        sendNow(std::move(action));
        return;
    }
    m_pending = std::move(action);
    if (m_timerArmed)
        return;
    m_timerArmed = true;
    std::weak_ptr<bool> alive = m_alive;
    m_scheduler.schedule(*m_lastSent + m_window - now, m_context.data(), [this, alive] {
        if (alive.lock())
            flush();
    });
}

void Throttle::sendNow(std::function<void()> action)
{
    m_pending = {};
    m_lastSent = m_scheduler.nowMs();
    action();
}

void Throttle::flush()
{
    m_timerArmed = false;
    if (!m_pending)
        return;
    // A timer that fires late (the thread was busy) may find that an event ran
    // since it was armed: the held one then waits for the rest of that window.
    const qint64 elapsed = m_scheduler.nowMs() - *m_lastSent;
    if (elapsed < m_window) {
        m_timerArmed = true;
        std::weak_ptr<bool> alive = m_alive;
        m_scheduler.schedule(m_window - elapsed, m_context.data(), [this, alive] {
            if (alive.lock())
                flush();
        });
        return;
    }
    sendNow(std::exchange(m_pending, {}));
}
