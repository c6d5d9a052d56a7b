#pragma once

#include "Services/Support/Error.h"

#include <QJsonValue>
#include <QList>
#include <QString>

// The typed values of the remote configuration. Each JSON value decodes
// strictly: every member listed is required and must have its JSON type;
// members not listed are ignored. describe() gives the printed form used in the
// console lines.

// Template texts for prompt composition ("prompt_configs"). The last three
// came later and are optional: a configuration without one gets the bundled
// configuration's text (an empty one turns that request off).
struct PromptConfigModel
{
    QString systemt; // the system message (the member is spelled so)
    QString user;
    QString length;
    QString tone;
    QString audience;
    QString alt_text{};  // asks for an image description per photo, beside the captions
    QString fit{};       // asks for one caption rewritten for one network
    QString fit_again{}; // the second try, after a rewrite that still did not fit

    static Result<PromptConfigModel> fromJson(const QJsonValue &json);
    [[nodiscard]] QString describe() const;
    friend bool operator==(const PromptConfigModel &, const PromptConfigModel &) = default;
};

// Photo and text limits ("limit_configs").
struct LimitConfigModel
{
    qint64 canvasLimit = 0;
    qint64 imageLimitPremium = 0;
    qint64 maxHeight = 0;
    qint64 maxWidth = 0;

    static Result<LimitConfigModel> fromJson(const QJsonValue &json);
    [[nodiscard]] QString describe() const;
    friend bool operator==(const LimitConfigModel &, const LimitConfigModel &) = default;
};

// One choice of a writing-option group.
struct OptionItem
{
    QString id;
    QString name;
    QString description;
    QString icon;

    static Result<OptionItem> fromJson(const QJsonValue &json);
    [[nodiscard]] QString describe() const;
    friend bool operator==(const OptionItem &, const OptionItem &) = default;
};

// A group of writing options ("writing_options" is a list of them).
struct WritingOptionModel
{
    QString id;
    QString name;
    QList<OptionItem> data;

    static Result<WritingOptionModel> fromJson(const QJsonValue &json);
    static Result<QList<WritingOptionModel>> listFromJson(const QJsonValue &json);
    [[nodiscard]] QString describe() const;
    friend bool operator==(const WritingOptionModel &, const WritingOptionModel &) = default;
};

// A caption language ("country_configs" is a list of them).
struct CountryModel
{
    QString id;
    QString name;
    QString language;
    QString flag;

    static Result<CountryModel> fromJson(const QJsonValue &json);
    static Result<QList<CountryModel>> listFromJson(const QJsonValue &json);
    [[nodiscard]] QString describe() const;
    friend bool operator==(const CountryModel &, const CountryModel &) = default;
};

struct HomeRatingModel
{
    bool enable = false;
    friend bool operator==(const HomeRatingModel &, const HomeRatingModel &) = default;
};

struct CallApiRatingModel
{
    bool enable = false;
    qint64 count = 0;
    friend bool operator==(const CallApiRatingModel &, const CallApiRatingModel &) = default;
};

// When to ask for a store review ("rating_config").
struct RatingPopupModel
{
    HomeRatingModel home;
    CallApiRatingModel call_api;

    static Result<RatingPopupModel> fromJson(const QJsonValue &json);
    [[nodiscard]] QString describe() const;
    friend bool operator==(const RatingPopupModel &, const RatingPopupModel &) = default;
};

// Which onboarding to show on a first launch ("onboarding").
struct OnboardingVersion
{
    QString version;

    static Result<OnboardingVersion> fromJson(const QJsonValue &json);
    [[nodiscard]] QString describe() const;
    friend bool operator==(const OnboardingVersion &, const OnboardingVersion &) = default;
};

// The daily allowance ("usage_configs").
struct UsageConfigModel
{
    qint64 daily_limit = 0;

    static Result<UsageConfigModel> fromJson(const QJsonValue &json);
    [[nodiscard]] QString describe() const;
    friend bool operator==(const UsageConfigModel &, const UsageConfigModel &) = default;
};

namespace RemoteConfigText {
// A text as printed inside a value's description: in quotes, escaped.
QString quoted(const QString &text);
// Decodes the bytes of a JSON key: empty or malformed data fails like any decoding error.
Result<QJsonValue> parse(const QByteArray &data);
} // namespace RemoteConfigText
