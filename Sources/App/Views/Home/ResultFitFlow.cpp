/*
 * Carries a fit request from the results view through the allowance check to the caption fitter
 * and puts the rewrite back on its page. start marks the page as fitting and goes to run, either
 * directly or after a network-time refresh. That mark, kept by the view, is what turns away a
 * second request, so each way out while the flow lives has to reset it to -1.
 */
#include "Views/Home/ResultFitFlow.h"

#include "Services/AppServices.h"
#include "Services/Captions/CaptionNetworks.h"
#include "Services/Generation/CaptionFitter.h"
#include "Services/Generation/HomeViewModel.h"
#include "Views/Home/GenerateResultView.h"

#include <QPointer>

ResultFitFlow::ResultFitFlow(AppServices &services, GenerateResultView &results, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_results(results)
{
    connect(&m_results, &GenerateResultView::fitRequested, this, &ResultFitFlow::start);
}

void ResultFitFlow::start(int page, const QString &network)
{
    CaptionFitter &fitter = m_services.captionFitter();
    if (m_results.fittingPage() >= 0)
        return;
    // Set before anything asynchronous starts, so a tap during the time request or the rewrite is
    // already turned away above.
    m_results.setFitting(page, network);
    if (!fitter.countsAgainstAllowance())
        return run(page, network);
    // It counts as a generation: network time and the allowance first, as for one.
    QPointer<ResultFitFlow> self(this);
    HomeViewModel &viewModel = m_services.homeViewModel();
    viewModel.requestTimeAndRefresh([self, page, network](bool haveTime) {
        if (!self)
            return;
        // Queued on the flow itself: dropped if it is gone by then.
        QMetaObject::invokeMethod(
            self.data(),
            [self, page, network, haveTime] {
                if (!self)
                    return;
                if (!haveTime) { // as a generation without network time: quietly nothing
                    self->m_results.setFitting(-1, QString());
                    return;
                }
                // Asked only after the refresh, which may just have opened a new window and zeroed
                // the count.
                if (!self->m_services.homeViewModel().checkUsageLeft()) {
                    self->m_results.setFitting(-1, QString());
                    Q_EMIT self->failed(tr("Something went wrong, please try later!"));
                    return;
                }
                self->run(page, network);
            },
            Qt::QueuedConnection);
    });
}

void ResultFitFlow::run(int page, const QString &networkId)
{
    FitRequest request;
    for (const CaptionLength::Network &network : m_services.captionNetworks().all())
        if (network.id == networkId)
            request.network = network;
    // No known network has this id: the mark is cleared and the request ends without a message.
    if (request.network.id.isEmpty()) {
        m_results.setFitting(-1, QString());
        return;
    }
    request.caption = m_results.shownCaptionAt(page);
    request.options = m_options;
    request.altTexts = m_results.shownAltTexts();
    QPointer<ResultFitFlow> self(this);
    // The network's name is copied into the callback because request is a local that may be gone
    // when the outcome arrives.
    m_services.captionFitter().fit(request, [self, page, networkId, name = request.network.name](const FitOutcome &outcome) {
        if (!self)
            return;
        // Cleared before the outcome is looked at, so failure and success both leave the view
        // ready for the next request.
        self->m_results.setFitting(-1, QString());
        if (!outcome.text) {
            Q_EMIT self->failed(tr("No rewrite for %1 came back: %2")
                                    .arg(name, outcome.error ? outcome.error->description : QString()));
            return;
        }
        // Applied even if it still breaks a limit; the notice below then says how far off it is.
        self->m_results.applyFit(page, *outcome.text, networkId);
        if (!outcome.fits()) {
            const CaptionLength::Fit &fit = outcome.fit;
            // The overflow is reported first, and the byte excess only when there is none: 0 and 5
            // give "still 5 over". If neither is above zero, some other rule is broken and the
            // second message is used.
            const int over = fit.overflow() > 0 ? fit.overflow() : fit.overBytes();
            Q_EMIT self->notice(over > 0 ? tr("The closest of %1 tries: still %2 over for %3").arg(outcome.tries).arg(over).arg(name)
                                         : tr("The closest of %1 tries still breaks a rule of %2").arg(outcome.tries).arg(name));
        }
    });
}
