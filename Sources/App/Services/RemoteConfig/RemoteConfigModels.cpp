/*
 * Turns the JSON values of the remote configuration into typed structs, and the structs back into
 * text for the console. Bytes go through RemoteConfigText::parse to a QJsonValue, which a fromJson
 * or listFromJson then decodes. A fromJson reads its members through a JsonReader and ends in
 * finish, which gives either the value or a DecodingError; listOf does the same for an array, item
 * by item. A caller gets the whole struct or an error, never a half-filled one. The only state
 * kept between calls is the set of bundled prompts in bundledPrompt.
 */
#include "Services/RemoteConfig/RemoteConfigModels.h"

#include "Services/Support/JsonReader.h"

#include <QFile>
#include <QJsonDocument>
#include <QStringList>

namespace {
// Ends a fromJson. The members are read without a check after each one, so the reader is asked
// once here, and a value whose reading failed is dropped for the reader's error.
template <typename T>
Result<T> finish(const JsonReader &reader, T value)
{
    if (!reader.ok())
        return Error{QStringLiteral("DecodingError"), 4864, reader.error()};
    return value;
}

// The first item that does not decode ends the list, so one bad entry costs all of them. An empty
// array succeeds with an empty list.
template <typename T>
Result<QList<T>> listOf(const QJsonValue &json, const QString &path)
{
    if (!json.isArray())
        return Error{QStringLiteral("DecodingError"), 4864, QStringLiteral("Expected to decode an array for %1").arg(path)};
    QList<T> items;
    const QJsonArray array = json.toArray();
    items.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        Result<T> item = T::fromJson(array.at(i));
        if (!item.ok()) {
            // Only the description changes: the item's position goes in front. Nested lists build
            // up a path, so a fault in the first option of the second group reads
            // "writing_options[1]: data[0]: …". The inner text is put in last, so a "%1" inside it
            // is not taken for a place marker.
            Error error = item.error();
            error.description = QStringLiteral("%1[%2]: %3").arg(path).arg(i).arg(error.description);
            return error;
        }
        items.append(item.value());
    }
    return items;
}

