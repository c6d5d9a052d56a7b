#pragma once

#include "Services/Generation/CaptionGenerator.h"
#include "Services/Image/PhotoModel.h"
#include "Services/Image/PhotoPreparationQueue.h"
#include "Services/Settings/StoredModels.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>

class Scheduler;

// Many generations, up to `jobs` requests in flight at once: the batch behind
// `quillora caption --each`. Each item is one generation (one photo, or every
// photo of a single generation); its photos are prepared ahead on a worker,
// at most (jobs + 1) items' worth held at once. Every request goes through the
// caption generator as one from the home screen does: network time, the
// allowance (with the requests already allowed and still in flight counted
// against it, so N workers never overspend it), the request, the count.
//
// When the allowance is used up or there is no network time, no further item
// starts; the ones in flight end and are reported, then the batch finishes
// with that stop. Items never started are not reported: a later run (the
// command's --resume) does them. pauseUntil() holds back every start, for
// a service that asked the client to wait.
class CaptionBatch : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        QString context;
        CaptionOptionModel options;
        int jobs = 1;
        // Items may start at most this far past the first unfinished one
        // (0: no bound), so that output kept in the items' order holds only
        // a few finished results at a time, however slow one request is.
        int orderWindow = 0;
        double maxWidth = 0; // the upload box
        double maxHeight = 0;
        // A completion that never comes (a client fault) ends the item after this.
        qint64 requestGuardMs = 15 * 60 * 1000;
    };

    // A photo that could not be prepared, and why when the user should know
    // more than that (a decode past the memory budget).
    struct Unreadable
    {
        QString path;
        QString refusal;
    };

    // How one item ended.
    struct ItemEnd
    {
        int index = 0;
        QStringList photos;
        // The photo that could not be prepared (nothing was sent), if any.
        std::optional<Unreadable> unreadable;
        // The generation's outcome otherwise.
        GenerationOutcome outcome;
        // The prepared photos, for the history; empty when one was unreadable.
        QList<PhotoModel> prepared;
        qint64 requestMs = 0;
        [[nodiscard]] bool ok() const { return !unreadable && outcome.ok(); }
    };

    enum class Stop {
        none,            // every item ended
        allowanceUsedUp, // the allowance allowed no further request
        noNetworkTime,   // the allowance could not be checked
    };

    CaptionBatch(CaptionGenerator &generator, Scheduler &scheduler, PhotoPreparationQueue &preparation,
                 QList<QStringList> items, Settings settings, QObject *parent = nullptr);
    // Its photos still queued for preparation are cancelled.
    ~CaptionBatch() override;

    void start();
    // No item starts before the scheduler's clock reads this (its nowMs()).
    void pauseUntil(qint64 schedulerMs);

    [[nodiscard]] int inFlight() const { return m_checking + m_sending; }
    [[nodiscard]] int maxInFlight() const { return m_maxInFlight; }

Q_SIGNALS:
    void itemEnded(const CaptionBatch::ItemEnd &end);
    void finished(CaptionBatch::Stop stop);
    // A request starts: the batch goes on while it waits.
    void requestStarted(int index);
    // A streamed reply's captions so far, as they are written.
    void captionsArriving(int index, const ResponseData &soFar);
    // A request was told the service is busy: it, and every start, waits
    // `seconds` (the client holds back every request meanwhile).
    void serviceBusy(int seconds);

private:
    struct Ready
    {
        int index;
        QList<PhotoModel> photos;
        std::optional<Unreadable> unreadable;
    };

    // What has arrived of an item whose photos are being prepared.
    struct Assembly
    {
        QList<std::optional<PhotoPreparation::Outcome>> outcomes;
        qsizetype arrived = 0;
    };

    void prepareMore();
    void photoPrepared(int index, qsizetype at, PhotoPreparation::Outcome outcome);
    void pump();
    void begin(Ready ready);
    void send(Ready ready);
    void end(ItemEnd itemEnd, int heldPhotos);
    void releasePhotos(int count);
    void stop(Stop why);
    void finishIfDone();

    CaptionGenerator &m_generator;
    Scheduler &m_scheduler;
    QList<QStringList> m_items;
    Settings m_settings;
    PhotoPreparationQueue &m_preparation;

    int m_photoLimit = 0;  // photos held at once, at most
    int m_photosHeld = 0;  // queued for preparation, ready or in flight
    int m_nextToPrepare = 0;
    QHash<int, Assembly> m_assembling;
    QSet<PhotoPreparationQueue::Ticket> m_tickets; // queued, not yet prepared
    QMap<int, Ready> m_assembled; // prepared ahead of an earlier item
    int m_nextReady = 0;
    QList<Ready> m_ready; // prepared, in order, not yet started
    int m_firstUnfinished = 0;
    QSet<int> m_finishedAhead; // finished past m_firstUnfinished
    int m_ended = 0;
    int m_checking = 0; // waiting for network time and the allowance
    int m_sending = 0;  // allowed and in flight
    int m_maxInFlight = 0;
    qint64 m_pausedUntil = 0;
    bool m_pauseTimer = false;
    Stop m_stop = Stop::none;
    bool m_finished = false;
};
