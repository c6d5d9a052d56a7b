#pragma once

#include "Services/Support/Error.h"

#include <QByteArray>
#include <QObject>
#include <QByteArrayView>
#include <QPointer>
#include <functional>

class QNetworkReply;

// One request in flight: collects the reply's body up to a size limit and
// ends with the body or the transport's error, exactly once. It lives as a
// child of its owner; destroying it (with the owner) aborts the reply and
// drops the result.
//
// The HTTP status is not judged here: a reply that arrived with any status
// hands over its body; only a failed transfer (no connection, stall, reset,
// cancellation) or a body over the limit ends with an error.
//
// A request that asked for a stream may get one (text/event-stream) or a
// whole document (servers that ignore the ask). A stream is not gathered:
// its bytes go to the Stream handler as they arrive, the size limit counts
// them all, a time limit holds for the whole of it, and `done` then gets an
// empty body (or the error that ended it).
class ChatExchange : public QObject
{
    Q_OBJECT
public:
    // What came of the reply beside its body; all empty when none came.
    struct Head
    {
        int httpStatus = 0;    // 0: no HTTP answer at all
        QByteArray retryAfter; // the Retry-After header, as sent
        QByteArray date;       // the Date header, as sent
    };
    using Done = std::function<void(const Result<QByteArray> &body, const Head &head)>;
    struct Stream
    {
        // Called once with no bytes as soon as the reply's headers say it is
        // a stream, then with its bytes. Runs inside the reply's signals: it
        // must not destroy the owner. Answering false ends the exchange at
        // once (the reply is aborted), as if the stream had ended there.
        std::function<bool(QByteArrayView bytes, int httpStatus)> bytes;
        qint64 maxDurationMs = 0; // 0: no limit on the whole stream
    };

    // `done` runs on the owner's thread, from the event loop, never inside
    // the reply's own signals: it is free to destroy the owner (the request
    // this exchange belongs to, or its client).
    ChatExchange(QNetworkReply *reply, qint64 maxBytes, Done done, QObject *owner);
    ChatExchange(QNetworkReply *reply, qint64 maxBytes, Done done, QObject *owner, Stream stream);
    ~ChatExchange() override;

private:
    void checkDeclaredLength();
    void readAvailable();
    void finishReply();
    void replyDestroyed();
    void end(const Result<QByteArray> &result);
    void release();

    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    qint64 m_maxBytes = 0;
    Done m_done;
    Stream m_stream;
    qint64 m_streamed = -1; // bytes of a stream so far; -1: the reply is no stream (yet)
    Head m_head;
    bool m_ended = false;
};
