#include "Services/Batch/CaptionBatch.h"

#include "Bases/Reactive/Scheduler.h"
#include "Services/Generation/ChatCall.h"
#include "Services/Support/Error.h"

#include <QPointer>
#include <QTimer>
#include <limits>
#include <algorithm>

CaptionBatch::CaptionBatch(CaptionGenerator &generator, Scheduler &scheduler, PhotoPreparationQueue &preparation,
                           QList<QStringList> items, Settings settings, QObject *parent)
    : QObject(parent)
    , m_generator(generator)
    , m_scheduler(scheduler)
    , m_items(std::move(items))
    , m_settings(std::move(settings))
    , m_preparation(preparation)
{
    m_settings.jobs = std::max(1, m_settings.jobs);
    qsizetype largest = 1;
    for (const QStringList &item : std::as_const(m_items))
        largest = std::max(largest, item.size());
    // What the requests in flight hold, and the next item ready to go.
    m_photoLimit = int((m_settings.jobs + 1) * largest);
}

CaptionBatch::~CaptionBatch()
{
    // A cancelled ticket's completion never comes: none reaches this object gone.
    for (const PhotoPreparationQueue::Ticket ticket : std::as_const(m_tickets))
        m_preparation.cancel(ticket);
}

void CaptionBatch::start()
{
    if (m_items.isEmpty()) {
        QMetaObject::invokeMethod(this, [this] { finishIfDone(); }, Qt::QueuedConnection);
        return;
    }
    prepareMore();
}

void CaptionBatch::pauseUntil(qint64 schedulerMs)
{
    m_pausedUntil = std::max(m_pausedUntil, schedulerMs);
}

void CaptionBatch::prepareMore()
{
    // Whole items, in order, while the photos held (being prepared, ready, in
    // flight) stay within the limit; one item at least, however large.
    while (m_stop == Stop::none && m_nextToPrepare < m_items.size()) {
        const QStringList &photos = m_items[m_nextToPrepare];
        if (m_photosHeld > 0 && m_photosHeld + photos.size() > m_photoLimit)
            return;
        const int index = m_nextToPrepare++;
        m_photosHeld += int(photos.size());
        Assembly &assembly = m_assembling[index];
        assembly.outcomes.resize(photos.size());
        for (qsizetype at = 0; at < photos.size(); ++at) {
            auto ticket = std::make_shared<PhotoPreparationQueue::Ticket>(0);
            *ticket = m_preparation.prepare(
                photos[at], m_settings.maxWidth, m_settings.maxHeight,
                [this, index, at, ticket](PhotoPreparation::Outcome outcome) {
                    m_tickets.remove(*ticket);
                    photoPrepared(index, at, std::move(outcome));
                });
            m_tickets.insert(*ticket);
        }
    }
}

void CaptionBatch::photoPrepared(int index, qsizetype at, PhotoPreparation::Outcome outcome)
{
    Assembly &assembly = m_assembling[index];
    assembly.outcomes[at] = std::move(outcome);
    if (++assembly.arrived < assembly.outcomes.size())
        return;
    // Complete: its photos in their order, or the first that could not be prepared.
    Ready ready{index, {}, std::nullopt};
    for (qsizetype i = 0; i < assembly.outcomes.size(); ++i) {
        PhotoPreparation::Outcome &one = *assembly.outcomes[i];
        if (one.photo)
            ready.photos.append(std::move(*one.photo));
        else if (!ready.unreadable)
            ready.unreadable = Unreadable{m_items[index][i], one.refusal};
    }
    m_assembling.remove(index);
    // Items start in their order, whichever worker finished first.
    m_assembled.insert(index, std::move(ready));
    while (m_assembled.contains(m_nextReady))
        m_ready.append(m_assembled.take(m_nextReady++));
    pump();
}

void CaptionBatch::pump()
{
    while (m_stop == Stop::none && !m_ready.isEmpty()) {
        const Ready &next = m_ready.first();
        // An unreadable photo waits its turn like any other, so that one job
        // reports the photos in their order.
        if (inFlight() >= m_settings.jobs)
            return;
        if (m_settings.orderWindow > 0 && next.index >= m_firstUnfinished + m_settings.orderWindow)
            return;
        if (next.unreadable) {
            // Nothing to send: it ends at once.
            Ready ready = m_ready.takeFirst();
            ItemEnd itemEnd;
            itemEnd.index = ready.index;
            itemEnd.photos = m_items[ready.index];
            itemEnd.unreadable = ready.unreadable;
            const int held = int(m_items[ready.index].size());
            QPointer<CaptionBatch> self(this);
            end(std::move(itemEnd), held);
            if (!self)
                return;
            continue;
        }
        const qint64 now = m_scheduler.nowMs();
        if (now < m_pausedUntil) {
            if (!m_pauseTimer) {
                m_pauseTimer = true;
                m_scheduler.schedule(m_pausedUntil - now, this, [this] {
                    m_pauseTimer = false;
                    pump();
                });
            }
            return;
        }
        begin(m_ready.takeFirst());
    }
}

