#include "Services/Settings/StoredModels.h"

#include "Services/Support/JsonReader.h"

#include <QJsonObject>

QJsonValue CaptionOptionModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("isEmoji"), isEmoji},
        {QStringLiteral("isHashtags"), isHashtags},
        {QStringLiteral("lengthId"), lengthId},
        {QStringLiteral("toneId"), toneId},
        {QStringLiteral("targetAudienceId"), targetAudienceId},
        {QStringLiteral("countryId"), countryId},
        {QStringLiteral("didSetSwitchValue"), didSetSwitchValue},
    };
}

std::optional<CaptionOptionModel> CaptionOptionModel::fromJson(const QJsonValue &value)
{
    JsonReader r(value, QStringLiteral("captionOption"));
    CaptionOptionModel m;
    m.isEmoji = r.boolean("isEmoji");
    m.isHashtags = r.boolean("isHashtags");
    m.lengthId = r.string("lengthId");
    m.toneId = r.string("toneId");
    m.targetAudienceId = r.string("targetAudienceId");
    m.countryId = r.string("countryId");
    m.didSetSwitchValue = r.boolean("didSetSwitchValue");
    if (!r.ok())
        return std::nullopt;
    return m;
}

QJsonValue RatingModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("didSet"), didSet},
        {QStringLiteral("didShow"), didShow},
        {QStringLiteral("remainingCount"), remainingCount},
    };
}

std::optional<RatingModel> RatingModel::fromJson(const QJsonValue &value)
{
    JsonReader r(value, QStringLiteral("ratingConfig"));
    RatingModel m;
    m.didSet = r.boolean("didSet");
    m.didShow = r.boolean("didShow");
    m.remainingCount = r.int64("remainingCount");
    if (!r.ok())
        return std::nullopt;
    return m;
}

QJsonValue DailyUsageModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("time"), time},
        {QStringLiteral("count"), count},
    };
}

std::optional<DailyUsageModel> DailyUsageModel::fromJson(const QJsonValue &value)
{
    JsonReader r(value, QStringLiteral("dailyUsage"));
    DailyUsageModel m;
    m.time = r.int64("time");
    m.count = r.int64("count");
    if (!r.ok())
        return std::nullopt;
    return m;
}
