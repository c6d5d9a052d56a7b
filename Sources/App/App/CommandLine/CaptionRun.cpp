/*
 * Carries out one checked CaptionRequest: the photos become the items of a CaptionBatch, and what
 * comes back goes to a ResultPrinter. The batch reports through signals, whose handlers print,
 * count and remember the first failure while run() waits in the session. A handler that has to end
 * the run sets stop or m_writeError and then wakes the session, whose wait looks at both. The exit
 * code is then chosen in a fixed order: write error, interrupt, the batch's reason to stop, first
 * failed photo.
 */
#include "App/CommandLine/CaptionRun.h"

#include "App/CommandLine/CommandLine.h"
#include "App/CommandLine/CommandSession.h"
#include "App/CommandLine/ResultPrinter.h"
#include "Bases/Reactive/Scheduler.h"
#include "Services/AppServices.h"
#include "Services/Batch/BatchProgress.h"
#include "Services/Batch/CaptionBatch.h"
#include "Services/Generation/APIClient.h"
#include "Services/Generation/CaptionGenerator.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/History/HistoryRecorder.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimer>
#include <limits>
#include <optional>

namespace CommandLine {
namespace {

// The status line is redrawn at least this often, for its rate and ETA.
constexpr int StatusRedrawMs = 1000;
// Results kept in the photos' order may run this many jobs' worth ahead of
// the first unfinished photo before the batch waits for it.
constexpr int OrderWindowPerJob = 4;

// Why a photo on the command line cannot be used.
QString unreadableReason(const QString &path)
{
    // The order of the tests decides the message: a missing file would fail the later tests as
    // well. The last answer is what remains when the file system shows nothing wrong, so the
    // content must be the cause.
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("no such file");
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    if (!info.isReadable())
        return QStringLiteral("permission denied");
    return QStringLiteral("not a complete picture in a format Quillora reads (JPEG, PNG, WebP, HEIF, GIF, BMP)");
}

// The service answered with success, but not with a chat reply the client
// reads (not JSON, no choice): the reply, not the service, failed.
bool isUnreadableReply(const Error &error)
{
    // The decoding error is built only to get at its domain, so its text plays no part, while
    // noDataError is compared as a whole error.
    return error.domain == GenerationErrors::decoding(QString()).domain || error == APIClient::noDataError();
}

// What an item's end means for the user: an exit code and a message.
Generated describe(const CaptionBatch::ItemEnd &end)
{
    // Photos and model are filled in before the cases part, so a failure still names the photos it
    // belongs to.
    Generated result;
    result.photos = end.photos;
    result.model = end.outcome.model;
    // Comes before the status, since a photo that could not be read is the user's to mend and
    // exits as a usage error. A refusal given with the photo is used as it stands; the file is
    // looked at only without one.
    if (end.unreadable) {
        result.code = UsageError;
        result.message = QStringLiteral("%1: %2").arg(end.unreadable->path, end.unreadable->refusal.isEmpty()
                                                                               ? unreadableReason(end.unreadable->path)
                                                                               : end.unreadable->refusal);
        return result;
    }
    const GenerationOutcome &outcome = end.outcome;
    switch (outcome.status) {
    case GenerationOutcome::Status::captions:
        // The captions are taken before the error is looked at, so a reply cut short gives both
        // its captions and a failure code.
        for (const DescriptionItem &item : outcome.captions.data)
            result.captions.append(item.describe);
        result.altTexts = outcome.altTexts;
        if (outcome.error) {
            // Counted and kept, but the reply stopped short of its end.
            result.code = ServiceFailed;
            result.message = outcome.error->description;
        }
        return result;
    case GenerationOutcome::Status::serviceFailed:
        // A reply that arrived but could not be read has this status too. It is sorted out first,
        // or it would exit as a failed service (3) instead of an unusable answer (6).
        if (outcome.error && isUnreadableReply(*outcome.error)) {
            result.code = Undecodable;
            result.message = QStringLiteral("the service's reply could not be read: %1").arg(outcome.error->description);
            return result;
        }
        result.code = ServiceFailed;
        result.message = QStringLiteral("the caption service failed: %1")
                             .arg(outcome.error ? outcome.error->description : QStringLiteral("no answer"));
        return result;
    case GenerationOutcome::Status::cancelled: // nothing here cancels a call; Ctrl+C ends the run
        result.code = Interrupted;
        result.message = QStringLiteral("the request was cancelled");
        return result;
    case GenerationOutcome::Status::undecodable:
        result.code = Undecodable;
        // A refusal, a cut-off reply or an empty list says so in its own words.
        if (outcome.error && outcome.error->domain == GenerationErrors::replyDomain())
            result.message = outcome.error->description;
        else
            result.message = QStringLiteral("the service's reply held no caption list: %1")
                                 .arg(outcome.error ? outcome.error->description : QString());
        return result;
    }
    // Each case above returns by itself, so this is reached only for a status none of them names.
    return result;
}

// Holds what the signal handlers share during one run. Nothing sets the counters, the first
// failure or the write error back, so an object is good for a single call of run().
class CaptionRun
{
public:
    // The printer is built from m_request, because the parameter has been moved from by then.
    // Members are initialised in the order they are declared, so m_request must stay declared
    // before m_printer.
    CaptionRun(CommandSession &session, CaptionRequest request)
        : m_session(session)
        , m_services(session.services())
        , m_request(std::move(request))
        , m_printer(m_request.format, m_request.each)
    {
    }