void CaptionBatch::begin(Ready ready)
{
    ++m_checking;
    m_maxInFlight = std::max(m_maxInFlight, inFlight());
    QPointer<CaptionBatch> self(this);
    m_generator.requestTimeAndRefresh([self, ready = std::move(ready)](bool haveTime) mutable {
        if (!self)
            return;
        CaptionBatch &batch = *self;
        --batch.m_checking;
        if (batch.m_stop != Stop::none) {
            batch.releasePhotos(int(batch.m_items[ready.index].size()));
            batch.finishIfDone();
            return;
        }
        if (batch.m_scheduler.nowMs() < batch.m_pausedUntil) {
            // Asked to wait meanwhile: back to the front of the line.
            batch.m_ready.prepend(std::move(ready));
            batch.pump();
            return;
        }
        if (!haveTime) {
            batch.releasePhotos(int(batch.m_items[ready.index].size()));
            batch.stop(Stop::noNetworkTime);
            return;
        }
        // The requests allowed before this one and still in flight count too.
        if (!batch.m_generator.checkUsageLeft(batch.m_sending)) {
            batch.releasePhotos(int(batch.m_items[ready.index].size()));
            batch.stop(Stop::allowanceUsedUp);
            return;
        }
        batch.send(std::move(ready));
    });
}

void CaptionBatch::send(Ready ready)
{
    ++m_sending;
    m_maxInFlight = std::max(m_maxInFlight, inFlight());
    Q_EMIT requestStarted(ready.index);

    QList<JpegDataUrl> links;
    links.reserve(ready.photos.size());
    for (const PhotoModel &photo : std::as_const(ready.photos))
        links.append(photo.link);

    // The completion and the guard race; whichever comes first ends the item.
    // The guard is a timer of the request's own, gone with it: a batch of
    // thousands keeps no timer per finished request.
    struct InFlight
    {
        std::optional<Ready> ready;
        QPointer<QTimer> guard; // a child of the batch: gone with it at the latest
        ~InFlight()
        {
            if (guard)
                guard->deleteLater(); // perhaps from inside its own timeout
        }
    };
    auto state = std::make_shared<InFlight>();
    state->ready = std::move(ready);
    const qint64 startedMs = m_scheduler.nowMs();
    QPointer<CaptionBatch> self(this);
    const auto finish = [self, startedMs](InFlight &inFlight, const GenerationOutcome &outcome) {
        if (!self || !inFlight.ready)
            return;
        if (inFlight.guard)
            inFlight.guard->stop();
        Ready done = std::move(*inFlight.ready);
        inFlight.ready.reset();
        CaptionBatch &batch = *self;
        --batch.m_sending;
        ItemEnd itemEnd;
        itemEnd.index = done.index;
        itemEnd.photos = batch.m_items[done.index];
        itemEnd.outcome = outcome;
        itemEnd.requestMs = batch.m_scheduler.nowMs() - startedMs;
        const int held = int(batch.m_items[done.index].size());
        itemEnd.prepared = std::move(done.photos);
        batch.end(std::move(itemEnd), held);
    };
    state->guard = new QTimer(this);
    state->guard->setSingleShot(true);
    // The timer holds its request weakly: the request's completion owns it.
    connect(state->guard, &QTimer::timeout, this, [finish, weak = std::weak_ptr<InFlight>(state)] {
        const std::shared_ptr<InFlight> inFlight = weak.lock();
        if (!inFlight)
            return;
        GenerationOutcome outcome;
        outcome.status = GenerationOutcome::Status::serviceFailed;
        outcome.error = Error::app(QStringLiteral("the caption service did not answer"));
        finish(*inFlight, outcome);
    });
    state->guard->start(int(std::min<qint64>(m_settings.requestGuardMs, std::numeric_limits<int>::max())));
    const int index = state->ready->index;
    QPointer<CaptionBatch> sender(this);
    ChatCall *call = m_generator.generate(
        m_settings.context, m_settings.options, links,
        [finish, state](const GenerationOutcome &outcome) { finish(*state, outcome); },
        [sender, index](const ResponseData &soFar) {
            if (sender)
                Q_EMIT sender->captionsArriving(index, soFar);
        });
    if (call) {
        connect(call, &ChatCall::busy, this, [this](int seconds) {
            pauseUntil(m_scheduler.nowMs() + qint64(seconds) * 1000);
            Q_EMIT serviceBusy(seconds);
        });
    }
}

void CaptionBatch::end(ItemEnd itemEnd, int heldPhotos)
{
    const int index = itemEnd.index;
    ++m_ended;
    if (index == m_firstUnfinished) {
        ++m_firstUnfinished;
        while (m_finishedAhead.remove(m_firstUnfinished))
            ++m_firstUnfinished;
    } else {
        m_finishedAhead.insert(index);
    }
    QPointer<CaptionBatch> self(this);
    Q_EMIT itemEnded(itemEnd);
    if (!self)
        return;
    itemEnd = ItemEnd(); // its photos go before the next are prepared
    releasePhotos(heldPhotos);
    pump();
    if (self)
        finishIfDone();
}

void CaptionBatch::releasePhotos(int count)
{
    m_photosHeld = std::max(0, m_photosHeld - count);
    prepareMore();
}

void CaptionBatch::stop(Stop why)
{
    if (m_stop == Stop::none)
        m_stop = why;
    // Nothing more starts: what waits is dropped, and nothing more is prepared.
    m_ready.clear();
    m_assembled.clear();
    m_assembling.clear();
    for (const PhotoPreparationQueue::Ticket ticket : std::exchange(m_tickets, {}))
        m_preparation.cancel(ticket);
    finishIfDone();
}

void CaptionBatch::finishIfDone()
{
    if (m_finished)
        return;
    const bool allEnded = m_ended == m_items.size();
    const bool stoppedAndQuiet = m_stop != Stop::none && inFlight() == 0;
    if (!allEnded && !stoppedAndQuiet)
        return;
    m_finished = true;
    Q_EMIT finished(m_stop);
}
