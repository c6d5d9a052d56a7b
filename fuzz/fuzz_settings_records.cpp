// The records kept in the preference store (writing options, review card
// state, daily allowance) and the bare truth values and texts beside them,
// read from their stored JSON text the way every typed entry reads it. A
// preference file can be edited by hand or left half-written, so anything
// may be there. Whatever decodes must be written back and read again as the
// same value, and the JSON text itself must survive a write and a read.

#include "FuzzSupport.h"

#include "Services/Settings/StoredModels.h"
#include "Services/Settings/UserDefaultWrapper.h"

namespace {
QJsonValue reread(const QJsonValue &value)
{
    QJsonValue back;
    QString error;
    const bool parsed = JsonText::parse(JsonText::serialize(value).toUtf8(), &back, &error);
    Fuzz::check(parsed, "written JSON text does not read back");
    return back;
}

template <typename T>
void checkRoundTrip(const QJsonValue &json)
{
    const std::optional<T> value = JsonCoding<T>::decode(json);
    if (!value)
        return;
    const std::optional<T> again = JsonCoding<T>::decode(reread(JsonCoding<T>::encode(*value)));
    Fuzz::check(again.has_value(), "a stored value that was read does not read after writing it");
    Fuzz::check(*again == *value, "a stored value changed by writing and reading it");
}

void checkInteger(const QJsonValue &json, const char *key, qint64 value)
{
    const QJsonValue member = json.toObject().value(QLatin1String(key));
    Fuzz::check(member.isDouble(), "an integer read from a member that is not a number");
    Fuzz::check(double(value) == member.toDouble(), "a stored integer differs from the number in the JSON");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::quietQt();
    const QByteArray text = Fuzz::bytes(data, size);
    QJsonValue json;
    if (!JsonText::parse(text, &json))
        return 0;
    const bool roundTrips = !Fuzz::mentionsByteOrderMark(text);
    if (roundTrips) {
        Fuzz::check(reread(json) == json, "JSON text changed by writing and reading it");
        checkRoundTrip<CaptionOptionModel>(json);
        checkRoundTrip<RatingModel>(json);
        checkRoundTrip<DailyUsageModel>(json);
        checkRoundTrip<NetworkChoiceModel>(json);
        checkRoundTrip<bool>(json);
        checkRoundTrip<QString>(json);
    }

    if (const auto rating = RatingModel::fromJson(json))
        checkInteger(json, "remainingCount", rating->remainingCount);
    if (const auto usage = DailyUsageModel::fromJson(json)) {
        checkInteger(json, "time", usage->time);
        checkInteger(json, "count", usage->count);
    }
    return 0;
}
