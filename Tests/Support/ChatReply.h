#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QStringList>

// One scripted answer of LocalChatServer. The builders cover what the
// chat-completion service does; a test changes a field when it needs
// something else (a header, a framing, a lying Content-Length).
struct ChatReply
{
    // How the body is delimited on the wire.
    enum class Framing {
        ContentLength,  // "Content-Length: n", the connection stays open
        Chunked,        // "Transfer-Encoding: chunked": the size is known only at the end
        CloseDelimited, // no length; the server closes the connection after the body
    };
    // How much of the answer is sent.
    enum class Delivery {
        Complete,
        HeadersOnly, // status line and headers, then silence
        Nothing,     // the request is read and never answered
    };

    // A streamed body is written in pieces, each after its delay (counted
    // from the piece before, or from the headers), as a chunk of its own
    // with chunked framing. How the stream ends:
    enum class StreamEnd {
        Complete, // the body's end (the last chunk; a close for close-delimited framing)
        Close,    // the connection is closed where the pieces end (a chunked body is cut)
        Stall,    // nothing more, the connection stays open
    };
    struct Piece
    {
        int delayMs = 0;
        QByteArray bytes;
    };

    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    Framing framing = Framing::ContentLength;
    Delivery delivery = Delivery::Complete;
    qint64 declaredLength = -1; // Content-Length sent instead of the body's size (-1: the size)
    int delayMs = 0;            // the service "thinks" this long before it answers
    QList<QPair<QByteArray, QByteArray>> extraHeaders;
    QList<Piece> pieces; // when set, the body is these, written over time
    StreamEnd streamEnd = StreamEnd::Complete;

    // 200 whose first (only) choice holds a caption payload with these captions.
    static ChatReply captions(const QStringList &captions);
    // The same with an "alt" list beside "data": the photos' descriptions.
    static ChatReply captionsWithAltText(const QStringList &captions, const QStringList &altTexts);
    // 200 with one choice per text, in order; no texts: an empty "choices" array.
    static ChatReply choices(const QStringList &contents);
    // The service's error document, {"error":{"message":…,"type":…,…}}, with that status.
    static ChatReply serviceError(int status, const QString &message);
    static ChatReply raw(int status, const QByteArray &body, const QByteArray &contentType = "text/plain");
    static ChatReply empty(int status = 200);
    static ChatReply stall();
    static ChatReply stallAfterHeaders();
    // This reply, sent after a delay (a service that takes its time).
    [[nodiscard]] ChatReply after(int milliseconds) const;
    // A valid captions reply padded with an unknown member to exactly `bytes` bytes.
    static ChatReply padded(qint64 bytes, Framing framing = Framing::ContentLength);

    // A text/event-stream reply (chunked) of these events, written as they
    // are given: `firstMs` before the first, `gapMs` between the others.
    static ChatReply stream(const QList<QByteArray> &events, int firstMs = 0, int gapMs = 0);
    // The captions payload written as a model streams it: `piece` characters
    // of content per chunk event, then a chunk with finish_reason "stop" and
    // "data: [DONE]" (each event a piece of its own, `gapMs` apart).
    static ChatReply streamedCaptions(const QStringList &captions, int piece = 8, int gapMs = 0);
    // One `data:` event of a chat.completion.chunk whose first choice's delta
    // holds this content (null: no content member), with this finish reason.
    static QByteArray chunkEvent(const QJsonValue &content, const QJsonValue &finishReason = QJsonValue::Null);
    // The events of a streamed reply writing `text` as content, `piece`
    // characters a chunk, ending with "stop" and [DONE].
    static QList<QByteArray> contentEvents(const QString &text, int piece);
    // The same pieces again, cut at these byte offsets of their whole: chunk
    // boundaries anywhere (inside an event, a UTF-8 sequence, a line end).
    static QList<Piece> cutAt(const QList<Piece> &pieces, const QList<qsizetype> &offsets);

    // The documents, for tests that build their own replies.
    static QByteArray completionDocument(const QStringList &contents);
    // {"data":[{"describe":…},…]} as the text a choice carries.
    static QString captionPayload(const QStringList &captions);
};
Q_DECLARE_METATYPE(ChatReply)
