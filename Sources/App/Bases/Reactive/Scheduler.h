#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <functional>
#include <vector>

// Time and delayed work for everything that waits: throttles, the splash's
// routing delay, the rating card's delayed hide. Tests drive a ManualScheduler
// instead of sleeping.
class Scheduler
{
public:
    virtual ~Scheduler() = default;

    // Monotonic milliseconds; only differences are meaningful.
    [[nodiscard]] virtual qint64 nowMs() const = 0;

    // Runs fn on the context's thread after delayMs; dropped if the context is gone by then.
    virtual void schedule(qint64 delayMs, QObject *context, std::function<void()> fn) = 0;
};

// The real clock and the event loop's timers.
class MainScheduler final : public Scheduler
{
public:
    MainScheduler();
    [[nodiscard]] qint64 nowMs() const override;
    void schedule(qint64 delayMs, QObject *context, std::function<void()> fn) override;

private:
    QElapsedTimer m_clock;
};

// A clock that only moves when told to. advance() runs every task that falls
// due, in due order (ties in the order they were scheduled), with the clock set
// to each task's due time while it runs.
class ManualScheduler final : public Scheduler
{
public:
    [[nodiscard]] qint64 nowMs() const override { return m_now; }
    void schedule(qint64 delayMs, QObject *context, std::function<void()> fn) override;

    void advance(qint64 ms);
    // Time passes while the thread is busy: nothing runs until the next advance().
    void stall(qint64 ms) { m_now += ms; }
    [[nodiscard]] int pendingCount() const { return int(m_tasks.size()); }

private:
    struct Task
    {
        qint64 due;
        quint64 seq;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> fn;
    };
    qint64 m_now = 0;
    quint64 m_seq = 0;
    std::vector<Task> m_tasks;
};
