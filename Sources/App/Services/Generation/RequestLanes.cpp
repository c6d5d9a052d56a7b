/*
 * Spreads posts over several network managers so that more can run at once than one manager's
 * connections allow. post() picks the lane with the fewest requests in flight and counts the new
 * one there until its reply finishes. m_inFlight stays one entry longer than m_more, because lane
 * 0 is the shared manager, which is borrowed and not owned.
 */
#include "Services/Generation/RequestLanes.h"

#include "Services/Generation/ServiceRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

RequestLanes::RequestLanes(QNetworkAccessManager &shared, QObject *parent)
    : QObject(parent)
    , m_shared(shared)
    , m_inFlight(1, 0)
{
}

RequestLanes::~RequestLanes() = default;

void RequestLanes::setRequestsAtOnce(int count)
{
    // Rounds up: 6 gives 11 / 6 = 1 lane, 7 gives 12 / 6 = 2, and zero still gives 1. Lanes are
    // added but not removed, so a lower count later changes nothing.
    const size_t lanes = size_t(std::max(1, (count + ConnectionsPerManager - 1) / ConnectionsPerManager));
    while (m_inFlight.size() < lanes) {
        auto manager = std::make_unique<QNetworkAccessManager>();
        manager->setTransferTimeout(m_shared.transferTimeout());
        manager->setRedirectPolicy(m_shared.redirectPolicy());
        manager->setProxy(m_shared.proxy());
        manager->setStrictTransportSecurityEnabled(m_shared.isStrictTransportSecurityEnabled());
        manager->setAutoDeleteReplies(m_shared.autoDeleteReplies());
        m_more.push_back(std::move(manager));
        m_inFlight.push_back(0);
    }
}

QNetworkAccessManager &RequestLanes::lane(size_t index) const
{
    return index == 0 ? m_shared : *m_more[index - 1];
}

QNetworkReply *RequestLanes::post(const QNetworkRequest &request, const QByteArray &body)
{
    // On a tie the lowest index wins, so an idle shared manager is used first.
    const size_t index = size_t(std::min_element(m_inFlight.begin(), m_inFlight.end()) - m_inFlight.begin());
    QNetworkReply *reply = ServiceRequest::post(lane(index), request, body); // with its redirect guard
    ++m_inFlight[index];
    // Aborted replies finish too; one count each way.
    connect(reply, &QNetworkReply::finished, this, [this, index] { --m_inFlight[index]; },
            Qt::SingleShotConnection);
    return reply;
}
