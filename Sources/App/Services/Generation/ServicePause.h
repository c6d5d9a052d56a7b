#pragma once

#include <QObject>
#include <functional>

class Scheduler;

// A pause every request to one caption service keeps: after a busy answer
// (429, 503) nothing is sent to the service until the pause is over, whether
// it is the request that was told to wait or others running beside it (the
// batch command's workers under --jobs N pause together). The time is the
// Scheduler's, so tests move it on instead of sleeping.
class ServicePause : public QObject
{
    Q_OBJECT
public:
    explicit ServicePause(Scheduler &scheduler, QObject *parent = nullptr);

    // Nothing is sent before now + ms; a pause already longer stays as it is.
    void pauseFor(qint64 ms);
    // Milliseconds until the pause is over; 0 when there is none.
    [[nodiscard]] qint64 remainingMs() const;

    // Runs `go` once the pause is over: at once (inside this call) when there
    // is none, else later, on the context's thread; never once the context is
    // gone. A pause made longer meanwhile is waited out too.
    void whenOver(QObject *context, std::function<void()> go);

Q_SIGNALS:
    // A pause began or grew; `ms` is what is left of it.
    void paused(qint64 ms);

private:
    Scheduler &m_scheduler;
    qint64 m_untilMs = 0;
    bool m_started = false; // m_untilMs is meaningful
};
