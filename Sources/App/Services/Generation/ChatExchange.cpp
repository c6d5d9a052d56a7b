#include "Services/Generation/ChatExchange.h"

#include "Services/Generation/GenerationErrors.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

namespace {
// Network-layer and proxy errors, a failed resend and a broken HTTP exchange
// mean the transfer itself failed. The other content, protocol and server
// errors only restate the HTTP status: the service answered, and its body is
// what counts.
bool isTransportFailure(const QNetworkReply &reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return false;
    const bool answered = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    return !answered || error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ContentReSendError
           || error == QNetworkReply::ProtocolFailure;
}
} // namespace

ChatExchange::ChatExchange(QNetworkReply *reply, qint64 maxBytes, Done done, QObject *owner)
    : ChatExchange(reply, maxBytes, std::move(done), owner, Stream())
{
}

ChatExchange::ChatExchange(QNetworkReply *reply, qint64 maxBytes, Done done, QObject *owner, Stream stream)
    : QObject(owner)
    , m_reply(reply)
    , m_maxBytes(maxBytes)
    , m_done(std::move(done))
    , m_stream(std::move(stream))
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &ChatExchange::checkDeclaredLength);
    connect(reply, &QIODevice::readyRead, this, &ChatExchange::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &ChatExchange::finishReply);
    // The manager deletes its replies when it goes, without finishing them.
    connect(reply, &QObject::destroyed, this, &ChatExchange::replyDestroyed);
    // Some replies (an unsupported scheme, for one) may be over before anyone listens.
    if (reply->isFinished())
        QMetaObject::invokeMethod(this, &ChatExchange::finishReply, Qt::QueuedConnection);
    if (m_stream.bytes && m_stream.maxDurationMs > 0) {
        // Silence is the transfer timeout's; this bounds a stream that never stops.
        auto *deadline = new QTimer(this);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this,
                [this] { end(GenerationErrors::replyTooLong(m_stream.maxDurationMs)); });
        deadline->start(int(std::min<qint64>(m_stream.maxDurationMs, std::numeric_limits<int>::max())));
    }
}

ChatExchange::~ChatExchange()
{
    release();
}

void ChatExchange::release()
{
    QNetworkReply *reply = m_reply.data();
    m_reply.clear();
    if (!reply)
        return;
    // Disconnect first: abort() emits finished at once, which must not reach us.
    disconnect(reply, nullptr, this, nullptr);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

void ChatExchange::checkDeclaredLength()
{
    if (m_stream.bytes && m_streamed < 0
        && m_reply->header(QNetworkRequest::ContentTypeHeader)
               .toString()
               .startsWith(QLatin1String("text/event-stream"), Qt::CaseInsensitive)) {
        m_streamed = 0;
        m_head.httpStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!m_stream.bytes({}, m_head.httpStatus))
            end(QByteArray());
        return;
    }
    bool known = false;
    const qint64 declared = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && declared > m_maxBytes) {
        end(GenerationErrors::replyTooLarge(m_maxBytes));
        return;
    }
    if (known && declared > m_body.capacity())
        m_body.reserve(declared);
}

void ChatExchange::readAvailable()
{
    if (m_streamed >= 0) {
        const QByteArray bytes = m_reply->readAll();
        m_streamed += bytes.size();
        if (m_streamed > m_maxBytes)
            end(GenerationErrors::replyTooLarge(m_maxBytes));
        else if (!bytes.isEmpty() && !m_stream.bytes(bytes, m_head.httpStatus))
            end(QByteArray());
        return;
    }
    // Read as the bytes arrive, so that the reply's own buffer never holds more
    // than one chunk and a body without a declared length is capped as well.
    m_body.append(m_reply->readAll());
    if (m_body.size() > m_maxBytes)
        end(GenerationErrors::replyTooLarge(m_maxBytes));
}

void ChatExchange::finishReply()
{
    if (m_ended || !m_reply)
        return;
    // Known before the transport is judged: a reset after the status line is
    // not one before any reply.
    m_head.httpStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_head.retryAfter = m_reply->rawHeader("Retry-After");
    m_head.date = m_reply->rawHeader("Date");
    if (isTransportFailure(*m_reply)) {
        end(GenerationErrors::transport(*m_reply));
        return;
    }
    readAvailable();
    if (!m_ended)
        end(std::exchange(m_body, QByteArray())); // empty for a stream: its bytes went as they came
}

void ChatExchange::replyDestroyed()
{
    m_reply.clear();
    end(GenerationErrors::replyLost());
}

void ChatExchange::end(const Result<QByteArray> &result)
{
    if (m_ended)
        return;
    m_ended = true;
    release();
    m_body.clear();
    // Through the event loop: the receiver may destroy the owner, and with it
    // this object, which must not happen inside the reply's signal. The owner
    // is the context, so an owner destroyed before then drops the result.
    QMetaObject::invokeMethod(
        parent(), [done = std::move(m_done), result, head = m_head] { done(result, head); }, Qt::QueuedConnection);
    deleteLater();
}
