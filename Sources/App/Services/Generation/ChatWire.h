#pragma once

#include "Services/Image/JpegDataUrl.h"
#include "Services/Support/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The documents exchanged with the text-generation service: the chat-completion
// request (only ever encoded), the reply and the caption payload (only ever
// decoded). Plain values throughout.

// --- Request -----------------------------------------------------------------

struct ResponseFormat
{
    QString type = QStringLiteral("json_object");
};

struct MessageSystem
{
    QString role; // "system"; the wire takes the role from the message case
    QString content;
};

struct TextContent
{
    QString type; // "text"
    QString text;
};

struct ImageUrl
{
    JpegDataUrl url; // data:image/jpeg;base64,…
};

struct ImageContent
{
    QString type; // "image_url"
    ImageUrl image_url;
};

enum class ContentType { text, imageUrl };

// One item of the user message: its payload's members go on the wire directly.
struct ContentItem
{
    ContentType kind = ContentType::text;
    TextContent textContent;
    ImageContent imageContent;

    static ContentItem text(const QString &text);
    static ContentItem imageUrl(const JpegDataUrl &url);
};

struct MessageUser
{
    QString role; // "user"
    QList<ContentItem> content;
};

enum class MessageType { system, user };

struct Message
{
    MessageType kind = MessageType::system;
    MessageSystem systemMessage;
    MessageUser userMessage;

    static Message system(const QString &content);
    static Message user(const QList<ContentItem> &content);
};

struct AIRequest
{
    QString model;
    QList<Message> messages;
    ResponseFormat response_format;
    // Asks for the reply as Server-Sent Events; written only when true, so
    // a request that does not stream is the same bytes as before streaming.
    bool stream = false;
};

// Wire strings of the enumerations.
QString wireString(ContentType type);
QString wireString(MessageType type);

// Compact UTF-8 JSON, members in the order model, messages, response_format
// (and stream, when asked).
Result<QByteArray> encode(const AIRequest &request);

// --- Reply -------------------------------------------------------------------

struct UsageModel
{
    qint64 prompt_tokens = 0;
    qint64 completion_tokens = 0;
    qint64 total_tokens = 0;
};

struct MessageResponse
{
    QString role;
    QString content;
};

struct ChoicesModel
{
    MessageResponse message;
    QString finish_reason;
    qint64 index = 0;
};

struct ResponseModel
{
    QString id;
    QString object;
    qint64 created = 0;
    QString model;
    UsageModel usage;
    QList<ChoicesModel> choices;

    // Strict about what the app reads (choices, each message's content
    // string), lenient about the members nothing reads. Servers that go
    // beyond this shape are read by ReplyReading.
    static Result<ResponseModel> decode(const QByteArray &json);
};

// --- Caption payload (the first choice's content) ----------------------------

struct DescriptionItem
{
    QString describe;
    friend bool operator==(const DescriptionItem &, const DescriptionItem &) = default;
};

struct ResponseData
{
    QList<DescriptionItem> data; // in display order

    static Result<ResponseData> decode(const QByteArray &json);
    // The first choice's text as models write it: a JSON document on its own,
    // or one inside a fenced block (```json … ```), or the first balanced JSON
    // object in prose around it, looked for once the model's thinking
    // (<think> blocks) is out. Anything else fails as decode() does.
    static Result<ResponseData> decodeContent(const QString &content);
    // Just the extraction: the JSON text decodeContent() decodes.
    [[nodiscard]] static QByteArray payloadOf(const QString &content);
    [[nodiscard]] QString describe() const;
    friend bool operator==(const ResponseData &, const ResponseData &) = default;
};
