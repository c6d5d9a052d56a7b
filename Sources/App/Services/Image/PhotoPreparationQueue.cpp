/*
 * Runs each photo preparation on a pool thread and brings its outcome back to the queue's own
 * thread as a queued call. The ticket map is touched only on that thread, so it needs no lock. A
 * worker shares just its job, whose flag carries a cancel across.
 */
#include "Services/Image/PhotoPreparationQueue.h"

#include <QPointer>
#include <atomic>

struct PhotoPreparationQueue::Job
{
    QString path;
    double maxWidth = 0;
    double maxHeight = 0;
    Completion completion;
    // The decode gets this flag's address, so the worker's own shared pointer must keep the job
    // alive after cancel() drops the map's.
    std::atomic<bool> cancelled{false};
};

PhotoPreparationQueue::PhotoPreparationQueue(int workers, DecodeBudget *budget, QObject *parent)
    : QObject(parent)
    , m_budget(budget ? budget : &DecodeBudget::shared())
{
    m_pool.setMaxThreadCount(std::max(1, workers));
}

PhotoPreparationQueue::~PhotoPreparationQueue()
{
    for (const std::shared_ptr<Job> &job : std::as_const(m_jobs))
        job->cancelled = true;
    m_pool.clear(); // those not started never run
    m_pool.waitForDone();
}

PhotoPreparationQueue::Ticket PhotoPreparationQueue::prepare(const QString &path, double maxWidth, double maxHeight,
                                                             Completion completion)
{
    const Ticket ticket = ++m_lastTicket;
    auto job = std::make_shared<Job>();
    job->path = path;
    job->maxWidth = maxWidth;
    job->maxHeight = maxHeight;
    job->completion = std::move(completion);
    m_jobs.insert(ticket, job);
    DecodeBudget *budget = m_budget;
    // The worker holds the job, not the queue: the queue waits for its
    // workers before it goes, and a result posted to it meanwhile is dropped
    // with it.
    m_pool.start([this, ticket, job, budget] {
        if (job->cancelled.load())
            return;
        PhotoPreparation::Outcome outcome =
            PhotoPreparation::prepare(job->path, job->maxWidth, job->maxHeight, {budget, &job->cancelled});
        if (job->cancelled.load())
            return;
        QMetaObject::invokeMethod(
            this, [this, ticket, outcome = std::move(outcome)]() mutable { finish(ticket, std::move(outcome)); },
            Qt::QueuedConnection);
    });
    return ticket;
}

void PhotoPreparationQueue::cancel(Ticket ticket)
{
    // With the entry gone, finish() finds no job for this ticket, even when its call is already
    // posted.
    if (const std::shared_ptr<Job> job = m_jobs.take(ticket))
        job->cancelled = true;
}

void PhotoPreparationQueue::finish(Ticket ticket, PhotoPreparation::Outcome outcome)
{
    // Taken out before the completion runs, so pendingCount() no longer counts this photo and the
    // completion may queue or cancel others.
    const std::shared_ptr<Job> job = m_jobs.take(ticket);
    if (!job || job->cancelled.load())
        return; // cancelled after the worker looked
    if (job->completion)
        job->completion(std::move(outcome));
}
