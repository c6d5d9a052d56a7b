/*
 * Reads the same JSON twice, once through a model's decoder and once member by member, and
 * compares the two. checkKeyText() leads in: it parses an entry's text and calls the function that
 * configKeys pairs with the key. That function stops quietly when the decoder refuses the value,
 * since a refusal is a valid outcome, and otherwise hands each field to the small helpers at the
 * top. Nothing is returned: a broken promise ends in check(), which aborts, so code after a check
 * can rely on its condition.
 */
#pragma once

// Decodes a configuration value with the decoder of its key, as the
// configuration manager does, and checks what a successful decode promises:
// every member taken over unchanged from the JSON, integers equal to the
// number written, lists as long as the array, a description for the console.

#include "FuzzSupport.h"

#include "Services/Captions/CaptionLength.h"
#include "Services/Captions/NetworkTable.h"
#include "Services/RemoteConfig/RemoteConfigModels.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Fuzz {

// toString() gives an empty string for a member that is missing or not a string, so such a member
// passes only if the decoder left the field empty.
inline void checkText(const QJsonObject &object, const char *key, const QString &value)
{
    check(object.value(QLatin1String(key)).toString() == value, "a decoded text differs from the JSON");
}

inline void checkInteger(const QJsonObject &object, const char *key, qint64 value)
{
    const QJsonValue json = object.value(QLatin1String(key));
    check(json.isDouble(), "an integer decoded from a member that is not a number");
    // Compared as doubles, so 2.5 taken as 2 fails, while integers beyond 2^53 that round to the
    // same double count as equal.
    check(double(value) == json.toDouble(), "a decoded integer differs from the number in the JSON");
}

// Only the frame is tested, for example "CountryModel(" at the start and ")" at the end; what
// stands between them is left open.
inline void checkDescription(const QString &description, const char *typeName)
{
    check(description.startsWith(QLatin1String(typeName) + QLatin1Char('(')), "a description without its type");
    check(description.endsWith(QLatin1Char(')')), "a description cut short");
}

inline void checkPrompt(const QJsonValue &json)
{
    const Result<PromptConfigModel> m = PromptConfigModel::fromJson(json);
    if (!m.ok()) {
        check(!m.error().description.isEmpty(), "a decoding error without a description");
        return;
    }
    const QJsonObject o = json.toObject();
    checkText(o, "systemt", m.value().systemt);
    checkText(o, "user", m.value().user);
    checkText(o, "length", m.value().length);
    checkText(o, "tone", m.value().tone);
    checkText(o, "audience", m.value().audience);
    checkDescription(m.value().describe(), "PromptConfigModel");
}

inline void checkLimits(const QJsonValue &json)
{
    const Result<LimitConfigModel> m = LimitConfigModel::fromJson(json);
    if (!m.ok())
        return;
    const QJsonObject o = json.toObject();
    checkInteger(o, "canvasLimit", m.value().canvasLimit);
    checkInteger(o, "imageLimitPremium", m.value().imageLimitPremium);
    checkInteger(o, "maxHeight", m.value().maxHeight);
    checkInteger(o, "maxWidth", m.value().maxWidth);
    checkDescription(m.value().describe(), "LimitConfigModel");
}

inline void checkWritingOptions(const QJsonValue &json)
{
    const Result<QList<WritingOptionModel>> m = WritingOptionModel::listFromJson(json);
    if (!m.ok()) {
        check(!m.error().description.isEmpty(), "a decoding error without a description");
        return;
    }
    const QJsonArray groups = json.toArray();
    // Must come before the loop, which uses one index for both lists: a shorter decoded list would
    // be read past its end.
    check(m.value().size() == groups.size(), "writing options: not one group per array element");
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const WritingOptionModel &group = m.value().at(g);
        const QJsonObject o = groups.at(g).toObject();
        checkText(o, "id", group.id);
        checkText(o, "name", group.name);
        // A missing "data", or one that is not an array, reads as an empty array here, so the
        // group must then hold no choices.
        const QJsonArray items = o.value(QLatin1String("data")).toArray();
        check(group.data.size() == items.size(), "writing options: not one choice per array element");
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QJsonObject item = items.at(i).toObject();
            checkText(item, "id", group.data.at(i).id);
            checkText(item, "name", group.data.at(i).name);
            checkText(item, "description", group.data.at(i).description);
            checkText(item, "icon", group.data.at(i).icon);
        }
        checkDescription(group.describe(), "WritingOptionModel");
    }
}

inline void checkCountries(const QJsonValue &json)
{
    const Result<QList<CountryModel>> m = CountryModel::listFromJson(json);
    if (!m.ok())
        return;
    const QJsonArray countries = json.toArray();
    // Equal sizes also show that no element was skipped, so index i means the same country on both
    // sides.
    check(m.value().size() == countries.size(), "countries: not one per array element");
    for (qsizetype i = 0; i < countries.size(); ++i) {
        const QJsonObject o = countries.at(i).toObject();
        checkText(o, "id", m.value().at(i).id);
        checkText(o, "name", m.value().at(i).name);
        checkText(o, "language", m.value().at(i).language);
        checkText(o, "flag", m.value().at(i).flag);
        checkDescription(m.value().at(i).describe(), "CountryModel");
    }
}

