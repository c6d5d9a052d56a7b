#pragma once

#include <QObject>
#include <memory>

class QTcpServer;
struct ChatServerScript;

// LocalChatServer's listening side, living on the server's own thread.
class ChatServerWorker : public QObject
{
    Q_OBJECT
public:
    explicit ChatServerWorker(std::shared_ptr<ChatServerScript> script);

    // Both run on the worker's thread. listen() answers the port (0: failed).
    quint16 listen();
    void close();

Q_SIGNALS:
    void requestReceived(int index);

private:
    void accept();

    std::shared_ptr<ChatServerScript> m_script;
    QTcpServer *m_server = nullptr;
};
