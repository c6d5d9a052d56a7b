/*
 * Builds the answers a scripted chat server gives, from whole JSON completions to event streams,
 * errors and silences. Captions are first serialized to a payload text, which becomes the content
 * of a choice, either in one document or cut into chunk events. The plain builders fill body,
 * while the streaming ones fill pieces and leave body empty. Each builder returns a value of its
 * own with no shared state, so a test can alter one reply without touching another.
 */
#include "Support/ChatReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

// The documents are built with QJsonDocument, independently of the app's own
// writer, so that the two cannot share a mistake.

QString ChatReply::captionPayload(const QStringList &captions)
{
    QJsonArray data;
    for (const QString &caption : captions)
        data.append(QJsonObject{{QStringLiteral("describe"), caption}});
    // Returned as text because a choice's content is a string: the payload's quotes get escaped
    // again when the completion document is serialized around it.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact));
}

QByteArray ChatReply::completionDocument(const QStringList &contents)
{
    QJsonArray choices;
    for (int i = 0; i < contents.size(); ++i) {
        choices.append(QJsonObject{
            {QStringLiteral("index"), i},
            {QStringLiteral("message"),
             QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")}, {QStringLiteral("content"), contents[i]}}},
            {QStringLiteral("finish_reason"), QStringLiteral("stop")},
        });
    }
    // These figures are the same for every reply and do not follow the contents; only their sum is
    // consistent, 812 + 64 = 876.
    const QJsonObject usage{{QStringLiteral("prompt_tokens"), 812},
                            {QStringLiteral("completion_tokens"), 64},
                            {QStringLiteral("total_tokens"), 876}};
    const QJsonObject document{
        {QStringLiteral("id"), QStringLiteral("chatcmpl-local")},
        {QStringLiteral("object"), QStringLiteral("chat.completion")},
        {QStringLiteral("created"), 1718000000},
        {QStringLiteral("model"), QStringLiteral("local-model")},
        {QStringLiteral("choices"), choices},
        {QStringLiteral("usage"), usage},
    };
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

ChatReply ChatReply::captions(const QStringList &captions)
{
    return choices({captionPayload(captions)});
}

ChatReply ChatReply::captionsWithAltText(const QStringList &captions, const QStringList &altTexts)
{
    // Parsing the finished payload back keeps "data" identical to what captions() sends. The two
    // lists are not compared, so a test may pass different lengths.
    QJsonObject payload = QJsonDocument::fromJson(captionPayload(captions).toUtf8()).object();
    payload.insert(QStringLiteral("alt"), QJsonArray::fromStringList(altTexts));
    return choices({QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact))});
}

ChatReply ChatReply::choices(const QStringList &contents)
{
    ChatReply reply;
    reply.body = completionDocument(contents);
    return reply;
}

ChatReply ChatReply::serviceError(int status, const QString &message)
{
    // Type and code stay the same whatever the status is; only the message and the HTTP status
    // vary between callers.
    const QJsonObject error{{QStringLiteral("message"), message},
                            {QStringLiteral("type"), QStringLiteral("invalid_request_error")},
                            {QStringLiteral("param"), QJsonValue::Null},
                            {QStringLiteral("code"), QStringLiteral("invalid_api_key")}};
    ChatReply reply;
    reply.status = status;
    reply.body = QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}).toJson(QJsonDocument::Compact);
    return reply;
}

