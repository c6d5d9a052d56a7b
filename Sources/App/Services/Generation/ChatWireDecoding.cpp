// Decoding of the service's reply and of the caption payload. What the app
// reads is strict: `choices`, each choice's `message` and its `content` string,
// the payload's `data` and each `describe` are required, non-null and of their
// JSON type, and one bad element fails the whole document. What nothing reads
// (the reply's id, object, created, model, usage, a choice's index and
// finish_reason, a message's role) is taken when it is there with its type and
// otherwise left at its default: OpenAI-compatible servers differ there.
// Unknown members are ignored.
#include "Services/Generation/ChatWire.h"

#include "Services/Generation/GenerationErrors.h"
#include "Services/RemoteConfig/RemoteConfigModels.h"
#include "Services/Support/JsonReader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>
#include <type_traits>

namespace {
Result<QJsonValue> parse(const QByteArray &bytes)
{
    if (bytes.trimmed().isEmpty())
        return GenerationErrors::decoding(QStringLiteral("no data"));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return GenerationErrors::decoding(
            QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (document.isArray())
        return QJsonValue(document.array());
    return QJsonValue(document.object());
}

// A member holding an object, read by `read` through a reader of its own whose
// failure becomes the parent's.
template <typename Read>
auto nested(JsonReader &parent, const char *key, Read read)
{
    JsonReader child(parent.member(key), parent.pathOf(QString::fromLatin1(key)));
    auto value = read(child);
    if (!child.ok())
        parent.fail(child.error());
    return value;
}

// A member holding an array of objects, each read by `read`.
template <typename Read>
auto listOf(JsonReader &parent, const char *key, Read read)
{
    using Item = std::invoke_result_t<Read, JsonReader &>;
    const QJsonArray array = parent.array(key);
    const QString path = parent.pathOf(QString::fromLatin1(key));
    QList<Item> items;
    items.reserve(array.size());
    for (qsizetype i = 0; i < array.size() && parent.ok(); ++i) {
        JsonReader child(array.at(i), QStringLiteral("%1[%2]").arg(path).arg(i));
        items.append(read(child));
        if (!child.ok())
            parent.fail(child.error());
    }
    return items;
}

template <typename T, typename Read>
Result<T> decodeDocument(const QByteArray &bytes, const char *typeName, Read read)
{
    Result<QJsonValue> json = parse(bytes);
    if (!json)
        return json.error();
    JsonReader reader(json.value(), QString::fromLatin1(typeName));
    T value = read(reader);
    if (!reader.ok())
        return GenerationErrors::decoding(reader.error());
    return value;
}

// An informational member: its value when present with its type, else the default.
QString looseString(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

qint64 looseInt64(const QJsonObject &object, const char *key)
{
    qint64 result = 0;
    return JsonReader::toInt64(object.value(QLatin1String(key)), &result) ? result : 0;
}

UsageModel looseUsage(const QJsonObject &object)
{
    const QJsonObject usage = object.value(QLatin1String("usage")).toObject();
    return UsageModel{looseInt64(usage, "prompt_tokens"), looseInt64(usage, "completion_tokens"),
                      looseInt64(usage, "total_tokens")};
}

MessageResponse readMessage(JsonReader &r, const QJsonObject &object)
{
    MessageResponse m;
    m.role = looseString(object, "role");
    m.content = r.string("content");
    return m;
}

ChoicesModel readChoice(JsonReader &r, const QJsonObject &object)
{
    ChoicesModel m;
    const QJsonValue message = r.member("message");
    m.message = nested(r, "message", [&message](JsonReader &child) { return readMessage(child, message.toObject()); });
    m.finish_reason = looseString(object, "finish_reason");
    m.index = looseInt64(object, "index");
    return m;
}

ResponseModel readResponse(JsonReader &r, const QJsonObject &object)
{
    ResponseModel m;
    m.id = looseString(object, "id");
    m.object = looseString(object, "object");
    m.created = looseInt64(object, "created");
    m.model = looseString(object, "model");
    m.usage = looseUsage(object);
    const QJsonArray choices = object.value(QLatin1String("choices")).toArray();
    qsizetype at = 0;
    m.choices = listOf(r, "choices", [&choices, &at](JsonReader &child) {
        return readChoice(child, choices.at(at++).toObject());
    });
    return m;
}

DescriptionItem readDescription(JsonReader &r)
{
    return DescriptionItem{r.string("describe")};
}

ResponseData readResponseData(JsonReader &r)
{
    ResponseData m;
    m.data = listOf(r, "data", readDescription);
    return m;
}
} // namespace

Result<ResponseModel> ResponseModel::decode(const QByteArray &json)
{
    Result<QJsonValue> parsed = parse(json);
    if (!parsed)
        return parsed.error();
    const QJsonObject object = parsed.value().toObject();
    JsonReader reader(parsed.value(), QStringLiteral("ResponseModel"));
    ResponseModel value = readResponse(reader, object);
    if (!reader.ok())
        return GenerationErrors::decoding(reader.error());
    return value;
}

Result<ResponseData> ResponseData::decode(const QByteArray &json)
{
    return decodeDocument<ResponseData>(json, "ResponseData", readResponseData);
}

QString ResponseData::describe() const
{
    QStringList items;
    items.reserve(data.size());
    for (const DescriptionItem &item : data)
        items << QStringLiteral("DescriptionItem(describe: %1)").arg(RemoteConfigText::quoted(item.describe));
    return QStringLiteral("ResponseData(data: [%1])").arg(items.join(QStringLiteral(", ")));
}
