/*
 * Starts its client on construction, then passes each request on to it and converts the result
 * before answering.
 */
#include "Services/NetworkTime/NetworkTimeService.h"

#include "Services/NetworkTime/NetworkTimeClient.h"

NetworkTimeService::NetworkTimeService(std::unique_ptr<NetworkTimeClient> client, const QString &host, quint16 port,
                                       QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
{
    m_client->start(host, port);
}

// Defined here because unique_ptr needs the complete NetworkTimeClient to delete it, and the
// header only forward-declares that class.
NetworkTimeService::~NetworkTimeService() = default;

void NetworkTimeService::requestTime(QObject *context, Answer answer)
{
    m_client->fetchIfNeeded(context, [answer](const Result<QDateTime> &result) {
        if (!result.ok()) {
            answer(result.error());
            return;
        }
        // Truncated toward zero, also before 1970.
        answer(qint64(result.value().toMSecsSinceEpoch() / 1000));
    });
}
