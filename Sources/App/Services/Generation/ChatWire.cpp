/*
 * Builds chat messages and writes a whole request as one JSON body. The static factories fill a
 * message or content item so that its kind and its payload agree, and encode() then walks the
 * request through a single JsonTextWriter, calling writeMessage() for each message and writeItem()
 * for each part of a user message. The kind decides which payload is written; the other one is
 * ignored.
 */
#include "Services/Generation/ChatWire.h"

#include "Services/App/AppRouter.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/Generation/JsonTextWriter.h"

namespace {
// Room for the whole body up front: the images' Base64 text dominates it and
// would otherwise be copied several times while the buffer grows.
qsizetype expectedSize(const AIRequest &request)
{
    // The constants leave room for keys and punctuation. A system message plus a user message with
    // one text and two photos gets 128 + 2 * 64 + 3 * 64 = 448 bytes on top of the texts and URLs.
    // Both payloads are summed whatever the kind, since the factories leave the unused one empty.
    qsizetype size = 128 + JsonTextWriter::estimate(request.model.size());
    for (const Message &message : request.messages) {
        size += 64 + JsonTextWriter::estimate(message.systemMessage.content.size());
        for (const ContentItem &item : message.userMessage.content)
            size += 64 + JsonTextWriter::estimate(item.textContent.text.size())
                    + item.imageContent.image_url.url.jsonText().size();
    }
    return size;
}

void writeItem(JsonTextWriter &w, const ContentItem &item)
{
    // The payload's members stand directly in the item: no wrapper, no tag.
    w.beginObject();
    // The kind picks the branch, but the type written is the payload's own string, so the two must
    // match; the factories derive both from the same ContentType.
    switch (item.kind) {
    case ContentType::text:
        w.key(QLatin1StringView("type"));
        w.string(item.textContent.type);
        w.key(QLatin1StringView("text"));
        w.string(item.textContent.text);
        break;
    case ContentType::imageUrl:
        w.key(QLatin1StringView("type"));
        w.string(item.imageContent.type);
        w.key(QLatin1StringView("image_url"));
        w.beginObject();
        w.key(QLatin1StringView("url"));
        // The URL comes as JSON text already, so it goes through escapedString() and not string(),
        // and expectedSize() counts its exact length instead of an estimate.
        w.escapedString(item.imageContent.image_url.url.jsonText());
        w.endObject();
        break;
    }
    w.endObject();
}

void writeMessage(JsonTextWriter &w, const Message &message)
{
    // The role comes from the case; the payload's own role member is not trusted.
    w.beginObject();
    w.key(QLatin1StringView("role"));
    w.string(wireString(message.kind));
    w.key(QLatin1StringView("content"));
    // System content is a plain string, while user content is an array even when it holds a single
    // text.
    switch (message.kind) {
    case MessageType::system:
        w.string(message.systemMessage.content);
        break;
    case MessageType::user:
        w.beginArray();
        for (const ContentItem &item : message.userMessage.content)
            writeItem(w, item);
        w.endArray();
        break;
    }
    w.endObject();
}
} // namespace

ContentItem ContentItem::text(const QString &text)
{
    ContentItem item;
    item.kind = ContentType::text;
    item.textContent = TextContent{wireString(ContentType::text), text};
    return item;
}

ContentItem ContentItem::imageUrl(const JpegDataUrl &url)
{
    ContentItem item;
    item.kind = ContentType::imageUrl;
    item.imageContent = ImageContent{wireString(ContentType::imageUrl), ImageUrl{url}};
    return item;
}

Message Message::system(const QString &content)
{
    Message message;
    message.kind = MessageType::system;
    message.systemMessage = MessageSystem{AppRouter::roleSystem, content};
    return message;
}

Message Message::user(const QList<ContentItem> &content)
{
    Message message;
    message.kind = MessageType::user;
    message.userMessage = MessageUser{AppRouter::roleUser, content};
    return message;
}

QString wireString(ContentType type)
{
    switch (type) {
    case ContentType::text:
        return QStringLiteral("text");
    case ContentType::imageUrl:
        return QStringLiteral("image_url");
    }
    // Without a default case, compilers can warn when a new enumerator is not handled; a value
    // outside the enum would be undefined behaviour here.
    Q_UNREACHABLE();
}

QString wireString(MessageType type)
{
    switch (type) {
    case MessageType::system:
        return AppRouter::roleSystem;
    case MessageType::user:
        return AppRouter::roleUser;
    }
    Q_UNREACHABLE();
}

Result<QByteArray> encode(const AIRequest &request)
{
    JsonTextWriter w(expectedSize(request));
    w.beginObject();
    w.key(QLatin1StringView("model"));
    w.string(request.model);
    w.key(QLatin1StringView("messages"));
    w.beginArray();
    for (const Message &message : request.messages)
        writeMessage(w, message);
    w.endArray();
    w.key(QLatin1StringView("response_format"));
    w.beginObject();
    w.key(QLatin1StringView("type"));
    w.string(request.response_format.type);
    w.endObject();
    // The member is left out entirely when no stream is wanted, rather than written as false.
    if (request.stream) {
        w.key(QLatin1StringView("stream"));
        w.boolean(true);
    }
    w.endObject();
    // The writer's state is checked once, after everything is written, so a failure anywhere above
    // ends here as an error and no partial body is returned.
    if (!w.ok())
        return GenerationErrors::encoding(w.error());
    return w.take();
}
