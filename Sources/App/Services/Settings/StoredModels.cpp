/*
 * Turns each preference record into a JSON object and back, using the same key text in both
 * directions. Every fromJson fills a fresh record through one JsonReader and answers nullopt if a
 * read failed, so a caller gets a whole record or none. UserDefaultWrapper reads that nullopt as
 * the entry's default, so renaming a required key on one side only would make stored records read
 * as defaults.
 */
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
        {QStringLiteral("isAltText"), isAltText},
    };
}

std::optional<CaptionOptionModel> CaptionOptionModel::fromJson(const QJsonValue &value)
{
    // The path given here only prefixes names in the reader's messages ("captionOption.lengthId");
    // it is not compared with the stored data.
    JsonReader r(value, QStringLiteral("captionOption"));
    CaptionOptionModel m;
    m.isEmoji = r.boolean("isEmoji");
    m.isHashtags = r.boolean("isHashtags");
    m.lengthId = r.string("lengthId");
    m.toneId = r.string("toneId");
    m.targetAudienceId = r.string("targetAudienceId");
    m.countryId = r.string("countryId");
    m.didSetSwitchValue = r.boolean("didSetSwitchValue");
    // boolean() fails on a missing member, which would refuse the whole record, so has() is asked
    // first. A null counts as missing and keeps the default; a value of another type, such as 1,
    // still refuses the record.
    if (r.has("isAltText"))
        m.isAltText = r.boolean("isAltText");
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
    // Takes whole numbers within 64 bits, negative ones included; 2.5 refuses the record.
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
    // Both members must be there: {"time": 5} alone fails at count and gives nullopt, not a window
    // with a count of 0.
    JsonReader r(value, QStringLiteral("dailyUsage"));
    DailyUsageModel m;
    m.time = r.int64("time");
    m.count = r.int64("count");
    if (!r.ok())
        return std::nullopt;
    return m;
}

QJsonValue NetworkChoiceModel::toJson() const
{
    // QHash iterates in no fixed order, but QJsonObject keeps its keys sorted, so equal choices
    // give equal text.
    QJsonObject shownObject;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        shownObject.insert(it.key(), it.value());
    QJsonObject limitsObject;
    for (auto it = limits.cbegin(); it != limits.cend(); ++it)
        limitsObject.insert(it.key(), it.value());
    return QJsonObject{{QStringLiteral("shown"), shownObject}, {QStringLiteral("limits"), limitsObject}};
}

std::optional<NetworkChoiceModel> NetworkChoiceModel::fromJson(const QJsonValue &value)
{
    JsonReader r(value, QStringLiteral("networkChoice"));
    const QJsonObject shownObject = r.object("shown");
    const QJsonObject limitsObject = r.object("limits");
    // Checked before the loops because object() answers an empty object on failure, which would
    // pass for "no choices made".
    if (!r.ok())
        return std::nullopt;
    NetworkChoiceModel m;
    for (auto it = shownObject.constBegin(); it != shownObject.constEnd(); ++it) {
        // The member names are data here, so each value is checked by hand. toBool() alone would
        // read a wrong type as false. One bad value refuses the record: {"a": true, "b": 1} gives
        // nullopt, not a record holding only "a".
        if (!it.value().isBool())
            return std::nullopt;
        m.shown.insert(it.key(), it.value().toBool());
    }
    for (auto it = limitsObject.constBegin(); it != limitsObject.constEnd(); ++it) {
        qint64 limit = 0;
        // Same whole-number rule as JsonReader::int64(): 500 is taken, while 500.5 refuses the
        // whole record.
        if (!JsonReader::toInt64(it.value(), &limit))
            return std::nullopt;
        m.limits.insert(it.key(), limit);
    }
    return m;
}

QJsonValue ServiceKeyModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("origin"), origin},
        {QStringLiteral("place"), place},
        {QStringLiteral("staleKeyring"), staleKeyring},
        {QStringLiteral("staleFile"), staleFile},
    };
}

std::optional<ServiceKeyModel> ServiceKeyModel::fromJson(const QJsonValue &value)
{
    JsonReader r(value, QStringLiteral("serviceKey"));
    ServiceKeyModel m;
    // string() refuses a missing or null member but accepts empty text, so a default record with
    // empty origin and place survives the round trip. The word in place is not checked here.
    m.origin = r.string("origin");
    m.place = r.string("place");
    m.staleKeyring = r.boolean("staleKeyring");
    m.staleFile = r.boolean("staleFile");
    if (!r.ok())
        return std::nullopt;
    return m;
}

QJsonValue NetworkTimeReferenceModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("time"), time},
        {QStringLiteral("boot"), boot},
        {QStringLiteral("bootId"), bootId},
    };
}

std::optional<NetworkTimeReferenceModel> NetworkTimeReferenceModel::fromJson(const QJsonValue &value)
{
    JsonReader r(value, QStringLiteral("networkTimeReference"));
    NetworkTimeReferenceModel m;
    // A time without its boot clock and boot id is refused as a whole.
    m.time = r.int64("time");
    m.boot = r.int64("boot");
    m.bootId = r.string("bootId");
    if (!r.ok())
        return std::nullopt;
    return m;
}
