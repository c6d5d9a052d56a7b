#include "Services/Generation/APIClient.h"

#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/Generation/ChatCall.h"
#include "Services/Generation/ChatExchange.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/Generation/ReplyReading.h"
#include "Services/Generation/RequestLanes.h"
#include "Services/Generation/ServiceRequest.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Support/Console.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace {
// Only an absolute URL names a service; an empty string (no configuration
// yet) does not.
QUrl endpointUrl(const QString &endpoint)
{
    const QUrl url(endpoint, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return {};
    return url;
}

// The first choice's text, or why there is none.
Result<QString> answer(const Result<QByteArray> &body, int httpStatus, const QString &model)
{
    if (!body)
        return body.error();
    Result<ReplyReading::Answer> reply = ReplyReading::read(body.value(), httpStatus, model);
    if (reply)
        reply = ReplyReading::complete(reply.value());
    if (!reply)
        return reply.error();
    return reply.value().text;
}

int roundedUpSeconds(qint64 ms)
{
    return int((ms + 999) / 1000);
}
} // namespace

APIClient::APIClient(RemoteConfigManager &remoteConfig, QNetworkAccessManager &network, Scheduler &scheduler,
                     QString localKey, QObject *parent)
    : QObject(parent)
    , m_remoteConfig(remoteConfig)
    , m_network(network)
    , m_localKey(std::move(localKey))
    , m_lanes(new RequestLanes(network, this))
    , m_pause(scheduler)
{
}

APIClient::~APIClient()
{
    // The requests in flight end first, with their completions dropped: the
    // lanes' own managers would otherwise delete their replies under them.
    const QObjectList kids = children();
    for (QObject *kid : kids) {
        if (kid != m_lanes)
            delete kid;
    }
}

void APIClient::setRequestsAtOnce(int count)
{
    m_lanes->setRequestsAtOnce(count);
}

Error APIClient::noDataError()
{
    return GenerationErrors::noData();
}

bool APIClient::streamsReplies() const
{
    if (m_userService && !m_userService->endpoint().isEmpty())
        return true;
    return m_remoteConfig.streamRepliesPublisher().value();
}

ChatCall *APIClient::sendChatRequest(const QList<ContentItem> &content, Completion completion)
{
    auto *call = new ChatCall(std::move(completion), this);
    if (m_userService && !m_userService->isKeyLoaded()) {
        // The user's key, if they stored one, is read on first use; sending
        // before it is known would send the configuration's key in its place.
        QPointer<ChatCall> waiting(call);
        m_userService->whenKeyLoaded([this, waiting, content] {
            if (waiting && !waiting->hasEnded()) // gone with the client, or cancelled meanwhile
                start(*waiting, content);
        });
        return call;
    }
    start(*call, content);
    return call;
}

void APIClient::start(ChatCall &call, const QList<ContentItem> &content)
{
    // Every value as the configuration holds it now; nothing is kept between calls.
    QString endpoint = m_remoteConfig.apiEndpointPublisher().value();
    QString key =
        m_remoteConfig.isUsingLocalKeyPublisher().value() ? m_localKey : m_remoteConfig.apiKeyPublisher().value();
    AIRequest request;
    request.model = requestModel();
    request.stream = streamsReplies();
    bool ownEndpoint = false;
    if (m_userService) {
        if (const QString own = m_userService->endpoint(); !own.isEmpty()) {
            endpoint = own;
            ownEndpoint = true;
        }
        key = m_userService->keyFor(endpoint, key);
    }
    request.messages = {Message::system(m_remoteConfig.promptConfigPulisher().value().systemt),
                        Message::user(content)};

    const QUrl url = endpointUrl(endpoint);
    if (url.isEmpty()) {
        call.endLater(GenerationErrors::invalidEndpoint());
        return;
    }

    Result<QByteArray> body = encode(request);
    if (!body) {
        Console::line(QStringLiteral("Error encoding parameters: ") + body.error().description);
        call.endLater(body.error());
        return;
    }

    // To the app's service an empty key still sends "Bearer " with its space:
    // the service answers that with its error document, which fails like any
    // other. A service of the user's own without a key gets no header, as the
    // connection test sends it.
    call.m_request = ServiceRequest::make(url, !ownEndpoint || !key.isEmpty() ? std::optional(key) : std::nullopt);
    call.m_request.setTransferTimeout(m_transferTimeoutMs);
    call.m_request.setRawHeader("Content-Type", "application/json");
    call.m_body = body.value();
    call.m_model = request.model;
    call.m_streamAsked = request.stream;
    tryWhenFree(call, 0);
}

