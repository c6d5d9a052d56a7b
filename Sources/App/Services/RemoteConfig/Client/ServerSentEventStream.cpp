/*
 * Keeps one event-stream request open and turns its bytes into eventReceived signals. After
 * start(), connectNow() sends the request, onMetaData() decides whether the answer is a stream,
 * and onReadyRead() feeds the parser. Whatever ends the reply leads to onFinished(), which arms
 * the timer that calls connectNow() again. stop() and the destructor leave that loop through
 * dropReply().
 */
#include "Services/RemoteConfig/Client/ServerSentEventStream.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

ServerSentEventStream::ServerSentEventStream(QNetworkAccessManager &network, QUrl url, Options options,
                                             QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_url(std::move(url))
    , m_options(options)
    , m_backoff(options.reconnectInitialMs, options.reconnectMaxMs)
{
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &ServerSentEventStream::connectNow);
}

ServerSentEventStream::~ServerSentEventStream()
{
    dropReply();
}

void ServerSentEventStream::start()
{
    if (m_running)
        return;
    m_running = true;
    connectNow();
}

void ServerSentEventStream::stop()
{
    m_running = false;
    m_reconnectTimer.stop();
    dropReply();
}

void ServerSentEventStream::dropReply()
{
    m_open = false;
    if (!m_reply)
        return;
    // Disconnected before the abort: abort() emits finished, and onFinished() would otherwise
    // schedule a reconnection for a stream being stopped or destroyed.
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

void ServerSentEventStream::connectNow()
{
    if (!m_running || m_reply)
        return;
    m_parser.reset();
    QNetworkRequest request(m_url);
    request.setRawHeader("Accept", "text/event-stream");
    request.setRawHeader("Cache-Control", "no-cache");
    if (!m_parser.lastEventId().isEmpty())
        request.setRawHeader("Last-Event-ID", m_parser.lastEventId().toUtf8());
    // A stored answer would replay an old stream instead of opening a live one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(m_options.idleTimeoutMs);

    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ServerSentEventStream::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &ServerSentEventStream::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ServerSentEventStream::onFinished);
}

void ServerSentEventStream::onMetaData()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400)
        return; // a redirect being followed; the final answer comes later
    const QByteArray type = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray().toLower();
    if (status == 204) {
        // The server's way of saying "do not reconnect".
        stop();
        return;
    }
    // A failed connection has no status, reads as 0 and lands here too. The prefix test accepts a
    // type with parameters, such as a charset.
    if (status != 200 || !type.startsWith("text/event-stream")) {
        // Not a stream: its body is never parsed. The reply is ended from the
        // event loop, since Qt is still reporting its status while this runs;
        // its end brings the reconnection.
        QPointer<QNetworkReply> reply = m_reply;
        QMetaObject::invokeMethod(
            this, [reply] {
                if (reply && !reply->isFinished())
                    reply->abort();
            },
            Qt::QueuedConnection);
        return;
    }
    m_open = true;
    if (m_everOpened)
        Q_EMIT reopened();
    m_everOpened = true;
}

void ServerSentEventStream::onReadyRead()
{
    // The body of a refused answer stays out of the parser and does not reset the backoff, so
    // repeated refusals wait 1, 2, then 4 seconds with the default options.
    if (!m_open)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty())
        return;
    // A server that speaks the protocol is healthy: the next drop starts the backoff over.
    m_backoff.reset();
    const QList<ServerSentEvent> events = m_parser.feed(bytes);
    if (const std::optional<int> retry = m_parser.retryMs())
        m_backoff.setServerDelayMs(*retry);
    // A slot may delete this stream or call stop() while handling an event; the remaining events
    // are then dropped and no member is touched after deletion.
    QPointer<ServerSentEventStream> self(this);
    for (const ServerSentEvent &event : events) {
        Q_EMIT eventReceived(event);
        if (!self || !m_reply)
            return;
    }
    // Ending the reply brings a reconnection, which starts with a reset parser.
    if (m_parser.overflowed())
        m_reply->abort();
}

void ServerSentEventStream::onFinished()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    m_open = false;
    // Each call counts a failure: by default the waits grow from 1 s to 32 s, then stay at 60 s,
    // until received bytes reset them.
    if (m_running)
        m_reconnectTimer.start(m_backoff.nextDelayMs());
}
