/*
 * Runs delayed work on Qt timers or on a clock moved by hand, which keeps its tasks unsorted and
 * picks the earliest each round.
 */
#include "Bases/Reactive/Scheduler.h"

#include <QTimer>
#include <algorithm>

MainScheduler::MainScheduler()
{
    m_clock.start();
}

qint64 MainScheduler::nowMs() const
{
    return m_clock.elapsed();
}

void MainScheduler::schedule(qint64 delayMs, QObject *context, std::function<void()> fn)
{
    const auto delay = std::chrono::milliseconds(std::max<qint64>(0, delayMs));
    if (context)
        QTimer::singleShot(delay, context, std::move(fn));
    else
        QTimer::singleShot(delay, std::move(fn));
}

void ManualScheduler::schedule(qint64 delayMs, QObject *context, std::function<void()> fn)
{
    m_tasks.push_back(Task{m_now + std::max<qint64>(0, delayMs), m_seq++, QPointer<QObject>(context),
                           context != nullptr, std::move(fn)});
}

void ManualScheduler::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    for (;;) {
        // Searched afresh each round because a task may schedule another: from 0, advance(100)
        // runs a task due at 40 and also the one it adds with a delay of 50, at 90.
        auto next = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task &a, const Task &b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (next == m_tasks.end() || next->due > target)
            break;
        // Moved out and erased before it runs, since a schedule() call inside it may reallocate
        // the vector.
        Task task = std::move(*next);
        m_tasks.erase(next);
        m_now = std::max(m_now, task.due); // a late task runs "now", time never goes back
        if (!task.hasContext || task.context)
            task.fn();
    }
    m_now = target;
}
