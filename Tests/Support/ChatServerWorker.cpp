/*
 * Accepts loopback clients and gives each a ChatServerConnection that shares the script and whose
 * request signals are passed on.
 */
#include "Support/ChatServerWorker.h"

#include "Support/ChatServerConnection.h"
#include "Support/ChatServerScript.h"

#include <QTcpServer>
#include <QTcpSocket>

ChatServerWorker::ChatServerWorker(std::shared_ptr<ChatServerScript> script)
    : m_script(std::move(script))
{
}

quint16 ChatServerWorker::listen()
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &ChatServerWorker::accept);
    // Port 0 lets the system pick a free port, which serverPort() then reports.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return 0;
    return m_server->serverPort();
}

void ChatServerWorker::close()
{
    if (m_server)
        m_server->close();
    // Connections still open (stalled ones) are dropped with their sockets.
    qDeleteAll(findChildren<ChatServerConnection *>(Qt::FindDirectChildrenOnly));
}

void ChatServerWorker::accept()
{
    // One signal may stand for several waiting clients, so the queue is emptied.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        {
            QMutexLocker lock(&m_script->mutex);
            ++m_script->connections;
            // Raised before the connection exists, as its destructor lowers it.
            ++m_script->openConnections;
        }
        auto *connection = new ChatServerConnection(socket, m_script, this);
        connect(connection, &ChatServerConnection::requestReceived, this, &ChatServerWorker::requestReceived);
    }
}
