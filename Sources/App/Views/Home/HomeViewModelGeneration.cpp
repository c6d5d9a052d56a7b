// The prompt and the caption generation of the home view model.

#include "Views/Home/HomeViewModel.h"

#include "Bases/Saturating.h"
#include "Services/App/AppRouter.h"
#include "Services/Generation/APIClient.h"
#include "Services/Options/ModelManager.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"

#include <QPointer>

namespace {
// Ties an option kind to the remote-config group that lists its choices and to the option id that
// means the automatic choice, for which no sentence goes into the prompt.
struct KindInfo
{
    QString group;
    QString automatic;
};

KindInfo info(HomeViewModel::OptionKind kind)
{
    switch (kind) {
    case HomeViewModel::OptionKind::length: return {QStringLiteral("length_option"), QStringLiteral("length_auto")};
    case HomeViewModel::OptionKind::tone: return {QStringLiteral("tone_option"), QStringLiteral("tone_auto")};
    case HomeViewModel::OptionKind::audience:
        return {QStringLiteral("audience_option"), QStringLiteral("audience_auto")};
    }
    // Reached only for a value outside the enum; both strings are then empty.
    return {};
}

// A sentence template with its option text in place, or nothing for the automatic choice.
QString sentence(const QString &id, const QString &automatic, QString sentenceTemplate, const QString &token,
                 const QString &optionText)
{
    if (id == automatic)
        return QString();
    // The template was taken by value, so this edits a copy and the configured template stays
    // intact. Each occurrence of the token is replaced, and an empty option text just removes it.
    return sentenceTemplate.replace(token, optionText);
}
} // namespace

Error HomeViewModel::generateError()
{
    return Error::app(QStringLiteral("error generate "));
}

// Looks the option up in two steps, the group by kind and then the item by id, in the remote
// configuration as it is at the time of the call.
QString HomeViewModel::promptOptionText(OptionKind kind, const QString &id) const
{
    const QList<WritingOptionModel> groups = m_remoteConfig.writingOptionPublisher().value();
    const QString group = info(kind).group;
    for (const WritingOptionModel &g : groups) {
        if (g.id != group)
            continue;
        for (const OptionItem &item : g.data) {
            if (item.id != id)
                continue;
            if (kind == OptionKind::audience)
                return item.name;
            // An item named "Short" with the description "one line" gives "Short (one line)".
            return item.name + QStringLiteral(" (") + item.description + QLatin1Char(')');
        }
        // The first group with the right id settles the search: if the item isn't in it, later
        // groups are not tried.
        return QString();
    }
    return QString();
}

QString HomeViewModel::selectedLanguageText(bool languageOnly) const
{
    // The stored value is searched for each country's id, not the other way round: a stored
    // "xx-fr" matches a country with the id "fr". If several ids occur in it, the first country in
    // the list wins.
    const QString stored = userDefault.captionOption.get().countryId;
    for (const CountryModel &country : m_remoteConfig.countryListPublisher().value()) {
        // A substring test, in list order; an empty id never matches.
        if (country.id.isEmpty() || !stored.contains(country.id))
            continue;
        return languageOnly ? country.language : country.name + QStringLiteral(" - ") + country.language;
    }
    return QString();
}

// Builds the prompt in two stages: first a sentence each for length, tone and audience, then the
// user template with its placeholders filled. Templates and options are read once at the start, so
// one prompt never mixes two states of them.
QString HomeViewModel::composeUserPrompt(const QString &contextText) const
{
    const PromptConfigModel templates = m_remoteConfig.promptConfigPulisher().value();
    const CaptionOptionModel options = userDefault.captionOption.get();

    // For the automatic choice this is a null string, so the replacement below takes the
    // placeholder out and leaves nothing in its place.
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
    prompt.replace(QStringLiteral("replace_option_length"), lengthSentence);
    prompt.replace(QStringLiteral("replace_option_tone"), toneSentence);
    prompt.replace(QStringLiteral("replace_option_audience"), audienceSentence);
    // Emoji and hashtags have no sentence of their own: the template's wording around the
    // placeholder has to read well with both "With" and "No".
    prompt.replace(AppRouter::replaceEmoji, options.isEmoji ? QStringLiteral("With") : QStringLiteral("No"));
    prompt.replace(QStringLiteral("replace_hashtags"), options.isHashtags ? QStringLiteral("With") : QStringLiteral("No"));
    prompt.replace(AppRouter::replacePrompt, contextText);
    // If no country matches, the text is empty and the placeholder simply disappears.
    prompt.replace(QStringLiteral("replace_language"), selectedLanguageText(true));
    return prompt;
}

void HomeViewModel::generateCaptions(const QString &contextText, const QList<PhotoModel> &photos,
                                     GenerationCompletion completion)
{
    const QString prompt = composeUserPrompt(contextText);
    Console::line(QStringLiteral("User Prompt ====> ") + prompt);

    // One request carries everything: the prompt first, then the photo links in list order, so
    // three photos make four items.
    QList<ContentItem> items;
    items.reserve(photos.size() + 1);
    items.append(ContentItem::text(prompt));
    for (const PhotoModel &photo : photos)
        items.append(ContentItem::imageUrl(photo.link));

    QPointer<HomeViewModel> self(this);
    // The error argument is left unnamed because a missing text alone marks the failure. If the
    // view model is gone when the reply comes, the completion is not called.
    m_apiClient.sendChatRequest(items, [self, completion](const std::optional<QString> &text, const std::optional<Error> &) {
        if (self)
            self->handleReply(text, completion);
    });
}

// Ends in exactly one completion call: the general error, the decoding error, or the decoded
// captions. The completion is called without a check, so generateCaptions must be given a
// non-empty one.
void HomeViewModel::handleReply(const std::optional<QString> &text, const GenerationCompletion &completion)
{
    // The client's own error is not passed on: the user sees one message for all of them.
    if (!text) {
        completion(generateError());
        return;
    }
    Result<ResponseData> data = ResponseData::decodeContent(*text);
    if (!data.ok()) {
        completion(data.error()); // not counted
        return;
    }
    // Counted only once the captions are decoded, so a failed request or an unreadable reply uses
    // up none of the allowance. The remaining count is updated before the completion hears of the
    // success.
    userDefault.dailyUsage.change([](DailyUsageModel &m) { m.count = Saturating::add(m.count, 1); });
    m_modelManager.updateUsageLeft();
    completion(data.value());
}
