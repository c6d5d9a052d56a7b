/*
 * Turns the bytes arriving on one socket into recorded requests and writes the scripted reply to
 * each. Data gathers in m_buffer, takeRequest() cuts one whole request off its front, the shared
 * script stores it and picks the reply, and send() writes that at once or piece by piece through
 * timers. m_delaying and m_stalled hold back the parsing loop, so replies leave in the order of
 * their requests. Code that clears either flag calls readRequests() again, because requests may
 * have been buffered meanwhile.
 */
#include "Support/ChatServerConnection.h"

#include "Support/ChatServerScript.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QByteArray headerBlock(const ChatReply &reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    switch (reply.framing) {
    case ChatReply::Framing::ContentLength:
        // A declaredLength of zero or more replaces the real size, so a script can announce 100
        // bytes and send 40; a negative one means the body's own size.
        head += "Content-Length: "
                + QByteArray::number(reply.declaredLength >= 0 ? reply.declaredLength : reply.body.size()) + "\r\n";
        break;
    case ChatReply::Framing::Chunked:
        head += "Transfer-Encoding: chunked\r\n";
        break;
    case ChatReply::Framing::CloseDelimited:
        head += "Connection: close\r\n";
        break;
    }
    for (const auto &[name, value] : reply.extraHeaders)
        head += name + ": " + value + "\r\n";
    return head + "\r\n";
}

QByteArray oneChunk(const QByteArray &bytes)
{
    // The size is in hex: 26 bytes go out as "1a", a line break, the bytes and a line break. A
    // piece must not be empty, since a zero size ends a chunked body.
    return QByteArray::number(qint64(bytes.size()), 16) + "\r\n" + bytes + "\r\n";
}

QByteArray chunked(const QByteArray &body)
{
    constexpr qsizetype ChunkSize = 64 * 1024;
    QByteArray out;
    // Allows 16 bytes of framing per full chunk, which needs 9 ("10000" and two line breaks), and
    // 16 more for a shorter last chunk and the terminator.
    out.reserve(body.size() + body.size() / ChunkSize * 16 + 16);
    for (qsizetype at = 0; at < body.size(); at += ChunkSize) {
        // A body of 150000 bytes becomes chunks of 65536, 65536 and 18928.
        const qsizetype n = std::min(ChunkSize, body.size() - at);
        out += QByteArray::number(qint64(n), 16) + "\r\n";
        out.append(body.constData() + at, n);
        out += "\r\n";
    }
    // An empty body skips the loop and is the terminator alone.
    return out + "0\r\n\r\n";
}
} // namespace

