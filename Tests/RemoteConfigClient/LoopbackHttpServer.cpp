/*
 * Accepts connections on a local port, gathers the bytes of each until the blank line that ends an
 * HTTP head, records that head and hands the socket to the responder. Everything runs from socket
 * signals, so the test must keep the event loop turning.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer(Responder responder, QObject *parent)
    : QObject(parent)
    , m_responder(std::move(responder))
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

QUrl LoopbackHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

QByteArray LoopbackHttpServer::header(const QByteArray &request, const QByteArray &name)
{
    // Splitting at the line feed leaves a carriage return behind, which trimmed() removes from the
    // value. The first matching name wins, in any letter case.
    for (const QByteArray &line : request.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

void LoopbackHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Owned by the lambda, so a head that arrives in several pieces is put together across
        // readyRead signals.
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            if (head->endsWith("\r\n\r\n"))
                return; // answered already; a request body is of no interest
            head->append(socket->readAll());
            if (!head->contains("\r\n\r\n"))
                return;
            *head = head->left(head->indexOf("\r\n\r\n") + 4);
            // Taken before the append, so the first head gets 0, and requests()[index] is already
            // there when the responder runs.
            const int index = int(m_requests.size());
            m_requests.append(*head);
            m_responder(socket, index);
        });
    }
}