inline void checkRating(const QJsonValue &json)
{
    const Result<RatingPopupModel> m = RatingPopupModel::fromJson(json);
    if (!m.ok())
        return;
    // A missing "home" or "call_api" turns into an empty object here, and the isBool() checks
    // below then fail for it.
    const QJsonObject home = json.toObject().value(QLatin1String("home")).toObject();
    const QJsonObject callApi = json.toObject().value(QLatin1String("call_api")).toObject();
    // toBool() gives false for a missing or mistyped member, so the type is checked first;
    // otherwise such a member would pass as a plain false.
    check(home.value(QLatin1String("enable")).isBool(), "rating: home.enable is not a truth value");
    check(home.value(QLatin1String("enable")).toBool() == m.value().home.enable, "rating: home.enable differs");
    check(callApi.value(QLatin1String("enable")).isBool(), "rating: call_api.enable is not a truth value");
    check(callApi.value(QLatin1String("enable")).toBool() == m.value().call_api.enable,
          "rating: call_api.enable differs");
    checkInteger(callApi, "count", m.value().call_api.count);
    checkDescription(m.value().describe(), "RatingPopupModel");
}

inline void checkOnboarding(const QJsonValue &json)
{
    const Result<OnboardingVersion> m = OnboardingVersion::fromJson(json);
    if (!m.ok())
        return;
    checkText(json.toObject(), "version", m.value().version);
    checkDescription(m.value().describe(), "OnboardingVersion");
}

inline void checkUsage(const QJsonValue &json)
{
    const Result<UsageConfigModel> m = UsageConfigModel::fromJson(json);
    if (!m.ok())
        return;
    checkInteger(json.toObject(), "daily_limit", m.value().daily_limit);
    checkDescription(m.value().describe(), "UsageConfigModel");
}

// A table the app takes is one row per element, each with its own id and a
// limit; and counting by any rule it holds never goes below zero, whatever
// the caption.
inline void checkNetworkLimits(const QJsonValue &json)
{
    const Result<QList<CaptionLength::Network>> m = NetworkTable::fromJson(json);
    if (!m.ok()) {
        check(!m.error().description.isEmpty(), "network_limits: refused without a description");
        return;
    }
    const QJsonArray rows = json.toArray();
    check(m.value().size() == rows.size(), "network_limits: not one network per array element");
    // Holds the ids of the rows already passed, so a repeat is caught at its second appearance.
    QStringList ids;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const CaptionLength::Network &network = m.value().at(i);
        const QJsonObject o = rows.at(i).toObject();
        checkText(o, "id", network.id);
        checkText(o, "name", network.name);
        // The names differ on the two sides: the JSON member "badge" fills the field shortName.
        checkText(o, "badge", network.shortName);
        checkInteger(o, "limit", network.limit);
        check(network.limit > 0, "network_limits: a limit of 0 or less taken");
        check(!network.id.isEmpty() && !ids.contains(network.id), "network_limits: an empty or repeated id taken");
        ids << network.id;
        // Mixes mentions, a link, a hashtag, two emoji bound by a zero-width joiner, a letter with
        // a combining mark and angle brackets. The network's name is appended so that text from
        // the input is counted as well.
        const QString sample = QStringLiteral("@a@b.c https://x.y/z #t \U0001F468\u200D\U0001F469 q\u0307 <> ") + network.name;
        const CaptionLength::Fit fit = CaptionLength::fitOn(sample, network);
        check(fit.length >= 0 && fit.bytes >= 0 && fit.links >= 0, "network_limits: a count below zero");
    }
}

// The JSON-valued keys of the configuration and their decoders.
struct ConfigKey
{
    const char *name;
    void (*check)(const QJsonValue &);
};

// The document target walks this table and looks each name up among the decoded entries, so an
// entry whose key is not listed here never reaches a decoder there. A new key needs its name and
// its check function added together.
inline constexpr ConfigKey configKeys[] = {
    {"prompt_configs", checkPrompt},   {"limit_configs", checkLimits}, {"writing_options", checkWritingOptions},
    {"country_configs", checkCountries}, {"rating_config", checkRating}, {"onboarding", checkOnboarding},
    {"usage_configs", checkUsage},     {"network_limits", checkNetworkLimits},
};

// The text of one key as the configuration manager reads it.
inline void checkKeyText(const ConfigKey &key, const QByteArray &text)
{
    // Text that does not parse ends here and needs only a description of the error; the key's own
    // check sees nothing but parsed values.
    const Result<QJsonValue> json = RemoteConfigText::parse(text);
    if (!json.ok()) {
        check(!json.error().description.isEmpty(), "a parse error without a description");
        return;
    }
    key.check(json.value());
}

} // namespace Fuzz