void APIClient::tryWhenFree(ChatCall &call, qint64 ownWaitMs)
{
    // Another request's busy answer holds this one back as well; that wait
    // counts against this request's minute too.
    if (const qint64 left = m_pause.remainingMs(); left > 0) {
        call.m_retry.spend(std::max<qint64>(0, left - ownWaitMs));
        Q_EMIT call.busy(roundedUpSeconds(left));
    }
    QPointer<ChatCall> waiting(&call);
    m_pause.whenOver(&call, [this, waiting] {
        if (waiting && !waiting->hasEnded())
            send(*waiting);
    });
}

void APIClient::send(ChatCall &call)
{
    QNetworkReply *reply = m_lanes->post(call.m_request, call.m_body);
    QPointer<ChatCall> owner(&call);
    call.m_stream.reset();
    call.m_exchange = new ChatExchange(
        reply, MaxReplyBytes,
        [this, owner](const Result<QByteArray> &body, const ChatExchange::Head &head) {
            if (owner)
                replied(*owner, body, head);
        },
        &call, call.m_streamAsked ? streamFor(call) : ChatExchange::Stream());
}

ChatExchange::Stream APIClient::streamFor(ChatCall &call) const
{
    ChatExchange::Stream stream;
    stream.maxDurationMs = m_streamLimitMs;
    QPointer<ChatCall> owner(&call);
    stream.bytes = [owner](QByteArrayView bytes, int httpStatus) {
        if (!owner)
            return false;
        if (!owner->m_stream)
            owner->m_stream.emplace(httpStatus, owner->m_model);
        const ThinkingFilter::Output out = owner->m_stream->feed(bytes);
        // Out of the reply's signal: whoever reads the text may cancel.
        if (out.restart || !out.text.isEmpty()) {
            QMetaObject::invokeMethod(
                owner.data(),
                [owner, out] {
                    if (owner && !owner->hasEnded())
                        Q_EMIT owner->textArrived(out.text, out.restart);
                },
                Qt::QueuedConnection);
        }
        return !owner->m_stream->ended();
    };
    return stream;
}

void APIClient::streamEnded(ChatCall &call, const Result<QByteArray> &body)
{
    const ThinkingFilter::Output last = call.m_stream->finish();
    if (last.restart || !last.text.isEmpty())
        Q_EMIT call.textArrived(last.text, last.restart);
    if (!body) {
        // The transfer failed, or the reply ran over its size or time. The
        // transport says "cancelled" of its own timeout: for a stream, that is silence.
        const bool silent = body.error().domain == GenerationErrors::networkDomain()
                            && body.error().code == int(QNetworkReply::OperationCanceledError);
        call.end(std::nullopt, silent ? GenerationErrors::silence(m_transferTimeoutMs) : body.error());
        return;
    }
    Result<ReplyReading::Answer> reply = call.m_stream->result();
    if (reply)
        reply = ReplyReading::complete(reply.value());
    if (reply)
        call.end(reply.value().text, std::nullopt);
    else
        call.end(std::nullopt, reply.error());
}

void APIClient::replied(ChatCall &call, const Result<QByteArray> &body, const ChatExchange::Head &head)
{
    if (call.m_stream) // once a stream flows, what it brought is the answer: no second try
        return streamEnded(call, body);
    const bool busy = body ? BusyRetry::isBusyStatus(head.httpStatus)
                           : body.error().domain == GenerationErrors::networkDomain()
                                 && BusyRetry::isRefusedBeforeReply(body.error().code, head.httpStatus);
    if (busy) {
        // The service's own clock, where it sent one, for a Retry-After date.
        QDateTime now = BusyRetry::httpDate(head.date);
        if (!now.isValid())
            now = QDateTime::currentDateTimeUtc();
        if (const auto wait = call.m_retry.nextWait(BusyRetry::retryAfterMs(head.retryAfter, now))) {
            m_pause.pauseFor(*wait);
            tryWhenFree(call, *wait);
            return;
        }
    }
    // Not busy, or the tries are over: the last answer is the outcome.
    const Result<QString> text = answer(body, head.httpStatus, call.m_model);
    if (text)
        call.end(text.value(), std::nullopt);
    else
        call.end(std::nullopt, text.error());
}

bool APIClient::usesOwnEndpoint() const
{
    return m_userService && !m_userService->endpoint().isEmpty();
}

QString APIClient::requestModel() const
{
    if (m_userService) {
        if (const QString own = m_userService->model(); !own.isEmpty())
            return own;
    }
    return m_remoteConfig.serverModelPublisher().value();
}

