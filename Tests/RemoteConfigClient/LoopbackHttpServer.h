#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <functional>

class QTcpSocket;

// A scripted HTTP peer on 127.0.0.1 for answers a stock server will not give
// on cue: a stream that ends after one event, a body without a length that
// never stops. Each connection's request head is recorded; the responder then
// writes whatever the test wants on the socket (and may close it).
class LoopbackHttpServer final : public QObject
{
    Q_OBJECT
public:
    // index counts connections from 0.
    using Responder = std::function<void(QTcpSocket *socket, int index)>;

    explicit LoopbackHttpServer(Responder responder, QObject *parent = nullptr);

    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    [[nodiscard]] QUrl url(const QString &path) const;
    // The request heads received so far, one per connection, in order.
    [[nodiscard]] const QList<QByteArray> &requests() const { return m_requests; }

    // A header of a recorded request, or empty.
    static QByteArray header(const QByteArray &request, const QByteArray &name);

private:
    void onNewConnection();

    QTcpServer m_server;
    Responder m_responder;
    QList<QByteArray> m_requests;
};
