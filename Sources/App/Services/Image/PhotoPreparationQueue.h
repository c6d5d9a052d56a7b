#pragma once

#include "Services/Image/DecodeBudget.h"
#include "Services/Image/PhotoPreparation.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>

// Prepares photo files on worker threads (PhotoPreparation::prepare, under a
// DecodeBudget), for callers that must not wait: the UI thread, or a command
// that prepares the next photos while a request is in flight. Each
// completion runs later on the thread this queue lives on (its event loop),
// never inside prepare(), exactly once - unless cancel() came first, then
// never. prepare() and cancel() are called on that thread too. Files start
// in the order they were queued; as several run at once they may end in
// another order, so a caller that shows them in order keeps its own places
// for them (the photo strip's placeholder tiles).
//
// Preparing ahead on a command line, on the main thread with its event loop:
//
//     PhotoPreparationQueue queue;
//     // For each photo of the next generation(s), a slot its result lands in:
//     auto slot = std::make_shared<std::optional<PhotoPreparation::Outcome>>();
//     const auto ticket = queue.prepare(path, maxWidth, maxHeight, [slot, &session](auto outcome) {
//         *slot = std::move(outcome);
//         session.wake();
//     });
//     // ... send the current generation; when this photo is needed:
//     session.waitUntil([&] { return slot->has_value(); }, timeoutMs);
//     // or, when it no longer is: queue.cancel(ticket);
//
// CaptionRun (App/CommandLine) does this for the next generation's photos.
// The workers share the
// process's decode budget with everything else that decodes photos, so many
// files queued at once hold memory for as many as fit, not for all; a photo
// past the whole budget completes at once with its refusal. A caller that
// stops wanting a photo (a tile deleted, a screen closed, Ctrl+C) cancels
// its ticket, and the decode stops at its next row or read.
class PhotoPreparationQueue : public QObject
{
    Q_OBJECT
public:
    using Ticket = quint64;
    using Completion = std::function<void(PhotoPreparation::Outcome)>;

    // Two workers: each JPEG decode already takes two threads (the decoder
    // and StreamingScaler's), and the budget keeps large ones apart anyway.
    static constexpr int DefaultWorkers = 2;

    explicit PhotoPreparationQueue(int workers = DefaultWorkers, DecodeBudget *budget = nullptr,
                                   QObject *parent = nullptr);
    // Cancels what is left and waits for the workers, which stop at their
    // next row or read.
    ~PhotoPreparationQueue() override;

    // Queues one file for the box maxWidth × maxHeight. The ticket is never 0.
    Ticket prepare(const QString &path, double maxWidth, double maxHeight, Completion completion);
    // Drops the result and stops the preparation at its next step; a ticket
    // already completed (or unknown) is left alone.
    void cancel(Ticket ticket);
    // Queued or running, not yet completed or cancelled.
    [[nodiscard]] int pendingCount() const { return int(m_jobs.size()); }

private:
    struct Job;
    void finish(Ticket ticket, PhotoPreparation::Outcome outcome);

    QThreadPool m_pool;
    DecodeBudget *m_budget;
    Ticket m_lastTicket = 0;
    QHash<Ticket, std::shared_ptr<Job>> m_jobs;
};
