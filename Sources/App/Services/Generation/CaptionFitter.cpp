/*
 * Rewrites one caption to fit one network: it composes a text-only prompt, measures the rewrite
 * that comes back and, when that is over a limit, asks again with the measured faults spelled out.
 * A shared Attempt carries the caller's completion and the closest rewrite so far from fit()
 * through send(), whose reply handler either calls send() again or goes to finish(). finish()
 * charges the daily allowance when there is a text to show for it, then hands the outcome over.
 * Templates are read from the remote configuration whenever a prompt is composed, while the
 * wording of limits and faults is built here from the network's numbers.
 */
#include "Services/Generation/CaptionFitter.h"

#include "Bases/Saturating.h"
#include "Services/Generation/APIClient.h"
#include "Services/Generation/CaptionGenerator.h"
#include "Services/Generation/ChatWire.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/Options/ModelManager.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"

#include <QPointer>

using CaptionLength::Counting;
using CaptionLength::Fit;
using CaptionLength::Network;

namespace {
// How far an attempt is from fitting, in the units the network counts.
int distance(const Fit &fit)
{
    // Unlike quantities add up with equal weight: 12 characters over the limit and 1 hashtag too
    // many give 13. The sum is meant for comparing attempts at the same network, not as a measure
    // by itself.
    return fit.overflow() + fit.overBytes() + fit.extraHashtags() + fit.extraLinks() + int(fit.forbiddenFound.size());
}

// Every token of the template replaced by its text in one pass, left to
// right: what goes in (a caption, a description) is never scanned again, so
// a token it happens to hold stays as it is.
QString substituted(const QString &text, const QList<std::pair<QString, QString>> &tokens)
{
    QString out;
    out.reserve(text.size());
    // At each position the first matching token in list order wins, so a token that begins another
    // one must be listed after it. No token may be empty: it would match without moving i and the
    // loop would not end.
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto &[token, value] : tokens) {
            if (QStringView(text).mid(i).startsWith(token)) {
                out += value;
                i += token.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

QString unitsOf(const Network &network)
{
    // The weighted, grapheme and code point schemes all read as "characters"; their differences
    // are explained in ruleText().
    return network.counting == Counting::utf8Bytes ? QStringLiteral("bytes") : QStringLiteral("characters");
}
} // namespace

// The state of one fit, held by shared pointer because the reply handlers need it after fit() and
// send() have returned.
struct CaptionFitter::Attempt
{
    FitRequest request;
    Completion completion;
    // Requests sent, answered or not, compared with MaxTries; outcome.tries counts just those that
    // brought a candidate.
    int sent = 0;
    FitOutcome outcome;
};

CaptionFitter::CaptionFitter(UserDefaultService &userDefault, RemoteConfigManager &remoteConfig,
                             ModelManager &modelManager, APIClient &apiClient, const CaptionGenerator &generator,
                             QObject *parent)
    : QObject(parent)
    , m_userDefault(userDefault)
    , m_remoteConfig(remoteConfig)
    , m_modelManager(modelManager)
    , m_apiClient(apiClient)
    , m_generator(generator)
{
}

// The counting scheme gives the opening clause, and a further clause is added where the network
// sets that limit. Limit 300 in graphemes with maxBytes 3000 reads "at most 300 characters as a
// reader sees them (an emoji counts 1); and at most 3000 bytes of UTF-8 in all".
QString CaptionFitter::ruleText(const Network &network)
{
    QString rule;
    switch (network.counting) {
    case Counting::twitterWeighted:
        rule = QStringLiteral("at most %1 characters, counted as %2 counts them: letters of the Latin, Greek and "
                              "Cyrillic scripts count 1, other characters (Chinese, Japanese, Korean and most other "
                              "scripts) and every emoji count 2")
                   .arg(network.limit)
                   .arg(network.name);
        break;
    case Counting::graphemes:
        rule = QStringLiteral("at most %1 characters as a reader sees them (an emoji counts 1)").arg(network.limit);
        break;
    case Counting::codePoints:
        rule = QStringLiteral("at most %1 characters (Unicode code points: an emoji made of several code points "
                              "counts each of them)")
                   .arg(network.limit);
        break;
    case Counting::utf8Bytes:
        rule = QStringLiteral("at most %1 bytes of UTF-8 (a Latin letter is 1 byte, an accented letter 2, a Chinese "
                              "character 3, an emoji 4 or more)")
                   .arg(network.limit);
        break;
    }
    if (network.emojiAsUtf8Bytes)
        rule += QStringLiteral(", each emoji counting as many as its UTF-8 bytes (4 for most)");
    // Clauses joined by a comma change how things are counted; those after a semicolon are
    // separate limits. With linkLength 23 and no scheme needed this adds ", each link counting 23
    // whatever its length".
    if (network.linkLength > 0)
        rule += QStringLiteral(", each link%1 counting %2 whatever its length")
                    .arg(network.linksNeedScheme ? QStringLiteral(" starting with http:// or https://") : QString())
                    .arg(network.linkLength);
    if (network.mentionsAsLocalPart)
        rule += QStringLiteral(", a mention @user@server counting as @user");
    if (network.maxBytes > 0)
        rule += QStringLiteral("; and at most %1 bytes of UTF-8 in all").arg(network.maxBytes);
    if (network.maxHashtags > 0)
        rule += QStringLiteral("; at most %1 hashtags").arg(network.maxHashtags);
    if (network.maxLinks > 0)
        rule += QStringLiteral("; at most %1 different links").arg(network.maxLinks);
    if (!network.forbidden.isEmpty()) {
        QStringList characters;
        // Taken one UTF-16 unit at a time, so a forbidden character has to fit in a single QChar.
        // "<>" becomes "no < or > characters".
        for (const QChar c : network.forbidden)
            characters << QString(c);
        rule += QStringLiteral("; no %1 characters").arg(characters.join(QStringLiteral(" or ")));
    }
    return rule;
}

// The five checks mirror the five terms of distance(), so a new kind of limit has to be added in
// both, and in ruleText() for the first prompt. Nothing exceeded gives an empty text.
QString CaptionFitter::problemText(const Fit &fit)
{
    QStringList problems;
    const Network &network = fit.network;
    if (fit.overflow() > 0)
        problems << QStringLiteral("it came to %1 %2 where the limit is %3")
                        .arg(fit.length)
                        .arg(unitsOf(network))
                        .arg(network.limit);
    if (fit.overBytes() > 0)
        problems << QStringLiteral("it was %1 bytes where at most %2 are allowed").arg(fit.bytes).arg(network.maxBytes);
    if (fit.extraHashtags() > 0)
        problems << QStringLiteral("it had %1 hashtags where at most %2 are allowed")
                        .arg(fit.hashtags)
                        .arg(network.maxHashtags);
    if (fit.extraLinks() > 0)
        problems << QStringLiteral("it had %1 different links where at most %2 are allowed")
                        .arg(fit.links)
                        .arg(network.maxLinks);
    // The two-argument arg() fills both places in one pass, so a percent sign among the found
    // characters is not taken for a place marker.
    if (!fit.forbiddenFound.isEmpty())
        problems << QStringLiteral("it contained %1, which %2 does not allow").arg(fit.forbiddenFound, network.name);
    return problems.join(QStringLiteral("; "));
}

QString CaptionFitter::composeRequest(const FitRequest &request) const
{
    const CaptionOptionModel &options = request.options;
    // The automatic mood has nothing to look up here: the caption already has a mood, and the
    // rewrite is told to keep it.
    const QString tone = options.toneId == QLatin1String("tone_auto")
                             ? QStringLiteral("as it is")
                             : m_generator.promptOptionText(CaptionGenerator::OptionKind::tone, options.toneId);
    QStringList described;
    // Numbered by position in the list, not by how many are described: an empty first text and "a
    // dog" second give "photo 2: a dog".
    for (qsizetype i = 0; i < request.altTexts.size(); ++i)
        if (!request.altTexts[i].trimmed().isEmpty())
            described << QStringLiteral("photo %1: %2").arg(i + 1).arg(request.altTexts[i].trimmed());
    // An empty template makes an empty prompt, which is why available() is to be asked before a
    // fit is started.
    return substituted(
        m_remoteConfig.promptConfigPulisher().value().fit,
        {{QStringLiteral("replace_network"), request.network.name},
         {QStringLiteral("replace_rule"), ruleText(request.network)},
         {QStringLiteral("replace_language"), m_generator.languageText(options.countryId, true)},
         {QStringLiteral("replace_tone"), tone},
         {QStringLiteral("replace_emoji"), options.isEmoji ? QStringLiteral("With") : QStringLiteral("No")},
         {QStringLiteral("replace_hashtags"), options.isHashtags ? QStringLiteral("With") : QStringLiteral("No")},
         {QStringLiteral("replace_alt_text"),
          described.isEmpty() ? QStringLiteral("(not described)") : described.join(QStringLiteral("; "))},
         {QStringLiteral("replace_caption"), request.caption}});
}

QString CaptionFitter::composeRetry(const FitRequest &request, const QString &previous, const Fit &fit) const
{
    const QString again = substituted(m_remoteConfig.promptConfigPulisher().value().fit_again,
                                      {{QStringLiteral("replace_network"), request.network.name},
                                       {QStringLiteral("replace_problem"), problemText(fit)},
                                       {QStringLiteral("replace_previous"), previous}});
    // The first prompt is repeated in full because a request here carries a single text item and
    // nothing of the earlier exchange. Without a "fit_again" text the second try is the first
    // prompt unchanged.
    const QString first = composeRequest(request);
    return again.isEmpty() ? first : first + QStringLiteral("\n\n") + again;
}

bool CaptionFitter::available() const
{
    // Trimmed, so a template of nothing but spaces or line breaks turns the feature off too.
    return !m_remoteConfig.promptConfigPulisher().value().fit.trimmed().isEmpty();
}

bool CaptionFitter::countsAgainstAllowance() const
{
    // Read afresh at each call; finish() asks once the answer is in, so the service in use at that
    // moment decides.
    return m_generator.isMetered();
}

void CaptionFitter::fit(const FitRequest &request, Completion completion)
{
    // Neither available() nor the remaining allowance is checked here; both are for the caller to
    // ask first.
    auto attempt = std::make_shared<Attempt>();
    attempt->request = request;
    attempt->completion = std::move(completion);
    send(request, composeRequest(request), attempt);
}

void CaptionFitter::send(const FitRequest &request, const QString &prompt, std::shared_ptr<Attempt> attempt)
{
    Console::line(QStringLiteral("Fit Prompt ====> ") + prompt);
    // Counted before the request goes out, so the handler sees this try included: after the first,
    // 1 < 2 allows another; after the second, 2 < 2 does not.
    ++attempt->sent;
    QPointer<CaptionFitter> self(this);
    m_apiClient.sendChatRequest({ContentItem::text(prompt)}, [self, request, attempt](const std::optional<QString> &text,
                                                                                       const std::optional<Error> &error) {
        if (!self)
            return;
        // Relies on an error being present whenever there is no text, since it is dereferenced
        // unchecked.
        Result<ResponseData> data = text ? ResponseData::decodeContent(*text) : Result<ResponseData>(*error);
        // One rewrite is wanted, so the first caption of the reply is taken and others are
        // ignored; one that is blank counts as none.
        const QString candidate = data.ok() && !data.value().data.isEmpty()
                                      ? data.value().data.first().describe.trimmed()
                                      : QString();
        // This ends the fit even when a try is left, since there is no rewrite to measure and
        // describe in a second prompt.
        if (candidate.isEmpty()) {
            // Nothing usable this time: what came before, if anything, stands.
            attempt->outcome.error = data.ok() ? GenerationErrors::noCaptions() : data.error();
            return self->finish(attempt);
        }
        ++attempt->outcome.tries;
        const Fit fit = CaptionLength::fitOn(candidate, request.network);
        FitOutcome &best = attempt->outcome;
        // On a tie the later attempt wins. 30 over and then 12 over keeps the second; 12 and then
        // 30 keeps the first.
        if (!best.text || distance(fit) <= distance(best.fit)) {
            best.text = candidate;
            best.fit = fit;
        }
        if (!fit.fits() && attempt->sent < MaxTries)
            return self->send(request, self->composeRetry(request, candidate, fit), attempt);
        self->finish(attempt);
    });
}

void CaptionFitter::finish(const std::shared_ptr<Attempt> &attempt)
{
    // A usable first attempt followed by a failed second one leaves both a text and an error; the
    // text is the result, so the error is dropped. Two tries still cost one generation.
    if (attempt->outcome.text) {
        attempt->outcome.error.reset();
        if (countsAgainstAllowance()) {
            m_userDefault.dailyUsage.change([](DailyUsageModel &m) { m.count = Saturating::add(m.count, 1); });
            m_modelManager.updateUsageLeft();
        }
    }
    // Called last, so the caller finds the allowance already charged.
    attempt->completion(attempt->outcome);
}