ChatServerConnection::ChatServerConnection(QTcpSocket *socket, std::shared_ptr<ChatServerScript> script,
                                           QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_script(std::move(script))
{
    // As a child, the socket is deleted together with this connection.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &ChatServerConnection::readRequests);
    // Deletion is deferred because the signal comes from the socket that would be deleted.
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

ChatServerConnection::~ChatServerConnection()
{
    QMutexLocker lock(&m_script->mutex);
    // Balances the increment the worker makes before it constructs the connection.
    --m_script->openConnections;
}

void ChatServerConnection::readRequests()
{
    // Input is drained even while stalled or delaying; it then just stays in the buffer.
    m_buffer.append(m_socket->readAll());
    while (!m_stalled && !m_delaying && takeRequest()) {
        ChatReply reply;
        // The time the whole request was taken from the buffer, so one held behind a delayed reply
        // is stamped when its turn comes.
        m_pending.receivedMs = QDateTime::currentMSecsSinceEpoch();
        const int index = m_script->take(std::exchange(m_pending, RecordedChatRequest()), &reply);
        // Recorded before the reply leaves: whoever sees the reply finds the request.
        Q_EMIT requestReceived(index);
        if (reply.delayMs > 0) {
            m_delaying = true;
            // With this as context the timer never fires on a destroyed connection. The reply is
            // captured by value because the local one is gone by then.
            QTimer::singleShot(reply.delayMs, this, [this, reply] {
                m_delaying = false;
                send(reply);
                readRequests();
            });
            return;
        }
        send(reply);
    }
}

bool ChatServerConnection::takeRequest()
{
    if (m_headerEnd < 0) {
        // Steps back three bytes because the terminator may be split between reads: if 100 scanned
        // bytes end in its first three, the match starts at 97.
        const qsizetype end = m_buffer.indexOf("\r\n\r\n", std::max<qsizetype>(0, m_scanned - 3));
        if (end < 0) {
            m_scanned = m_buffer.size();
            return false;
        }
        m_headerEnd = end + 4;
        m_bodyLength = 0;
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        // value() gives an empty string for a missing part, so a short request line leaves method
        // or target empty.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        m_pending.method = requestLine.value(0);
        m_pending.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (line.endsWith('\r'))
                line.chop(1);
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            qsizetype valueStart = colon + 1;
            while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t'))
                ++valueStart;
            m_pending.headers.append({line.left(colon), line.mid(valueStart)});
        }
        // Text that is not a number gives 0, and the request then ends with its headers.
        m_bodyLength = m_pending.header("Content-Length").toLongLong();
        // A request carries photos: tens of megabytes, gathered without regrowing.
        m_buffer.reserve(m_headerEnd + m_bodyLength);
    }
    // m_headerEnd stays set, so later calls skip the header parsing. With 200 header bytes and a
    // 1000-byte body this waits for 1200.
    if (m_buffer.size() - m_headerEnd < m_bodyLength)
        return false;
    m_pending.body = m_buffer.mid(m_headerEnd, m_bodyLength);
    // Bytes beyond this request belong to the next one and stay at the front.
    m_buffer.remove(0, m_headerEnd + m_bodyLength);
    m_headerEnd = -1;
    m_scanned = 0;
    return true;
}

void ChatServerConnection::send(const ChatReply &reply)
{
    // Lowered before any byte is written, so a client that sends its next request on seeing the
    // reply is not counted as two at once.
    m_script->answered();
    if (reply.delivery == ChatReply::Delivery::Nothing) {
        m_stalled = true;
        return;
    }
    m_socket->write(headerBlock(reply));
    if (reply.delivery == ChatReply::Delivery::HeadersOnly) {
        m_stalled = true;
        return;
    }
    if (!reply.pieces.isEmpty()) {
        m_stalled = true; // no other reply while this one is being written
        // The timers outlive the caller's reply, so they share one copy.
        sendPiece(std::make_shared<const ChatReply>(reply), 0);
        return;
    }
    m_socket->write(reply.framing == ChatReply::Framing::Chunked ? chunked(reply.body) : reply.body);
    // Qt closes the socket only after the pending bytes are written.
    if (reply.framing == ChatReply::Framing::CloseDelimited)
        m_socket->disconnectFromHost();
}

void ChatServerConnection::sendPiece(std::shared_ptr<const ChatReply> reply, qsizetype index)
{
    if (index == reply->pieces.size()) {
        switch (reply->streamEnd) {
        case ChatReply::StreamEnd::Complete:
            if (reply->framing != ChatReply::Framing::Chunked) {
                m_socket->disconnectFromHost();
                return;
            }
            m_socket->write("0\r\n\r\n");
            m_stalled = false; // the connection is kept alive for the next request
            readRequests();
            return;
        case ChatReply::StreamEnd::Close: m_socket->disconnectFromHost(); return;
        // m_stalled stays true, so no further request is answered.
        case ChatReply::StreamEnd::Stall: return;
        }
        return;
    }
    // Each delay counts from the previous piece: delays of 100 and 50 ms send at about 100 and 150
    // ms.
    QTimer::singleShot(reply->pieces[index].delayMs, this, [this, reply, index] {
        const QByteArray &bytes = reply->pieces[index].bytes;
        m_socket->write(reply->framing == ChatReply::Framing::Chunked ? oneChunk(bytes) : bytes);
        // Hands the piece to the system now, so it does not wait to be joined with a later one.
        m_socket->flush();
        sendPiece(reply, index + 1);
    });
}
