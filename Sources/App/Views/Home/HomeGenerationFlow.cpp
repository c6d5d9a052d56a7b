// The home screen's part of a generation: from the tap to captions or a message.

#include "Views/Home/HomeViewController.h"

#include "Bases/Reactive/Throttle.h"
#include "App/AppServices.h"
#include "Services/Rating/RatingPrompt.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Support/Console.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/GenerateResultView.h"
#include "Views/Home/HomeViewModel.h"

#include <QPointer>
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
    throttled(m_generateThrottle, [this] { didTapGenerate(); });
}

void HomeViewController::setFlow(bool loading, bool touchesEnabled, bool generating)
{
    m_loading = loading;
    m_generateTouchesEnabled = touchesEnabled;
    m_generating = generating;
    Q_EMIT flowChanged();
}

void HomeViewController::didTapGenerate()
{
    const qint64 limit = services.remoteConfig().limitConfigPublisher().value().canvasLimit;
    if (m_addPhotoView->photos().isEmpty()) {
        showAlert(QStringLiteral("Notification"),
                  QStringLiteral("Please choose a photo, so let we know what to suggest captions for."));
    } else if (visibleLength(m_contextText) > limit) {
        showAlert(QStringLiteral("Notification"),
                  QStringLiteral("Shorten your text to under %1 characters and try again.").arg(limit));
    } else {
        setFlow(true, false, m_generating);
        QPointer<HomeViewController> self(this);
        viewModel.requestTimeAndRefresh([self](bool haveTime) {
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
                [screen] {
                    const bool allowed = screen->viewModel.checkUsageLeft();
                    screen->setFlow(false, true, screen->m_generating);
                    if (!allowed) {
                        screen->showNotification(QStringLiteral("Something went wrong, please try later!"));
                        return;
                    }
                    screen->startGeneration();
                },
                Qt::QueuedConnection);
        });
    }
    Console::line(QStringLiteral("===> touch gen button"));
}

void HomeViewController::startGeneration()
{
    setFlow(m_loading, m_generateTouchesEnabled, true);
    // The text as it is now: edits made while the spinner turned are sent.
    QPointer<HomeViewController> self(this);
    viewModel.generateCaptions(m_contextText, m_addPhotoView->photos(), [self](const Result<ResponseData> &result) {
        if (self)
            self->handleGenerationResult(result);
    });
}

void HomeViewController::handleGenerationResult(const Result<ResponseData> &result)
{
    if (!result.ok()) {
        setFlow(m_loading, m_generateTouchesEnabled, false);
        showAlert(QStringLiteral("Notification"), result.error().description);
        return;
    }
    Console::line(QStringLiteral("responseData ") + result.value().describe());
    setFlow(m_loading, m_generateTouchesEnabled, false);
    showResults(result.value());
    if (RatingPrompt::countSuccess(services.remoteConfig(), userDefault))
        showRatingCard();
}

void HomeViewController::showResults(const ResponseData &data)
{
    m_resultView->showResults(data);
    m_resultsVisible = true;
    Q_EMIT resultsVisibleChanged();
}
