#pragma once

#include "Services/Support/Error.h"

#include <QObject>
#include <functional>
#include <memory>

class NetworkTimeClient;

// The app's one network time source. Created with its client, which it starts
// with the one configured server; requestTime() asks the client to fetch if it
// has no time yet and answers on the context's thread with whole seconds since
// 1970 (the fraction dropped) or the client's error.
class NetworkTimeService : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<void(const Result<qint64> &)>;

    NetworkTimeService(std::unique_ptr<NetworkTimeClient> client, const QString &host, quint16 port,
                       QObject *parent = nullptr);
    ~NetworkTimeService() override;

    void requestTime(QObject *context, Answer answer);
    [[nodiscard]] NetworkTimeClient &client() const { return *m_client; }

private:
    std::unique_ptr<NetworkTimeClient> m_client;
};
