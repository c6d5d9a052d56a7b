// The home screen's part of a generation: from the tap to captions or a message.

#include "Views/Home/HomeViewController.h"

#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Bases/Reactive/Throttle.h"
#include "Platform/Platform.h"
#include "Services/AppServices.h"
#include "Services/Generation/ChatCall.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/History/HistoryEntry.h"
#include "Services/History/HistoryRecorder.h"
#include "Services/Rating/RatingPrompt.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/GenerateResultView.h"
#include "Views/Home/ResultFitFlow.h"
#include "Services/Generation/CaptionFitter.h"
#include "Services/Image/ThumbnailStore.h"
#include "Services/Generation/HomeViewModel.h"

#include <QPointer>
#include <algorithm>
#include <utility>
#include <QTextBoundaryFinder>

namespace {
// Characters as the user sees them: extended grapheme clusters.
qint64 visibleLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}
} // namespace

void HomeViewController::generateTapped()
{
    m_tapClock.start();
    throttled(m_generateThrottle, [this] { didTapGenerate(); });
}

void HomeViewController::setFlow(bool loading, bool touchesEnabled, bool generating)
{
    m_loading = loading;
    m_generateTouchesEnabled = touchesEnabled;
    m_generating = generating;
    Q_EMIT flowChanged();
    // Looked at once the flow has settled: the allowance check hands over to
    // the request within one turn of the event loop, no reason to let go.
    if (!std::exchange(m_screenHoldQueued, true))
        QMetaObject::invokeMethod(this, &HomeViewController::holdScreenWhileWriting, Qt::QueuedConnection);
}

void HomeViewController::holdScreenWhileWriting()
{
    // The screen saver is held off from the tap until the captions (or a
    // message) are back, and never while the form just sits there.
    m_screenHoldQueued = false;
    const bool writing = m_loading || m_generating;
    if (writing != m_screenHeld) {
        m_screenHeld = writing;
        services.platform().setIdleTimerDisabled(writing);
    }
}

void HomeViewController::didTapGenerate()
{
    const qint64 limit = services.remoteConfig().limitConfigPublisher().value().canvasLimit;
    if (m_addPhotoView->tileCount() == 0) {
        askForPhoto();
    } else if (visibleLength(m_contextText) > limit) {
        showAlert(tr("Notification"),
                  tr("Shorten your text to under %1 characters and try again.").arg(limit));
    } else {
        checkAllowanceThen([this] { startWhenPhotosReady(); });
    }
    Console::line(QStringLiteral("===> touch gen button"));
}

void HomeViewController::checkAllowanceThen(std::function<void()> start)
{
    setFlow(true, false, m_generating);
    QPointer<HomeViewController> self(this);
    viewModel.requestTimeAndRefresh([self, start = std::move(start)](bool haveTime) {
        if (!self)
            return;
        if (!haveTime) { // no network time: back to the form, quietly
            self->setFlow(false, true, self->m_generating);
            return;
        }
        // Queued on the screen itself: dropped if it is gone by then.
        HomeViewController *screen = self.data();
        QMetaObject::invokeMethod(
            screen,
            [screen, start] {
                const bool allowed = screen->viewModel.checkUsageLeft();
                screen->setFlow(false, true, screen->m_generating);
                if (!allowed) {
                    screen->showNotification(tr("Something went wrong, please try later!"));
                    return;
                }
                start();
            },
            Qt::QueuedConnection);
    });
}

void HomeViewController::askForPhoto()
{
    showAlert(tr("Notification"),
              tr("Please choose a photo, so let we know what to suggest captions for."));
}

void HomeViewController::startWhenPhotosReady()
{
    if (m_preparing.isEmpty()) {
        startGeneration();
        return;
    }
    // The spinner stays until the photos chosen are ready; pickSettled() goes on.
    m_generateWhenReady = true;
    setFlow(true, false, m_generating);
}

void HomeViewController::startGeneration()
{
    // The text as it is now: edits made while the spinner turned are sent.
    startGeneration(GenerationRequest{m_contextText, userDefault.captionOption.get(), m_addPhotoView->photos()});
}

void HomeViewController::startGeneration(const GenerationRequest &request)
{
    setFlow(m_loading, m_generateTouchesEnabled, true);
    m_pending = request;
    m_stoppedByUser = false;
    // A generation stopped for this one may still end: its end is not ours.
    const quint64 run = ++m_generationRun;
    QPointer<HomeViewController> self(this);
    m_call = viewModel.generateCaptions(
        request,
        [self, run](const Result<ResponseData> &result) {
            if (self && run == self->m_generationRun)
                self->handleGenerationResult(result);
        },
        [self, run](const ResponseData &soFar) {
            if (self && run == self->m_generationRun)
                self->captionsArrived(soFar);
        });
    if (m_call)
        connect(m_call, &ChatCall::busy, this, &HomeViewController::serviceBusy);
}

void HomeViewController::cancelGenerationTapped()
{
    if (m_call)
        m_call->cancel();
}

void HomeViewController::serviceBusy(int seconds)
{
    m_busyUntilMs = services.scheduler().nowMs() + qint64(seconds) * 1000;
    ++m_busyRun;
    showBusyCountdown();
}