template <typename T>
QString describeList(const QList<T> &items)
{
    QStringList parts;
    for (const T &item : items)
        parts << item.describe();
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

QString RemoteConfigText::quoted(const QString &text)
{
    QString escaped = text;
    // The backslash must go first: the later steps add backslashes of their own, which would
    // otherwise be doubled. A text a"b comes out as "a\"b".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

Result<QJsonValue> RemoteConfigText::parse(const QByteArray &data)
{
    QJsonValue json;
    QString error;
    // White space alone counts as no data too, and is reported as such instead of with the
    // parser's message.
    if (data.trimmed().isEmpty())
        return Error{QStringLiteral("DecodingError"), 4864,
                     QStringLiteral("The data couldn’t be read because it isn’t in the correct format: no data")};
    if (!JsonText::parse(data, &json, &error))
        return Error{QStringLiteral("DecodingError"), 4864,
                     QStringLiteral("The data couldn’t be read because it isn’t in the correct format: %1").arg(error)};
    // The type of the value is not checked here; that is left to the fromJson or listFromJson it
    // is handed to.
    return json;
}

namespace {
// The bundled configuration's text of an optional prompt member.
QString bundledPrompt(const char *member)
{
    // Read once, at the first call, and kept for the life of the process. A file that does not
    // open leaves an empty object, and that is kept as well.
    static const QJsonObject prompts = [] {
        QFile file(QStringLiteral(":/config/default_config.json"));
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        const QJsonObject entries =
            QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("entries")).toObject();
        // The entry is itself a string holding JSON, not a nested object, hence the second parse.
        return QJsonDocument::fromJson(entries.value(QLatin1String("prompt_configs")).toString().toUtf8()).object();
    }();
    // A member that is absent or not a string gives an empty text.
    return prompts.value(QLatin1String(member)).toString();
}
} // namespace

Result<PromptConfigModel> PromptConfigModel::fromJson(const QJsonValue &json)
{
    JsonReader r(json, QStringLiteral("prompt_configs"));
    PromptConfigModel m;
    m.systemt = r.string("systemt");
    m.user = r.string("user");
    m.length = r.string("length");
    m.tone = r.string("tone");
    m.audience = r.string("audience");
    // A member the configuration has is used even when its text is empty, since empty has a
    // meaning of its own; the bundled text stands in only for an absent one. The pairs decay the
    // names to const char *, which gives names of different lengths the one type this list needs.
    for (const auto &[member, field] : {std::pair{"alt_text", &m.alt_text}, std::pair{"fit", &m.fit},
                                        std::pair{"fit_again", &m.fit_again}})
        *field = r.has(member) ? r.string(member) : bundledPrompt(member);
    return finish(r, m);
}

QString PromptConfigModel::describe() const
{
    using RemoteConfigText::quoted;
    // All texts go into one arg call, which fills the markers in a single pass. With chained
    // calls, a "%2" inside a prompt would be replaced by the next text. The three optional texts
    // are not printed.
    return QStringLiteral("PromptConfigModel(systemt: %1, user: %2, length: %3, tone: %4, audience: %5)")
        .arg(quoted(systemt), quoted(user), quoted(length), quoted(tone), quoted(audience));
}

Result<LimitConfigModel> LimitConfigModel::fromJson(const QJsonValue &json)
{
    JsonReader r(json, QStringLiteral("limit_configs"));
    LimitConfigModel m;
    m.canvasLimit = r.int64("canvasLimit");
    m.imageLimitPremium = r.int64("imageLimitPremium");
    m.maxHeight = r.int64("maxHeight");
    m.maxWidth = r.int64("maxWidth");
    return finish(r, m);
}

QString LimitConfigModel::describe() const
{
    // Chained arg calls do here, because digits cannot bring in a new marker.
    return QStringLiteral("LimitConfigModel(canvasLimit: %1, imageLimitPremium: %2, maxHeight: %3, maxWidth: %4)")
        .arg(canvasLimit)
        .arg(imageLimitPremium)
        .arg(maxHeight)
        .arg(maxWidth);
}

Result<OptionItem> OptionItem::fromJson(const QJsonValue &json)
{
    JsonReader r(json, QStringLiteral("OptionItem"));
    OptionItem m;
    m.id = r.string("id");
    m.name = r.string("name");
    m.description = r.string("description");
    m.icon = r.string("icon");
    return finish(r, m);
}

QString OptionItem::describe() const
{
    using RemoteConfigText::quoted;
    return QStringLiteral("OptionItem(id: %1, name: %2, description: %3, icon: %4)")
        .arg(quoted(id), quoted(name), quoted(description), quoted(icon));
}

Result<WritingOptionModel> WritingOptionModel::fromJson(const QJsonValue &json)
{
    JsonReader r(json, QStringLiteral("WritingOptionModel"));
    WritingOptionModel m;
    m.id = r.string("id");
    m.name = r.string("name");
    const QJsonValue data = r.member("data");
    // Checked before the list is decoded, so that a fault in id, name or data itself is reported,
    // not a follow-on error about the array.
    if (!r.ok())
        return finish(r, m);
    Result<QList<OptionItem>> items = listOf<OptionItem>(data, QStringLiteral("data"));
    // The items have readers of their own, so their failure does not show in r and has to be
    // passed on here.
    if (!items.ok())
        return items.error();
    m.data = items.value();
    return m;
}

Result<QList<WritingOptionModel>> WritingOptionModel::listFromJson(const QJsonValue &json)
{
    return listOf<WritingOptionModel>(json, QStringLiteral("writing_options"));
}

QString WritingOptionModel::describe() const
{
    using RemoteConfigText::quoted;
    return QStringLiteral("WritingOptionModel(id: %1, name: %2, data: %3)")
        .arg(quoted(id), quoted(name), describeList(data));
}

Result<CountryModel> CountryModel::fromJson(const QJsonValue &json)
{
    JsonReader r(json, QStringLiteral("CountryModel"));
    CountryModel m;
    m.id = r.string("id");
    m.name = r.string("name");
    m.language = r.string("language");
    m.flag = r.string("flag");
    return finish(r, m);
}

Result<QList<CountryModel>> CountryModel::listFromJson(const QJsonValue &json)
{
    return listOf<CountryModel>(json, QStringLiteral("country_configs"));
}

QString CountryModel::describe() const
{
    using RemoteConfigText::quoted;
    return QStringLiteral("CountryModel(id: %1, name: %2, language: %3, flag: %4)")
        .arg(quoted(id), quoted(name), quoted(language), quoted(flag));
}

Result<RatingPopupModel> RatingPopupModel::fromJson(const QJsonValue &json)
{
    JsonReader r(json, QStringLiteral("rating_config"));
    const QJsonObject home = r.object("home");
    const QJsonObject callApi = r.object("call_api");
    // Both sections must be there before either is looked into; otherwise the error would name a
    // member inside a section that is missing.
    if (!r.ok())
        return finish(r, RatingPopupModel{});
    JsonReader homeReader(home, QStringLiteral("rating_config.home"));
    JsonReader callReader(callApi, QStringLiteral("rating_config.call_api"));
    RatingPopupModel m;
    m.home.enable = homeReader.boolean("enable");
    // finish below asks callReader only, so a fault in home has to leave here or it would be lost.
    if (!homeReader.ok())
        return finish(homeReader, m);
    m.call_api.enable = callReader.boolean("enable");
    m.call_api.count = callReader.int64("count");
    return finish(callReader, m);
}

QString RatingPopupModel::describe() const
{
    // The first arg call fills %1 and %2 together, and the count then takes the lowest marker
    // left, %3.
    return QStringLiteral("RatingPopupModel(home: HomeRatingModel(enable: %1), call_api: CallApiRatingModel(enable: %2, "
                          "count: %3))")
        .arg(boolText(home.enable), boolText(call_api.enable))
        .arg(call_api.count);
}

Result<OnboardingVersion> OnboardingVersion::fromJson(const QJsonValue &json)
{
    JsonReader r(json, QStringLiteral("onboarding"));
    OnboardingVersion m;
    // The text is not compared with known versions here, so users of the value must cope with one
    // they do not know.
    m.version = r.string("version");
    return finish(r, m);
}

QString OnboardingVersion::describe() const
{
    return QStringLiteral("OnboardingVersion(version: %1)").arg(RemoteConfigText::quoted(version));
}

Result<UsageConfigModel> UsageConfigModel::fromJson(const QJsonValue &json)
{
    JsonReader r(json, QStringLiteral("usage_configs"));
    UsageConfigModel m;
    // No range is applied here: whatever number the reader accepts becomes the limit.
    m.daily_limit = r.int64("daily_limit");
    return finish(r, m);
}

QString UsageConfigModel::describe() const
{
    return QStringLiteral("UsageConfigModel(daily_limit: %1)").arg(daily_limit);
}