    int run()
    {
        // The file is opened before the batch is made, so a path that cannot be used costs no
        // request. It ends as UsageError; a write that fails later ends as OutputFailed.
        if (!m_request.outputPath.isEmpty()) {
            if (const std::optional<Error> error = m_printer.openFile(m_request.outputPath)) {
                m_session.error(QStringLiteral("quillora caption: %1").arg(error->description));
                return UsageError;
            }
        }
        const QStringList &photos = m_request.plan.photos;
        QList<QStringList> items;
        // Three photos give three items of one with --each, or one item of three without. With
        // --each an item's index is also its place in plan.photos, which the stamps and the first
        // failure rely on.
        if (m_request.each) {
            items.reserve(photos.size());
            for (const QString &photo : photos)
                items.append(QStringList{photo});
        } else {
            items.append(photos);
        }

        const LimitConfigModel limits = m_services.remoteConfig().limitConfigPublisher().value();
        CaptionBatch::Settings settings;
        settings.context = m_request.context;
        settings.options = m_request.options;
        settings.jobs = m_request.each ? m_request.jobs : 1;
        // Text and json keep the photos' order, so early results have to be held back; with 8 jobs
        // the window is 4 * 8 = 32. jsonl lines go out as they end and need no window.
        settings.orderWindow = m_request.each && m_request.format != Format::jsonl ? OrderWindowPerJob * settings.jobs : 0;
        settings.maxWidth = double(limits.maxWidth);
        settings.maxHeight = double(limits.maxHeight);
        // The client gets the same number as the batch, so the two limits on parallel requests
        // agree.
        m_services.apiClient().setRequestsAtOnce(settings.jobs);

        CaptionBatch batch(m_services.captionGenerator(), m_services.scheduler(), m_services.photoPreparation(), items,
                           settings);
        // Empty until the batch says it has finished. It stays empty when a write error or Ctrl+C
        // ends the wait first.
        std::optional<CaptionBatch::Stop> stop;
        // The batch is its own receiver because CaptionRun is not a QObject; the connections end
        // with the batch.
        QObject::connect(&batch, &CaptionBatch::itemEnded, &batch,
                         [this](const CaptionBatch::ItemEnd &end) { itemEnded(end); });
        QObject::connect(&batch, &CaptionBatch::captionsArriving, &batch,
                         [this](int index, const ResponseData &soFar) {
                             // More captions can arrive between the failed write and the end of
                             // the wait, and nothing may be added to the output by then.
                             if (m_writeError)
                                 return;
                             const QStringList photos = m_request.each
                                                            ? QStringList{m_request.plan.photos.value(index)}
                                                            : m_request.plan.photos;
                             if (std::optional<Error> error = m_printer.printArriving(index, photos, soFar)) {
                                 // A handler cannot return from run(), so it leaves the error here
                                 // and wakes the session to look at its condition again.
                                 m_writeError = error;
                                 m_session.wake();
                             }
                         });
        QObject::connect(&batch, &CaptionBatch::finished, &batch, [this, &stop](CaptionBatch::Stop why) {
            stop = why;
            m_session.wake();
        });
        QObject::connect(&batch, &CaptionBatch::requestStarted, &batch, [this, photoCount = photos.size()](int) {
            // With --each the status line shows how far the batch is, so this message is left to
            // the single generation.
            if (!m_request.each)
                m_session.progress(QStringLiteral("Writing captions with %1 photo(s)…").arg(photoCount));
        });
        // Every request waiting for a busy service says so; the user hears it once per wait.
        QObject::connect(&batch, &CaptionBatch::serviceBusy, &batch, [this](int seconds) {
            // Reports that end within a second of the wait already told are dropped. A 10 s wait
            // told at 0 ms ends at 10000; another 10 s report at 500 ms ends at 10500, not past
            // 11000, and stays silent. One at 10000 ms ends at 20000 and is told.
            const qint64 until = m_services.scheduler().nowMs() + qint64(seconds) * 1000;
            if (until <= m_busyNoticeUntil + 1000)
                return;
            m_busyNoticeUntil = until;
            m_session.notice(QStringLiteral("quillora caption: the service is busy — trying again in %1 s").arg(seconds));
        });

        QTimer redraw;
        // m_progress exists only for a batch. For a single generation it stays empty, and
        // showStatus then does nothing.
        if (m_request.each) {
            m_progress.emplace(photos.size(), m_request.plan.skipped, m_services.scheduler().nowMs());
            QObject::connect(&redraw, &QTimer::timeout, &redraw, [this] { showStatus(); });
            redraw.start(StatusRedrawMs);
            showStatus();
        }
        // Started after the connections are made, so a signal sent from within start() is not
        // missed.
        batch.start();
        // The largest int is nearly 25 days in milliseconds, in practice no limit. The wait ends
        // with the batch, a write error or an interrupt, which the tests below tell apart.
        m_session.waitUntil([&] { return stop.has_value() || m_writeError.has_value(); },
                            std::numeric_limits<int>::max());
        // Stopped before the status line is cleared, so that no further tick draws it again.
        redraw.stop();
        m_session.clearStatus();

        // What finished is printed whatever stopped the run.
        if (!m_writeError) {
            // finish can fail like any other write and is then reported the same way. After an
            // earlier write error it is not called.
            if (std::optional<Error> error = m_printer.finish())
                m_writeError = error;
        }
        if (m_writeError) {
            m_session.error(QStringLiteral("quillora caption: the results could not be written: %1; stopped")
                                .arg(m_writeError->description));
            return OutputFailed;
        }
        // Leaves before the summary and the reasons to stop; runCaption prints the message for an
        // interrupt.
        if (m_session.interrupted())
            return Interrupted;
        if (m_progress)
            m_session.notice(m_progress->summary(m_services.scheduler().nowMs()));
        if (m_request.each && m_withoutAltTexts > 0)
            m_session.notice(QStringLiteral("quillora caption: %1 of %2 photos came without a description (alt text)")
                                 .arg(m_withoutAltTexts)
                                 .arg(m_request.plan.photos.size()));

        switch (stop.value_or(CaptionBatch::Stop::none)) {
        case CaptionBatch::Stop::allowanceUsedUp: {
            // The usage time is in seconds since the epoch, and the allowance renews one day
            // (86400 s) later; the message gives that moment in local time.
            const qint64 renews = m_services.userDefault().dailyUsage.get().time + 86400;
            QString message = QStringLiteral("quillora caption: the daily allowance is used up; it renews at %1")
                                  .arg(QDateTime::fromSecsSinceEpoch(renews).toString(Qt::ISODate));
            if (m_request.each && !m_request.outputPath.isEmpty())
                message += QStringLiteral(" (then --resume %1 goes on with the photos left)").arg(m_request.outputPath);
            m_session.error(message);
            return AllowanceUsedUp;
        }
        case CaptionBatch::Stop::noNetworkTime:
            m_session.error(QStringLiteral("quillora caption: no network time: Quillora counts the daily allowance "
                                           "against network time; check the connection and try again"));
            return NoNetworkTime;
        case CaptionBatch::Stop::none:
            break;
        }
        // Example: item 5 fails first with code 3 and item 2 later with code 6. The stored pair
        // {5, 3} is replaced by {2, 6}, and the command exits with 6.
        return m_firstFailure ? m_firstFailure->second : Success;
    }

private:
    // Handles an item that has ended: describe turns it into a code and a message, then it is
    // recorded, counted and printed. Recording comes before printing, so captions reach the
    // history even if writing them out fails.
    void itemEnded(const CaptionBatch::ItemEnd &end)
    {
        // An item that ends after a failed write is dropped whole: not recorded, not counted, not
        // printed.
        if (m_writeError)
            return;
        Generated result = describe(end);
        // Stamps belong to single photos and are looked up by item index, which stands for a photo
        // only with --each.
        if (m_request.each)
            result.stamp = m_request.plan.stamps.value(end.index);
        Console::line(QStringLiteral("CLI TIMING: request %1 ms").arg(end.requestMs));
        // Into the app's history when the app keeps one here (what was
        // counted, a reply cut short included); the command never starts a
        // history of its own.
        if (end.ok() && QFileInfo::exists(m_services.historyPath()))
            m_services.historyRecorder().record(m_request.context, m_request.options, end.prepared,
                                                end.outcome.captions, end.outcome.model, QStringLiteral("command line"),
                                                &end.outcome.altTexts);
        // Captions without their descriptions are still a success: said, not
        // failed (for a batch once, at its end).
        if (const int missing = result.altTexts.missing(); result.code == Success && missing > 0) {
            // Counts generations, not missing descriptions. With --each a generation is one photo,
            // which is why the closing notice can set this number against the number of photos.
            ++m_withoutAltTexts;
            if (!m_request.each)
                m_session.notice(missing == result.photos.size()
                                     ? QStringLiteral("quillora caption: the service sent no descriptions (alt text) "
                                                      "with the captions")
                                     : QStringLiteral("quillora caption: no description (alt text) came back for %1 "
                                                      "of %2 photos")
                                           .arg(missing)
                                           .arg(result.photos.size()));
        }
        // A reply cut short carries a failure code, so it counts as failed and its message is
        // shown, although the printer still gets its captions.
        if (result.code == Success) {
            if (m_progress)
                m_progress->addCaptioned();
        } else {
            if (m_progress)
                m_progress->addFailed();
            m_session.error(QStringLiteral("quillora caption: %1").arg(result.message));
            // The exit code is the first failure in the photos' order.
            if (!m_firstFailure || end.index < m_firstFailure->first)
                m_firstFailure = {end.index, result.code};
        }
        // Failures go to the printer as well, since the json forms show a failed photo as an error
        // object.
        if (std::optional<Error> error = m_printer.print(end.index, result)) {
            m_writeError = error;
            m_session.wake();
            return;
        }
        // The counts have just changed, so the line is drawn now and not at the next tick.
        showStatus();
    }

    void showStatus()
    {
        if (m_progress)
            m_session.showStatus(m_progress->statusLine(m_services.scheduler().nowMs()));
    }

    CommandSession &m_session;
    AppServices &m_services;
    CaptionRequest m_request;
    ResultPrinter m_printer;
    std::optional<BatchProgress> m_progress;
    std::optional<std::pair<int, int>> m_firstFailure; // index, exit code
    int m_withoutAltTexts = 0; // generations whose descriptions did not all come
    // The first write that failed. While it is set the handlers print nothing more, and the wait
    // in run() ends on it.
    std::optional<Error> m_writeError;
    // Starts far in the past, so the first report of a busy service passes the test and is told.
    qint64 m_busyNoticeUntil = std::numeric_limits<qint64>::min() / 2; // when the wait told of ends
};

} // namespace

// The CaptionRun lives only for this expression. The session belongs to the caller and must
// outlive it, as runCaption still reports through it afterwards.
int runCaptions(CommandSession &session, CaptionRequest request)
{
    return CaptionRun(session, std::move(request)).run();
}

} // namespace CommandLine
