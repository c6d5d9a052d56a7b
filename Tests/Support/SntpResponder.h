#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QNetworkDatagram>
#include <QObject>
#include <QPointer>
#include <QUdpSocket>
#include <QtGlobal>

// One reply as the responder will send it. The defaults make a valid reply;
// each test changes the one field it is about.
struct ScriptedReply
{
    enum class Originate { Echo, Other, Zero };

    QDateTime time;          // what the server claims (receive and transmit)
    int size = 48;           // truncated, or padded with zeros as an extension would
    int leap = 0;
    int mode = 4;
    int stratum = 2;
    Originate originate = Originate::Echo;
    bool zeroTransmit = false;
    bool zeroReceive = false;
    qint64 holdMs = 0; // transmit this long after receive (negative: before it)
};
Q_DECLARE_METATYPE(ScriptedReply)

// A scripted SNTP server on 127.0.0.1. It records every datagram it receives
// and answers each with the next queued reply; with nothing queued it stays
// silent. A reply can be sent from another socket, to see that the client only
// listens to its server.
class SntpResponder : public QObject
{
    Q_OBJECT
public:
    explicit SntpResponder(QObject *parent = nullptr);

    [[nodiscard]] bool listen();
    [[nodiscard]] quint16 port() const { return m_socket.localPort(); }
    void queue(const ScriptedReply &reply, QUdpSocket *sendFrom = nullptr);
    [[nodiscard]] const QList<QNetworkDatagram> &requests() const { return m_requests; }
    [[nodiscard]] int repliesSent() const { return m_sent; }

    // Encodes independently of the client's code, so the two cannot share a mistake.
    static QByteArray encode(const ScriptedReply &reply, quint64 requestTransmit);
    static quint64 transmitOf(const QByteArray &request);

private:
    void readRequests();

    struct Pending
    {
        ScriptedReply reply;
        QPointer<QUdpSocket> sendFrom;
    };
    QUdpSocket m_socket;
    QList<Pending> m_script;
    QList<QNetworkDatagram> m_requests;
    int m_sent = 0;
};