ChatReply ChatReply::raw(int status, const QByteArray &body, const QByteArray &contentType)
{
    ChatReply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

ChatReply ChatReply::empty(int status)
{
    // Names the JSON type because raw() would otherwise default to text/plain.
    return raw(status, QByteArray(), "application/json");
}

ChatReply ChatReply::stall()
{
    ChatReply reply;
    reply.delivery = Delivery::Nothing;
    return reply;
}

ChatReply ChatReply::stallAfterHeaders()
{
    // Built as a normal captions reply, so its status, type and body match one; only the delivery
    // differs.
    ChatReply reply = captions({QStringLiteral("never sent")});
    reply.delivery = Delivery::HeadersOnly;
    return reply;
}

ChatReply ChatReply::padded(qint64 bytes, Framing framing)
{
    ChatReply reply = captions({QStringLiteral("A caption")});
    const QByteArray member = "\"padding\":\"\",";
    // The added member costs 13 bytes besides its filling. With a 300-byte body and 1000 wanted,
    // fill is 687: 12 bytes up to the opening quote, 687 of filling, 2 for the quote and comma,
    // then 299 of the old body without its brace. A target below the body's size plus 13 cannot be
    // met.
    const qint64 fill = bytes - reply.body.size() - member.size();
    Q_ASSERT(fill >= 0);
    reply.body = "{\"padding\":\"" + QByteArray(fill, 'x') + "\"," + reply.body.mid(1);
    reply.framing = framing;
    return reply;
}

QByteArray ChatReply::chunkEvent(const QJsonValue &content, const QJsonValue &finishReason)
{
    QJsonObject delta;
    // Only a null leaves the member out; an empty string is still written as content.
    if (!content.isNull())
        delta.insert(QStringLiteral("content"), content);
    const QJsonObject chunk{
        {QStringLiteral("id"), QStringLiteral("chatcmpl-local")},
        {QStringLiteral("object"), QStringLiteral("chat.completion.chunk")},
        {QStringLiteral("created"), 1718000000},
        {QStringLiteral("model"), QStringLiteral("local-model")},
        {QStringLiteral("choices"),
         QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                {QStringLiteral("delta"), delta},
                                {QStringLiteral("finish_reason"), finishReason}}}},
    };
    // Compact output keeps the JSON on a single data line, and the blank line after it ends the
    // event.
    return "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\n\n";
}

QList<QByteArray> ChatReply::contentEvents(const QString &text, int piece)
{
    QList<QByteArray> events{chunkEvent(QJsonValue::Null)}; // the role first, as servers send it
    // A server's chunk holds whole characters: a pair of UTF-16 units stays together.
    for (qsizetype at = 0; at < text.size();) {
        // piece must be at least 1, since n is also the step that moves the loop on. With piece 1,
        // "a" followed by an emoji gives one unit, then two: the high surrogate takes its partner
        // along.
        qsizetype n = std::min<qsizetype>(piece, text.size() - at);
        if (text.at(at + n - 1).isHighSurrogate() && at + n < text.size())
            ++n;
        events.append(chunkEvent(text.mid(at, n)));
        at += n;
    }
    events.append(chunkEvent(QJsonValue::Null, QStringLiteral("stop")));
    events.append("data: [DONE]\n\n");
    return events;
}

ChatReply ChatReply::stream(const QList<QByteArray> &events, int firstMs, int gapMs)
{
    ChatReply reply;
    reply.contentType = "text/event-stream";
    reply.framing = Framing::Chunked;
    for (const QByteArray &event : events)
        reply.pieces.append(Piece{reply.pieces.isEmpty() ? firstMs : gapMs, event});
    return reply;
}

ChatReply ChatReply::streamedCaptions(const QStringList &captions, int piece, int gapMs)
{
    // The gap also serves as the wait before the first event.
    return stream(contentEvents(captionPayload(captions), piece), gapMs, gapMs);
}

QList<ChatReply::Piece> ChatReply::cutAt(const QList<Piece> &pieces, const QList<qsizetype> &offsets)
{
    QByteArray whole;
    for (const Piece &p : pieces)
        whole += p.bytes;
    QList<Piece> out;
    qsizetype from = 0;
    // Offsets are expected in ascending order. One that is not past the last cut, or not inside
    // the data, is skipped, so no cut makes an empty piece: 10 bytes cut at 3, 3, 7 and 12 become
    // 3, 4 and 3 bytes.
    for (const qsizetype at : offsets) {
        if (at <= from || at >= whole.size())
            continue;
        out.append(Piece{out.isEmpty() ? 0 : 5, whole.mid(from, at - from)});
        from = at;
    }
    // The remainder goes out last, and is the whole data when no offset applied. The delays of the
    // incoming pieces are dropped for 0 and then 5 ms.
    out.append(Piece{out.isEmpty() ? 0 : 5, whole.mid(from)});
    return out;
}

ChatReply ChatReply::after(int milliseconds) const
{
    // Works on a copy, so the reply it is called on can be used again without the delay.
    ChatReply delayed = *this;
    delayed.delayMs = milliseconds;
    return delayed;
}
