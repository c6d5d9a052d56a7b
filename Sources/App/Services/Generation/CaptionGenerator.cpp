/*
 * Composes the prompt for a set of photos, sends it as one chat request and turns the reply,
 * streamed or whole, into one GenerationOutcome. generate() keeps what the reply handlers need in
 * a shared Running: takeText() feeds arriving text to its stream and reports progress, and
 * handleReply() settles how it ended, falling back on the streamed captions when the final text is
 * missing or unreadable. Endings with captions pass through deliverCaptions(), which charges the
 * daily allowance. That allowance runs in a one-day window stored with the usage count and renewed
 * from network time by requestTimeAndRefresh(); a service of the user's own is not metered and
 * skips it.
 */
#include "Services/Generation/CaptionGenerator.h"

#include "Bases/Saturating.h"
#include "Services/App/AppRouter.h"
#include "Services/Generation/APIClient.h"
#include "Services/Generation/CaptionStream.h"
#include "Services/Generation/ChatCall.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/Generation/ReplyReading.h"
#include "Services/NetworkTime/NetworkTimeService.h"
#include "Services/Options/ModelManager.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"

#include <QPointer>

namespace {
// 24 × 60 × 60: the network time and the stored window start are compared with it, so both must be
// in seconds.
constexpr qint64 WindowSeconds = 86400;

// The configuration's group id for a kind of option, and the id of the choice that leaves its
// sentence out of the prompt.
struct KindInfo
{
    QString group;
    QString automatic;
};

KindInfo info(CaptionGenerator::OptionKind kind)
{
    switch (kind) {
    case CaptionGenerator::OptionKind::length:
        return {QStringLiteral("length_option"), QStringLiteral("length_auto")};
    case CaptionGenerator::OptionKind::tone: return {QStringLiteral("tone_option"), QStringLiteral("tone_auto")};
    case CaptionGenerator::OptionKind::audience:
        return {QStringLiteral("audience_option"), QStringLiteral("audience_auto")};
    }
    // For a value without a case above: the empty group id stands for no kind of option.
    return {};
}

// A sentence template with its option text in place, or nothing for the automatic choice.
QString sentence(const QString &id, const QString &automatic, QString sentenceTemplate, const QString &token,
                 const QString &optionText)
{
    if (id == automatic)
        return QString();
    // An id the configuration does not list comes with an empty option text, so its sentence
    // stays, with nothing in the token's place.
    return sentenceTemplate.replace(token, optionText);
}
} // namespace

CaptionGenerator::CaptionGenerator(UserDefaultService &userDefault, RemoteConfigManager &remoteConfig,
                                   ModelManager &modelManager, NetworkTimeService &networkTime, APIClient &apiClient,
                                   QObject *parent)
    : QObject(parent)
    , m_userDefault(userDefault)
    , m_remoteConfig(remoteConfig)
    , m_modelManager(modelManager)
    , m_networkTime(networkTime)
    , m_apiClient(apiClient)
{
}

// --- Daily allowance ---

void CaptionGenerator::requestTimeAndRefresh(std::function<void(bool)> completion)
{
    // Without metering there is no window to keep, so no time is requested. The answer is still
    // queued, so that a caller never gets it before this call has returned, just as with a real
    // request.
    if (!isMetered()) {
        QMetaObject::invokeMethod(
            this, [completion] { if (completion) completion(true); }, Qt::QueuedConnection);
        return;
    }
    // If this object is gone when the time arrives, the answer is dropped and the completion is
    // not called.
    QPointer<CaptionGenerator> self(this);
    m_networkTime.requestTime(this, [self, completion](const Result<qint64> &answer) {
        if (self)
            self->refreshDailyUsage(answer, completion);
    });
}

void CaptionGenerator::refreshDailyUsage(const Result<qint64> &answer, std::function<void(bool)> completion)
{
    // Queued on this object: dropped if it is gone by then.
    QMetaObject::invokeMethod(
        this, [this, answer, completion] { applyRefresh(answer, completion); }, Qt::QueuedConnection);
}

