#pragma once

#include <QByteArray>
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

    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    Framing framing = Framing::ContentLength;
    Delivery delivery = Delivery::Complete;
    qint64 declaredLength = -1; // Content-Length sent instead of the body's size (-1: the size)
    QList<QPair<QByteArray, QByteArray>> extraHeaders;

    // 200 whose first (only) choice holds a caption payload with these captions.
    static ChatReply captions(const QStringList &captions);
    // 200 with one choice per text, in order; no texts: an empty "choices" array.
    static ChatReply choices(const QStringList &contents);
    // The service's error document, {"error":{"message":…,"type":…,…}}, with that status.
    static ChatReply serviceError(int status, const QString &message);
    static ChatReply raw(int status, const QByteArray &body, const QByteArray &contentType = "text/plain");
    static ChatReply empty(int status = 200);
    static ChatReply stall();
    static ChatReply stallAfterHeaders();
    // A valid captions reply padded with an unknown member to exactly `bytes` bytes.
    static ChatReply padded(qint64 bytes, Framing framing = Framing::ContentLength);

    // The documents, for tests that build their own replies.
    static QByteArray completionDocument(const QStringList &contents);
    // {"data":[{"describe":…},…]} as the text a choice carries.
    static QString captionPayload(const QStringList &captions);
};
Q_DECLARE_METATYPE(ChatReply)