void HomeViewController::showBusyCountdown()
{
    const qint64 left = m_busyUntilMs - services.scheduler().nowMs();
    if (left <= 0) { // the next try is out: the button's spinner alone again
        clearBusy();
        return;
    }
    const QString message = tr("The service is busy — trying again in %1 s").arg((left + 999) / 1000);
    if (message != m_busyMessage) {
        m_busyMessage = message;
        Q_EMIT busyMessageChanged();
    }
    // Again when the shown number changes.
    const quint64 run = m_busyRun;
    const qint64 untilNext = left % 1000 == 0 ? 1000 : left % 1000;
    services.scheduler().schedule(untilNext, this, [this, run] {
        if (run == m_busyRun)
            showBusyCountdown();
    });
}

void HomeViewController::clearBusy()
{
    ++m_busyRun;
    if (m_busyMessage.isEmpty())
        return;
    m_busyMessage.clear();
    Q_EMIT busyMessageChanged();
}

void HomeViewController::regenerateTapped()
{
    m_tapClock.start();
    throttled(m_regenerateThrottle, [this] {
        if (m_writing)
            stopGeneration(true);
        if (!m_shown || m_loading || m_generating)
            return;
        const GenerationRequest request = *m_shown;
        checkAllowanceThen([this, request] { startGeneration(request); });
    });
}

QList<QByteArray> HomeViewController::stripPhotoKeys() const
{
    QList<QByteArray> keys;
    for (const PhotoModel &photo : m_addPhotoView->photos())
        keys << HistoryRecorder::photoKey(photo.link);
    return keys;
}

void HomeViewController::regenerateFromHistory(const HistoryEntry &entry)
{
    // The entry's photos, in its order, from the strip as it is now. Each
    // strip photo is hashed once (an upload is megabytes).
    const QList<PhotoModel> strip = m_addPhotoView->photos();
    const QList<QByteArray> stripKeys = stripPhotoKeys();
    QList<PhotoModel> photos;
    for (const HistoryPhoto &stored : entry.photos) {
        const qsizetype index = stripKeys.indexOf(stored.key);
        if (index < 0)
            return; // not all there any more: nothing to repeat
        photos << strip[index];
    }
    if (photos.isEmpty() || m_loading || m_generating)
        return;
    // Back to this screen once the history screen's tap has returned: the pop
    // may release that screen at once.
    QPointer<HomeViewController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            auto *navigation = self ? self->navigationController() : nullptr;
            if (navigation && navigation->topViewController() != self.data())
                navigation->popViewController(true);
        },
        Qt::QueuedConnection);
    const GenerationRequest request{entry.context, entry.options, photos};
    checkAllowanceThen([this, request] { startGeneration(request); });
}

void HomeViewController::handleGenerationResult(const Result<ResponseData> &result)
{
    clearBusy();
    if (std::exchange(m_writing, false)) {
        setFlow(m_loading, m_generateTouchesEnabled, false);
        if (result.ok())
            finishWriting(result.value());
        return;
    }
    if (!result.ok()) {
        setFlow(m_loading, m_generateTouchesEnabled, false);
        if (result.error() != GenerationErrors::cancelled()) // the user's own choice needs no word
            showAlert(tr("Notification"), result.error().description);
        return;
    }
    Console::line(QStringLiteral("responseData ") + result.value().describe());
    setFlow(m_loading, m_generateTouchesEnabled, false);
    m_resultView->commitPending(); // an edit still open belongs to the captions shown so far
    m_shown = m_pending;
    m_shownHistoryId = viewModel.historyIdOfLast();
    showResults(result.value(), viewModel.altTextsOfLast());
    if (RatingPrompt::countSuccess(services.remoteConfig(), userDefault))
        showRatingCard();
}

void HomeViewController::showResults(const ResponseData &data, const AltTexts &altTexts)
{
    m_resultView->showResults(data, {}, openResults(altTexts));
    m_resultsVisible = true;
    Q_EMIT resultsVisibleChanged();
    reportOnScreen(m_resultView->pageCount());
    announceWritten();
}

void HomeViewController::announceWritten()
{
    const int written = int(m_resultView->captions().size());
    Q_EMIT announcementRequested(written == 1 ? tr("One caption written") : tr("%n captions written", nullptr, written));
}

ResultAltTexts HomeViewController::openResults(const AltTexts &altTexts)
{
    // The strip's pictures as the photos were sent: kept while these results
    // are, whatever becomes of the photos in the form.
    ThumbnailStore &thumbnails = services.thumbnails();
    for (const QString &id : std::as_const(m_resultThumbnails))
        thumbnails.remove(id);
    m_resultThumbnails.clear();
    ResultAltTexts shown;
    shown.asked = altTexts.asked;
    shown.texts = altTexts.texts;
    ++m_resultsShown;
    if (altTexts.asked && m_shown) {
        for (qsizetype i = 0; i < m_shown->photos.size(); ++i) {
            const QString id = QStringLiteral("results-%1-%2").arg(m_resultsShown).arg(i);
            thumbnails.insert(id, m_shown->photos[i].thumbnail);
            m_resultThumbnails << id;
            shown.photoSources << QStringLiteral("image://photos/") + id;
        }
    }
    if (m_shown)
        m_fitFlow->setOptions(m_shown->options);
    m_resultView->setFitAvailable(services.captionFitter().available());
    return shown;
}
