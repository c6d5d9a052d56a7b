#include "Services/Generation/APIClient.h"

#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/Generation/ChatExchange.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/Generation/ReplyReading.h"
#include "Services/Generation/ServiceRequest.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Support/Console.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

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
void answer(const Result<QByteArray> &body, int httpStatus, const QString &model,
            const APIClient::Completion &completion)
{
    if (!body)
        return completion(std::nullopt, body.error());
    Result<ReplyReading::Answer> reply = ReplyReading::read(body.value(), httpStatus, model);
    if (reply)
        reply = ReplyReading::complete(reply.value());
    if (!reply)
        return completion(std::nullopt, reply.error());
    completion(reply.value().text, std::nullopt);
}
} // namespace

APIClient::APIClient(RemoteConfigManager &remoteConfig, QNetworkAccessManager &network, QString localKey,
                     QObject *parent)
    : QObject(parent)
    , m_remoteConfig(remoteConfig)
    , m_network(network)
    , m_localKey(std::move(localKey))
{
}

Error APIClient::noDataError()
{
    return GenerationErrors::noData();
}

void APIClient::sendChatRequest(const QList<ContentItem> &content, Completion completion)
{
    if (m_userService && !m_userService->isKeyLoaded()) {
        // The user's key, if they stored one, is read on first use; sending
        // before it is known would send the configuration's key in its place.
        QPointer<APIClient> self(this);
        m_userService->whenKeyLoaded([self, content, completion = std::move(completion)]() mutable {
            if (self) // gone: its completions are dropped, as in flight
                self->sendChatRequest(content, std::move(completion));
        });
        return;
    }
    // Every value as the configuration holds it now; nothing is kept between calls.
    QString endpoint = m_remoteConfig.apiEndpointPublisher().value();
    QString key =
        m_remoteConfig.isUsingLocalKeyPublisher().value() ? m_localKey : m_remoteConfig.apiKeyPublisher().value();
    AIRequest request;
    request.model = requestModel();
    bool ownEndpoint = false;
    if (m_userService) {
        if (const QString own = m_userService->endpoint(); !own.isEmpty()) {
            endpoint = own;
            ownEndpoint = true;
        }
        key = m_userService->keyFor(key);
    }
    request.messages = {Message::system(m_remoteConfig.promptConfigPulisher().value().systemt),
                        Message::user(content)};

    const QUrl url = endpointUrl(endpoint);
    if (url.isEmpty()) {
        failLater(std::move(completion), GenerationErrors::invalidEndpoint());
        return;
    }

    Result<QByteArray> body = encode(request);
    if (!body) {
        Console::line(QStringLiteral("Error encoding parameters: ") + body.error().description);
        failLater(std::move(completion), body.error());
        return;
    }

    // To the app's service an empty key still sends "Bearer " with its space:
    // the service answers that with its error document, which fails like any
    // other. A service of the user's own without a key gets no header, as the
    // connection test sends it.
    QNetworkRequest httpRequest =
        ServiceRequest::make(url, !ownEndpoint || !key.isEmpty() ? std::optional(key) : std::nullopt);
    httpRequest.setTransferTimeout(m_transferTimeoutMs);
    httpRequest.setRawHeader("Content-Type", "application/json");

    QNetworkReply *reply = ServiceRequest::post(m_network, httpRequest, body.value());
    new ChatExchange(
        reply, MaxReplyBytes,
        [completion = std::move(completion), model = request.model](const Result<QByteArray> &replyBody,
                                                                    int httpStatus) {
            answer(replyBody, httpStatus, model, completion);
        },
        this);
}

QString APIClient::requestModel() const
{
    if (m_userService) {
        if (const QString own = m_userService->model(); !own.isEmpty())
            return own;
    }
    return m_remoteConfig.serverModelPublisher().value();
}

void APIClient::failLater(Completion completion, const Error &error)
{
    // The caller waits for exactly one completion, and never expects it inside
    // its own call; it is dropped if this client is gone by then.
    QMetaObject::invokeMethod(
        this, [completion = std::move(completion), error] { completion(std::nullopt, error); },
        Qt::QueuedConnection);
}
