/*
 * Holds one end time for a service's pause: pauseFor() can only move it later, and whenOver()
 * waits for it to pass.
 */
#include "Services/Generation/ServicePause.h"

#include "Bases/Reactive/Scheduler.h"

#include <QPointer>
#include <algorithm>

ServicePause::ServicePause(Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

void ServicePause::pauseFor(qint64 ms)
{
    const qint64 until = m_scheduler.nowMs() + std::max<qint64>(0, ms);
    if (m_started && until <= m_untilMs)
        return;
    m_untilMs = until;
    m_started = true;
    Q_EMIT paused(remainingMs());
}

qint64 ServicePause::remainingMs() const
{
    return m_started ? std::max<qint64>(0, m_untilMs - m_scheduler.nowMs()) : 0;
}

void ServicePause::whenOver(QObject *context, std::function<void()> go)
{
    const qint64 left = remainingMs();
    if (left == 0) {
        go();
        return;
    }
    // The pause may have grown during the wait, so the callback asks again instead of running `go`
    // directly. The QPointer makes it do nothing if this object has been destroyed by then.
    QPointer<ServicePause> self(this);
    m_scheduler.schedule(left, context, [self, context, go = std::move(go)]() mutable {
        if (self)
            self->whenOver(context, std::move(go));
    });
}
