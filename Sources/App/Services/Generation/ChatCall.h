#pragma once

#include "Services/Generation/BusyRetry.h"
#include "Services/Generation/ReplyStream.h"
#include "Services/Support/Error.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class ChatExchange;

// One chat request while it runs, as its caller sees it: a busy service makes
// it wait (busy(), with the seconds until the next try), and the caller may
// give up (cancel()). It ends exactly once, through the completion given to
// APIClient::sendChatRequest, and then goes away: hold it in a QPointer. It
// belongs to its client; destroying the client drops it with its completion.
class ChatCall : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const std::optional<QString> &text, const std::optional<Error> &error)>;

    // Stops the call, waiting or in flight: the completion follows (later,
    // never inside this call) with GenerationErrors::cancelled(). Nothing once
    // it has ended.
    void cancel();
    [[nodiscard]] bool hasEnded() const { return m_ended; }

Q_SIGNALS:
    // The service is busy: the next try goes out in `seconds` (rounded up),
    // unless the call is cancelled first.
    void busy(int seconds);
    // A streamed reply's text as it arrives: the first choice's content with
    // the model's thinking out, piece by piece; `restart`: drop what came
    // before (it was thinking). From the event loop, before the call ends.
    void textArrived(const QString &text, bool restart);

private:
    friend class APIClient;
    ChatCall(Completion completion, QObject *client);

    // Ends now (from the event loop) or on the next turn of it.
    void end(const std::optional<QString> &text, const std::optional<Error> &error);
    void endLater(const Error &error);

    Completion m_completion;
    QNetworkRequest m_request;
    QByteArray m_body;
    QString m_model;
    BusyRetry m_retry;
    bool m_streamAsked = false;
    std::optional<ReplyStream> m_stream; // once the reply turned out to be one
    QPointer<ChatExchange> m_exchange;
    bool m_ended = false;
};
