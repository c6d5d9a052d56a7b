#pragma once

#include <QObject>
#include <memory>
#include <vector>

class QByteArray;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Where the caption requests are posted. Qt 6.4 keeps six HTTP/1.1
// connections per host and port in a network manager (QHttp1Configuration,
// which lifts that, came with Qt 6.5), so a seventh request to a plain-http
// service waits in the manager's queue. A batch that wants more at once gets
// further managers, six connections each, alike in every setting that shapes
// a request; each request goes to the one with the fewest in flight. With
// the default of six, the app's one shared manager is the only lane.
class RequestLanes : public QObject
{
    Q_OBJECT
public:
    static constexpr int ConnectionsPerManager = 6;

    explicit RequestLanes(QNetworkAccessManager &shared, QObject *parent = nullptr);
    ~RequestLanes() override;

    // Room for this many requests at once (at least six).
    void setRequestsAtOnce(int count);
    [[nodiscard]] int laneCount() const { return int(m_inFlight.size()); }

    QNetworkReply *post(const QNetworkRequest &request, const QByteArray &body);

private:
    [[nodiscard]] QNetworkAccessManager &lane(size_t index) const;

    QNetworkAccessManager &m_shared;
    std::vector<std::unique_ptr<QNetworkAccessManager>> m_more;
    std::vector<int> m_inFlight; // per lane, the shared manager first
};