// The completion's true means that the time was known and the window was looked at, not that any
// usage is left.
void CaptionGenerator::applyRefresh(const Result<qint64> &answer, const std::function<void(bool)> &completion)
{
    // Without a network time the stored window and count stay untouched; the device's clock is not
    // used instead.
    if (!answer.ok()) {
        Console::line(QStringLiteral("LOG TIME: ERROR: ") + answer.error().description);
        if (completion)
            completion(false);
        return;
    }
    const qint64 now = answer.value();
    const qint64 stored = m_userDefault.dailyUsage.get().time;
    Console::line(QStringLiteral("LOG TIME: REAL TIME: %1").arg(now));
    Console::line(QStringLiteral("LOG TIME: USER TIME OLD: %1").arg(stored));
    Console::line(QStringLiteral("LOG TIME: : %1").arg(Saturating::sub(now, stored)));

    // The boundary itself stays in the old window; a clock behind the window
    // keeps it, unless the window starts more than a day from now: a wrong
    // network time stamped it (a zero receive time read as 2036), and it
    // would never end.
    const auto ended = [now](qint64 start) {
        // From a start of 1000000, a time of 1086400 is still inside the window and 1086401 is
        // past it. A start 3600 seconds ahead of now is kept, one 90000 ahead is not.
        return Saturating::sub(now, start) > WindowSeconds || Saturating::sub(start, now) > WindowSeconds;
    };
    // A stored time of 0 means that no window has been opened yet. Testing first avoids a write to
    // the settings while the window is still running.
    if (stored == 0 || ended(stored)) {
        // Decided again on the stored value inside the change: the command
        // line may have opened the new window (and counted in it) meanwhile.
        bool renewed = false;
        m_userDefault.dailyUsage.change([now, &ended, &renewed](DailyUsageModel &m) {
            // The first window only gets its start; a count made before any time was known is kept
            // and belongs to it.
            if (m.time == 0)
                m.time = now;
            else if (ended(m.time)) {
                // Start and count are replaced together, so a new window never begins with the old
                // count.
                m = DailyUsageModel{now, 0};
                renewed = true;
            }
        });
        // The remaining usage changes only when the count was reset; stamping the first window
        // leaves it as it was.
        if (renewed)
            m_modelManager.updateUsageLeft();
    }
    Console::line(QStringLiteral("LOG TIME: USER TIME NEW: %1").arg(m_userDefault.dailyUsage.get().time));
    if (completion)
        completion(true);
}

bool CaptionGenerator::checkUsageLeft(int reserved) const
{
    // With 2 reserved, at least 3 must be left: those two and the one asked about. A negative
    // reserve counts as 0, and the sum is made in 64 bits so that the largest int plus 1 does not
    // overflow.
    return !isMetered() || m_modelManager.usageLeftPublisher().value() >= 1 + qint64(std::max(0, reserved));
}

bool CaptionGenerator::isMetered() const
{
    // Asked of the client each time; generate() keeps the answer for the run it starts.
    return !m_apiClient.usesOwnEndpoint();
}

// --- Prompt ---

QString CaptionGenerator::promptOptionText(OptionKind kind, const QString &id) const
{
    const QList<WritingOptionModel> groups = m_remoteConfig.writingOptionPublisher().value();
    const QString group = info(kind).group;
    for (const WritingOptionModel &g : groups) {
        if (g.id != group)
            continue;
        for (const OptionItem &item : g.data) {
            if (item.id != id)
                continue;
            // An audience goes into its sentence by name alone; lengths and tones add their
            // description, as in "Short (one line)".
            if (kind == OptionKind::audience)
                return item.name;
            return item.name + QStringLiteral(" (") + item.description + QLatin1Char(')');
        }
        // The first group with the right id settles it: an unknown option gives an empty text and
        // later groups are not searched.
        return QString();
    }
    return QString();
}

// The bare name, without the description that promptOptionText() adds. A search that fails in one
// group goes on to any later group with the same id.
QString CaptionGenerator::optionName(OptionKind kind, const QString &id) const
{
    const QString group = info(kind).group;
    for (const WritingOptionModel &g : m_remoteConfig.writingOptionPublisher().value()) {
        if (g.id != group)
            continue;
        for (const OptionItem &item : g.data)
            if (item.id == id)
                return item.name;
    }
    return QString();
}

// List order decides between overlapping ids: with "en" listed before "en_GB", the id "en_GB" gets
// the "en" entry, so longer ids have to come first. The full form reads "France - French", and no
// match gives an empty text.
QString CaptionGenerator::languageText(const QString &countryId, bool languageOnly) const
{
    for (const CountryModel &country : m_remoteConfig.countryListPublisher().value()) {
        // A substring test, in list order; an empty id never matches.
        if (country.id.isEmpty() || !countryId.contains(country.id))
            continue;
        return languageOnly ? country.language : country.name + QStringLiteral(" - ") + country.language;
    }
    return QString();
}

