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
    if (auto action = std::exchange(m_pending, {}))
        sendNow(std::move(action));
}
