/*
 * Connects the screens to the shared caption generator. A generation takes the stored or given
 * options, hands the photos' links to the generator, and comes back through finishGeneration(),
 * which turns the outcome into either captions or an error. When captions arrive, the results of
 * the last generation are stored and the history is written before the completion runs, so the
 * completion can read them.
 */
#include "Services/Generation/HomeViewModel.h"

#include "Services/Generation/GenerationErrors.h"
#include "Services/History/HistoryRecorder.h"
#include "Services/Settings/UserDefaultService.h"

#include <QPointer>

HomeViewModel::HomeViewModel(UserDefaultService &userDefault, CaptionGenerator &generator, QObject *parent)
    : BaseViewModel(parent)
    , userDefault(userDefault)
    , m_generator(generator)
{
}

Error HomeViewModel::generateError()
{
    return Error::app(QStringLiteral("error generate "));
}

QString HomeViewModel::selectedLanguageText(bool languageOnly) const
{
    return m_generator.languageText(userDefault.captionOption.get().countryId, languageOnly);
}

QString HomeViewModel::composeUserPrompt(const QString &contextText) const
{
    return m_generator.composeUserPrompt(contextText, userDefault.captionOption.get());
}

// The options are copied into the request now, so a settings change while the call runs affects
// neither the prompt nor what the history records.
ChatCall *HomeViewModel::generateCaptions(const QString &contextText, const QList<PhotoModel> &photos,
                                          GenerationCompletion completion)
{
    return generateCaptions(GenerationRequest{contextText, userDefault.captionOption.get(), photos}, std::move(completion));
}

ChatCall *HomeViewModel::generateCaptions(const GenerationRequest &request, GenerationCompletion completion,
                                          CaptionGenerator::Progress progress)
{
    QList<JpegDataUrl> links;
    links.reserve(request.photos.size());
    for (const PhotoModel &photo : request.photos)
        links.append(photo.link);
    // The generator may finish after this object is gone; the outcome is then dropped and the
    // completion is not called. The request is captured by value because the caller's reference
    // may not live that long. Progress goes straight to the generator, without this guard.
    QPointer<HomeViewModel> self(this);
    return m_generator.generate(
        request.context, request.options, links,
        [self, completion, request](const GenerationOutcome &outcome) {
            if (self)
                self->finishGeneration(request, outcome, completion);
        },
        std::move(progress));
}

void HomeViewModel::finishGeneration(const GenerationRequest &request, const GenerationOutcome &outcome,
                                     const GenerationCompletion &completion)
{
    switch (outcome.status) {
    // Cleared first, so without a history the id of an earlier generation is not mistaken for this
    // one's. The other outcomes leave all three stored values as they were.
    case GenerationOutcome::Status::captions:
        // Saved with what arrived, however the reply ended.
        m_historyIdOfLast = std::nullopt;
        m_endedEarlyOfLast = outcome.error;
        m_altTextsOfLast = outcome.altTexts;
        if (HistoryRecorder *history = m_history ? m_history() : nullptr)
            m_historyIdOfLast = history->record(request.context, request.options, request.photos, outcome.captions,
                                                outcome.model, QStringLiteral("app"), &outcome.altTexts);
        completion(outcome.captions);
        return;
    case GenerationOutcome::Status::undecodable:
    case GenerationOutcome::Status::cancelled: completion(*outcome.error); return;
    // With a metered service, an HTTP 401 becomes generateError() but a refused redirect passes
    // through. Unmetered, both pass through. An outcome carrying no error also gets the general
    // message.
    case GenerationOutcome::Status::serviceFailed:
        // The client's own error is not passed on: the user sees one message for all,
        // except where the request was sent: that is theirs to act on, as is
        // every failure of a service of their own.
        if (outcome.error && (!outcome.metered || outcome.error->domain == GenerationErrors::redirectDomain()))
            return completion(*outcome.error);
        completion(generateError());
        return;
    }
}
