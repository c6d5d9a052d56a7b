#pragma once

#include "Services/Generation/ChatCall.h"
#include "Services/Generation/ChatExchange.h"
#include "Services/Generation/ChatWire.h"
#include "Services/Generation/ServicePause.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class CaptionServiceSettings;
class QNetworkAccessManager;
class RemoteConfigManager;
class RequestLanes;
class Scheduler;

// The only component that talks to the text-generation service: wraps the
// user message's items in a chat-completion request with the configured system
// prompt, model, endpoint and key, POSTs it, and answers with the first
// choice's text or an error (the reply read by ReplyReading: the service's own
// error, a refusal or a reply cut off are errors too). Stateless between
// calls, but for the pause every request keeps after a busy answer: 429 and
// 503, and a connection refused before any reply, are tried again
// (BusyRetry), and while one request waits, the others (the batch command's
// workers under --jobs) wait with it.
//
// The user's own service, and the app's when the configuration's
// "stream_replies" says "true", is asked to stream its reply ("stream": true,
// nothing else changes): the text then arrives piece by piece
// (ChatCall::textArrived), read by the same rules (ReplyStream); a server
// that answers with a whole document anyway is read as one. While a stream
// flows, silence between its bytes is held to the transfer timeout and the
// whole of it to MaxStreamMs.
//
// Completions belong to the client: destroying it aborts the requests still in
// flight and drops their completions (including a failure already queued), so
// a completion never runs after whoever owns the client has gone.
class APIClient : public QObject
{
    Q_OBJECT
public:
    // Exactly one of the two is present. Called once, on the main thread,
    // never inside sendChatRequest itself. For a streamed reply the text is
    // the whole of it, as the model wrote it.
    using Completion = ChatCall::Completion;

    // Larger reply bodies are a failure, not a memory exhaustion.
    static constexpr qint64 MaxReplyBytes = 16 * 1024 * 1024;
    // A transfer that stalls this long fails, whatever the manager's own timeout.
    static constexpr int DefaultTransferTimeoutMs = 60000;
    // A streamed reply still running after this long fails.
    static constexpr qint64 MaxStreamMs = 10 * 60 * 1000;

    APIClient(RemoteConfigManager &remoteConfig, QNetworkAccessManager &network, Scheduler &scheduler,
              QString localKey, QObject *parent = nullptr);
    ~APIClient() override;

    // The call, to follow its waits for a busy service or to cancel it; it
    // goes away once it has ended.
    ChatCall *sendChatRequest(const QList<ContentItem> &content, Completion completion);

    // The service the user set in the app: each of its values that is set
    // wins over the configuration's (the key also over the local-key switch).
    // A request waits for its stored key to be read, the first time.
    void setUserService(CaptionServiceSettings *userService) { m_userService = userService; }

    // The model the next request names: the user's, else the configuration's.
    [[nodiscard]] QString requestModel() const;
    // Whether the next request asks for a streamed reply.
    [[nodiscard]] bool streamsReplies() const;
    // Whether the next request goes to an endpoint the user set, not to the
    // app's own service.
    [[nodiscard]] bool usesOwnEndpoint() const;

    // "No data": the reply had no choice.
    static Error noDataError();

    // Room for this many requests in flight at once to one service (a batch
    // with --jobs); beyond six, further network managers (RequestLanes).
    void setRequestsAtOnce(int count);

    // For tests that play a stalled service without waiting a minute.
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }
    [[nodiscard]] int transferTimeout() const { return m_transferTimeoutMs; }
    void setStreamTimeLimit(qint64 milliseconds) { m_streamLimitMs = milliseconds; }

    // The pause after a busy answer, shared by every request of this client.
    [[nodiscard]] const ServicePause &pause() const { return m_pause; }

private:
    void start(ChatCall &call, const QList<ContentItem> &content);
    // Sends once no pause holds it back; `ownWaitMs` is the wait this call
    // was itself told to keep (counted already).
    void tryWhenFree(ChatCall &call, qint64 ownWaitMs);
    void send(ChatCall &call);
    void replied(ChatCall &call, const Result<QByteArray> &body, const ChatExchange::Head &head);
    [[nodiscard]] ChatExchange::Stream streamFor(ChatCall &call) const;
    void streamEnded(ChatCall &call, const Result<QByteArray> &body);

    RemoteConfigManager &m_remoteConfig;
    QNetworkAccessManager &m_network;
    QString m_localKey;
    RequestLanes *m_lanes = nullptr; // a child; goes after the requests in flight
    CaptionServiceSettings *m_userService = nullptr;
    int m_transferTimeoutMs = DefaultTransferTimeoutMs;
    qint64 m_streamLimitMs = MaxStreamMs;
    ServicePause m_pause;
};