QString CaptionGenerator::composeUserPrompt(const QString &contextText, const CaptionOptionModel &options) const
{
    // Copied once, so the sentences and the main template come from the same configuration even if
    // it is updated later.
    const PromptConfigModel templates = m_remoteConfig.promptConfigPulisher().value();

    const QString lengthSentence =
        sentence(options.lengthId, info(OptionKind::length).automatic, templates.length, AppRouter::replaceLength,
                 promptOptionText(OptionKind::length, options.lengthId));
    const QString toneSentence = sentence(options.toneId, info(OptionKind::tone).automatic, templates.tone,
                                          AppRouter::replaceTone, promptOptionText(OptionKind::tone, options.toneId));
    const QString audienceSentence =
        sentence(options.targetAudienceId, info(OptionKind::audience).automatic, templates.audience,
                 QStringLiteral("replace_audience"), promptOptionText(OptionKind::audience, options.targetAudienceId));

    // Each step works on the result of the one before, so a token brought in
    // by an earlier step is replaced by the later steps too.
    QString prompt = templates.user;
    // The three sentences go in first because they may hold tokens of their own for the steps
    // below. The automatic choice puts an empty text here, which removes the token.
    prompt.replace(QStringLiteral("replace_option_length"), lengthSentence);
    prompt.replace(QStringLiteral("replace_option_tone"), toneSentence);
    prompt.replace(QStringLiteral("replace_option_audience"), audienceSentence);
    prompt.replace(AppRouter::replaceEmoji, options.isEmoji ? QStringLiteral("With") : QStringLiteral("No"));
    prompt.replace(QStringLiteral("replace_hashtags"), options.isHashtags ? QStringLiteral("With") : QStringLiteral("No"));
    // Placed after the option steps so that their tokens, when they occur in the context text,
    // stay as written: "replace_hashtags" typed there is kept. Only the language step below still
    // reaches into it.
    prompt.replace(AppRouter::replacePrompt, contextText);
    // Last, so that a language token inside an option sentence is filled in too.
    prompt.replace(QStringLiteral("replace_language"), languageText(options.countryId, true));
    return prompt;
}

QList<ContentItem> CaptionGenerator::userContent(const QString &prompt, const QList<JpegDataUrl> &photoLinks)
{
    QList<ContentItem> items;
    items.reserve(photoLinks.size() + 1);
    // The prompt leads and the photos follow in the caller's order, which has to hold because
    // descriptions are matched to photos by position.
    items.append(ContentItem::text(prompt));
    for (const JpegDataUrl &link : photoLinks)
        items.append(ContentItem::imageUrl(link));
    return items;
}

// Empty both when descriptions are not wanted and when the configuration has no text for them;
// generate() relies on that to know whether to expect any.
QString CaptionGenerator::altTextRequest(const CaptionOptionModel &options) const
{
    if (!options.isAltText)
        return QString();
    QString request = m_remoteConfig.promptConfigPulisher().value().alt_text;
    return request.replace(QStringLiteral("replace_language"), languageText(options.countryId, true));
}

QString CaptionGenerator::composeRequestText(const QString &contextText, const CaptionOptionModel &options) const
{
    const QString prompt = composeUserPrompt(contextText, options);
    const QString alt = altTextRequest(options);
    return alt.isEmpty() ? prompt : prompt + QStringLiteral("\n\n") + alt;
}

// --- Generation ---

// One generation in flight.
struct CaptionGenerator::Running
{
    // The model and the metering are noted when the request is made, so a change of service while
    // it runs alters neither the outcome's record nor the charge.
    QString model;
    bool metered = true;
    int altTextsFor = 0; // photos whose descriptions were asked for
    Completion completion;
    Progress progress;
    CaptionStream stream; // a streamed reply's captions so far
};

// The allowance is not checked here; checkUsageLeft() is the question to ask first.
ChatCall *CaptionGenerator::generate(const QString &contextText, const CaptionOptionModel &options,
                                     const QList<JpegDataUrl> &photoLinks, Completion completion, Progress progress)
{
    const QString prompt = composeRequestText(contextText, options);
    Console::line(QStringLiteral("User Prompt ====> ") + prompt);
    // Descriptions are asked for only when the prompt says so.
    const int altTextsFor = altTextRequest(options).isEmpty() ? 0 : int(photoLinks.size());

    // Shared by the final handler and the streaming one, so it lives until the last of them is
    // released.
    auto running = std::make_shared<Running>();
    running->model = m_apiClient.requestModel();
    running->metered = isMetered();
    running->altTextsFor = altTextsFor;
    running->completion = std::move(completion);
    running->progress = std::move(progress);
    QPointer<CaptionGenerator> self(this);
    ChatCall *call = m_apiClient.sendChatRequest(
        userContent(prompt, photoLinks),
        [self, running](const std::optional<QString> &text, const std::optional<Error> &error) {
            if (self)
                self->handleReply(*running, text, error);
        });
    // The streaming connection has this object as its context and ends with it, while the final
    // handler needs the guarded pointer for the same purpose. Connecting comes after
    // sendChatRequest(), so text signalled inside that call would be missed.
    if (call) {
        connect(call, &ChatCall::textArrived, this,
                [this, running](const QString &text, bool restart) { takeText(*running, text, restart); });
    }
    return call;
}

