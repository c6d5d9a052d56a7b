// Strict decoding of the service's reply and of the caption payload: every
// member listed for a type is required, non-null and of its JSON type, integers
// are whole numbers, unknown members are ignored, and one bad element fails
// the whole document.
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

UsageModel readUsage(JsonReader &r)
{
    UsageModel m;
    m.prompt_tokens = r.int64("prompt_tokens");
    m.completion_tokens = r.int64("completion_tokens");
    m.total_tokens = r.int64("total_tokens");
    return m;
}

MessageResponse readMessage(JsonReader &r)
{
    MessageResponse m;
    m.role = r.string("role");
    m.content = r.string("content");
    return m;
}

ChoicesModel readChoice(JsonReader &r)
{
    ChoicesModel m;
    m.message = nested(r, "message", readMessage);
    m.finish_reason = r.string("finish_reason");
    m.index = r.int64("index");
    return m;
}

ResponseModel readResponse(JsonReader &r)
{
    ResponseModel m;
    m.id = r.string("id");
    m.object = r.string("object");
    m.created = r.int64("created");
    m.model = r.string("model");
    m.usage = nested(r, "usage", readUsage);
    m.choices = listOf(r, "choices", readChoice);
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
    return decodeDocument<ResponseModel>(json, "ResponseModel", readResponse);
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
