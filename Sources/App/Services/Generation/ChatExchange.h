#pragma once

#include "Services/Support/Error.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>

class QNetworkReply;

// One request in flight: collects the reply's body up to a size limit and
// ends with the body or the transport's error, exactly once. It lives as a
// child of its client; destroying it (with the client) aborts the reply and
// drops the result.
//
// The HTTP status is not judged here: a reply that arrived with any status
// hands over its body; only a failed transfer (no connection, stall, reset,
// cancellation) or a body over the limit ends with an error.
class ChatExchange : public QObject
{
    Q_OBJECT
public:
    // With the body, the reply's HTTP status (0 when it had none).
    using Done = std::function<void(const Result<QByteArray> &body, int httpStatus)>;

    // `done` runs on the client's thread, from the event loop, never inside
    // the reply's own signals: it is free to destroy the client.
    ChatExchange(QNetworkReply *reply, qint64 maxBytes, Done done, QObject *client);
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
    int m_httpStatus = 0;
    bool m_ended = false;
};
