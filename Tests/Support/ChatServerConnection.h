#pragma once

#include "Support/ChatReply.h"
#include "Support/RecordedChatRequest.h"

#include <QByteArray>
#include <QObject>
#include <memory>

class QTcpSocket;
struct ChatServerScript;

// One client connection of LocalChatServer: reads HTTP/1.1 requests with
// Content-Length bodies (one after another on a kept-alive connection) and
// writes the scripted reply to each. After a reply that stalls it reads on
// but never answers again.
class ChatServerConnection : public QObject
{
    Q_OBJECT
public:
    ChatServerConnection(QTcpSocket *socket, std::shared_ptr<ChatServerScript> script, QObject *parent);
    ~ChatServerConnection() override;

Q_SIGNALS:
    void requestReceived(int index);

private:
    void readRequests();
    // Completes m_pending from the buffer; false while it is incomplete.
    bool takeRequest();
    void send(const ChatReply &reply);
    // A streamed body: the piece at `index`, then the rest after their delays.
    void sendPiece(std::shared_ptr<const ChatReply> reply, qsizetype index);

    QTcpSocket *m_socket;
    std::shared_ptr<ChatServerScript> m_script;
    QByteArray m_buffer;
    RecordedChatRequest m_pending;
    qsizetype m_scanned = 0; // where the search for the header end resumes
    qsizetype m_headerEnd = -1;
    qint64 m_bodyLength = 0;
    bool m_stalled = false;
    bool m_delaying = false; // a reply waits for its delay; the next request waits for it
};