void CaptionGenerator::takeText(Running &running, const QString &text, bool restart)
{
    // Noted before the restart changes the stream: when captions were already shown and the reply
    // begins again, progress is reported even with nothing new, so that the listener can take the
    // old ones down.
    const bool had = !running.stream.captions().isEmpty();
    if (restart)
        running.stream.restart();
    const QList<DescriptionItem> arrived = running.stream.feed(text);
    // Progress gets the whole list so far, not just what arrived, so a listener replaces what it
    // shows instead of adding to it.
    if (running.progress && (!arrived.isEmpty() || (restart && had)))
        running.progress(ResponseData{running.stream.captions()});
}

void CaptionGenerator::handleReply(const Running &running, const std::optional<QString> &text,
                                   const std::optional<Error> &error)
{
    const ResponseData streamed{running.stream.captions()};
    GenerationOutcome outcome;
    outcome.model = running.model;
    outcome.metered = running.metered;
    // No text means that the request failed or was stopped; what the stream had gathered decides
    // whether that still counts as a result.
    if (!text) {
        const bool cancelled = error && *error == GenerationErrors::cancelled();
        if (!streamed.data.isEmpty()) {
            // The captions shown while it was written stand, however it ended.
            if (cancelled)
                outcome.stoppedByUser = true;
            else
                outcome.error = GenerationErrors::endedEarly(streamed.data.size(), *error);
            // Goes the same way as a complete reply, so a generation stopped or broken off after
            // its first caption is charged like any other.
            deliverCaptions(running, outcome, streamed);
            return;
        }
        // A refusal or a cut-off answer is the service's answer, just not captions.
        const bool answered = error && error->domain == GenerationErrors::replyDomain();
        // The error's domain tells the two apart: one from the reply domain means that the service
        // did answer.
        outcome.status = answered ? GenerationOutcome::Status::undecodable : GenerationOutcome::Status::serviceFailed;
        // Checked after the other two so that it overrides them, whatever domain the cancellation
        // error belongs to.
        if (cancelled)
            outcome.status = GenerationOutcome::Status::cancelled;
        outcome.error = error;
        running.completion(outcome);
        return;
    }
    // Nothing but thinking, or nothing at all, is no caption list either.
    Result<ResponseData> data = ReplyReading::withoutThinking(*text).trimmed().isEmpty()
                                    ? Result<ResponseData>(GenerationErrors::noCaptions())
                                    : ResponseData::decodeContent(*text);
    // A list that decodes but is empty becomes an error here, so the checks below treat it like an
    // unreadable reply.
    if (data.ok() && data.value().data.isEmpty())
        data = GenerationErrors::noCaptions();
    // Has to come before the undecodable ending: 3 streamed captions and a final text that fails
    // to decode end as captions with an error beside them, not as a failure.
    if (!data.ok() && !streamed.data.isEmpty()) {
        // The captions shown while it was written stand; the rest would not read.
        outcome.error = GenerationErrors::endedEarly(streamed.data.size(), data.error());
        deliverCaptions(running, outcome, streamed);
        return;
    }
    if (!data.ok()) {
        outcome.status = GenerationOutcome::Status::undecodable; // not counted
        outcome.error = data.error();
        running.completion(outcome);
        return;
    }
    if (running.altTextsFor > 0) {
        outcome.altTexts.asked = true;
        // Descriptions that cannot be read do not spoil the captions: the list stays empty and
        // deliverCaptions() fills it up.
        outcome.altTexts.texts = AltTexts::fromContent(*text, running.altTextsFor).value_or(QStringList());
    }
    deliverCaptions(running, outcome, data.value());
}

void CaptionGenerator::deliverCaptions(const Running &running, GenerationOutcome outcome, const ResponseData &captions)
{
    // Descriptions asked for and not read (none came, or the reply stopped
    // early): each photo has none.
    if (running.altTextsFor > 0) {
        outcome.altTexts.asked = true;
        // Makes the list as long as the photo list, so that index i is photo i: 1 text for 4
        // photos gets 3 empty ones.
        while (outcome.altTexts.texts.size() < running.altTextsFor)
            outcome.altTexts.texts << QString();
    }
    // One generation is charged however many captions it brought, and endings without captions do
    // not come through here.
    if (running.metered) {
        m_userDefault.dailyUsage.change([](DailyUsageModel &m) { m.count = Saturating::add(m.count, 1); });
        m_modelManager.updateUsageLeft();
    }
    outcome.status = GenerationOutcome::Status::captions;
    outcome.captions = captions;
    // Called after the charge, so a completion that asks checkUsageLeft() is not answered from
    // before this generation.
    running.completion(outcome);
}
