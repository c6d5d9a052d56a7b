#pragma once

#include "Services/RemoteConfig/Client/ReconnectBackoff.h"
#include "Services/Support/ServerSentEventParser.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// A Server-Sent-Events connection that stays open: whenever it ends (server
// restart, network loss, idle timeout, a non-stream answer) it is reopened
// after a backoff delay, sending the last event id back as Last-Event-ID so a
// server that keeps history can replay what was missed.
class ServerSentEventStream final : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        int reconnectInitialMs = 1000;
        int reconnectMaxMs = 60000;
        // The request's own transfer timeout. It must not be left at 0: Qt then
        // applies the shared manager's timeout (60 s), which would cut a quiet
        // stream. Set it above the server's keep-alive interval so a connection
        // that died silently is noticed.
        int idleTimeoutMs = 15 * 60 * 1000;
    };

    ServerSentEventStream(QNetworkAccessManager &network, QUrl url, Options options, QObject *parent = nullptr);
    ~ServerSentEventStream() override;

    void start();
    void stop();

    [[nodiscard]] bool isOpen() const { return m_open; }

Q_SIGNALS:
    void eventReceived(const ServerSentEvent &event);
    // Open again after the connection had ended: events may have been missed meanwhile.
    void reopened();

private:
    void connectNow();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void dropReply();

    QNetworkAccessManager &m_network;
    QUrl m_url;
    Options m_options;
    ServerSentEventParser m_parser;
    ReconnectBackoff m_backoff;
    QPointer<QNetworkReply> m_reply;
    QTimer m_reconnectTimer;
    bool m_running = false;
    bool m_open = false;       // the current reply is a 200 text/event-stream
    bool m_everOpened = false; // a later opening is a re-opening
};
