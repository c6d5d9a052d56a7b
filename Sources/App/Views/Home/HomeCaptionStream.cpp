// The home screen's part of a streamed reply: the results open with its first
// caption and grow as the rest arrive; closing them, Escape or Regenerate stop
// it; what the user did with the pages meanwhile reaches the history at its end.

#include "Views/Home/HomeViewController.h"

#include "Platform/FrameWatch.h"
#include "Services/AppServices.h"
#include "Services/Generation/ChatCall.h"
#include "Services/Generation/HomeViewModel.h"
#include "Services/History/HistoryStore.h"
#include "Services/Rating/RatingPrompt.h"
#include "Services/Support/Console.h"
#include "Views/Home/GenerateResultView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

void HomeViewController::captionsArrived(const ResponseData &soFar)
{
    const int before = m_writing ? m_resultView->pageCount() : 0;
    if (!m_writing) {
        if (soFar.data.isEmpty())
            return;
        m_writing = true;
        clearBusy();
        m_resultView->commitPending(); // an edit still open belongs to the captions shown so far
        m_shown = m_pending;
        m_shownHistoryId = std::nullopt;
        m_copiedWhileWriting.clear();
        openResults({});
        m_resultView->startWriting(soFar);
        m_resultsVisible = true;
        Q_EMIT resultsVisibleChanged();
    } else {
        m_resultView->captionsArrived(soFar);
    }
    if (m_resultView->pageCount() > before)
        reportOnScreen(m_resultView->pageCount());
}

void HomeViewController::stopGeneration(bool forAnother)
{
    if (!m_generating)
        return;
    m_stoppedByUser = true;
    if (m_call)
        m_call->cancel();
    if (!forAnother)
        return; // its end follows, with what arrived
    // The next generation's captions take the pages; this one's end (saved by
    // the view model all the same) is not shown.
    ++m_generationRun;
    if (std::exchange(m_writing, false))
        m_resultView->finishWriting(*m_resultView->responseData());
    clearBusy();
    setFlow(m_loading, m_generateTouchesEnabled, false);
}

void HomeViewController::finishWriting(const ResponseData &captions)
{
    Console::line(QStringLiteral("responseData ") + captions.describe());
    m_resultView->finishWriting(captions);
    announceWritten();
    if (const AltTexts &altTexts = viewModel.altTextsOfLast(); altTexts.asked)
        m_resultView->showAltTexts(openResults(altTexts));
    m_shownHistoryId = viewModel.historyIdOfLast();
    if (m_shownHistoryId) {
        // Edits and copies made while the reply was written, now that it is saved.
        for (int page = 0; page < m_resultView->pageCount(); ++page) {
            if (!m_resultView->editAt(page).isNull())
                services.history().setEditedText(*m_shownHistoryId, page, m_resultView->editAt(page));
        }
        for (int page : std::as_const(m_copiedWhileWriting))
            services.history().markCopied(*m_shownHistoryId, page);
    }
    m_copiedWhileWriting.clear();
    if (const std::optional<Error> early = viewModel.endedEarlyOfLast()) {
        showAlert(tr("Notification"), early->description);
        return;
    }
    // Stopped on purpose: no review card over what the user just put away.
    if (!m_stoppedByUser && RatingPrompt::countSuccess(services.remoteConfig(), userDefault))
        showRatingCard();
}

void HomeViewController::reportOnScreen(int pages)
{
    QQuickWindow *window = view() ? view()->window() : nullptr;
    if (!window || !m_tapClock.isValid())
        return;
    const QElapsedTimer tap = m_tapClock;
    QPointer<HomeViewController> self(this);
    FrameWatch::afterNextFrame(window, [self, tap, pages] {
        const double ms = double(tap.nsecsElapsed()) / 1e6;
        if (qEnvironmentVariableIsSet("QUILLORA_REPORT_CAPTIONS")) {
            std::fprintf(stderr, "captions on screen: %d, %.1f ms after the tap\n", pages, ms);
            std::fflush(stderr);
        }
        // `self` is only looked at on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, pages, ms] {
                if (self)
                    Q_EMIT self->captionsOnScreen(pages, ms);
            },
            Qt::QueuedConnection);
    });
}
