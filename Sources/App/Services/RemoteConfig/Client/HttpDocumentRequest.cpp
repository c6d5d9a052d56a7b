/*
 * Runs one GET and reports the result through a callback. Headers, body chunks and the end of the
 * transfer arrive as signals of the reply; the first two can abort it for size, and onFinished
 * then lets outcome turn the final state into a SourceReply or an error. An object serves a single
 * start, since the body and the size flag are not reset.
 */
#include "Services/RemoteConfig/Client/HttpDocumentRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

HttpDocumentRequest::HttpDocumentRequest(QNetworkAccessManager &network, qint64 maxBytes, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_maxBytes(maxBytes)
{
}

HttpDocumentRequest::~HttpDocumentRequest()
{
    if (m_reply) {
        // Disconnected first because abort emits finished at once, which would run onFinished and
        // the callback during destruction.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void HttpDocumentRequest::start(const QUrl &url, const QString &etag, Done done)
{
    m_done = std::move(done);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    if (!etag.isEmpty())
        request.setRawHeader("If-None-Match", etag.toUtf8());
    // The ETag exchange is ours; a cache on the shared manager must not answer
    // or swallow the 304.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    m_reply = m_network.get(request);
    // Bounds Qt's own buffering between our reads as well.
    m_reply->setReadBufferSize(64 * 1024);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpDocumentRequest::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpDocumentRequest::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpDocumentRequest::onFinished);
}

void HttpDocumentRequest::onMetaData()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // Refuses early when the server declares a length over the cap. A response without a declared
    // length is caught in onReadyRead instead.
    if (length.isValid() && length.toLongLong() > m_maxBytes) {
        // Set before abort, because abort runs onFinished before it returns and outcome has to see
        // the flag.
        m_tooLarge = true;
        m_reply->abort();
    }
}

void HttpDocumentRequest::onReadyRead()
{
    if (m_tooLarge || !m_reply->isOpen())
        return;
    // Asks for at most one byte past the cap: with a cap of 100 and 90 bytes held it reads up to
    // 11, and a total of 101 proves the document too large.
    m_body += m_reply->read(m_maxBytes + 1 - m_body.size());
    if (m_body.size() > m_maxBytes) {
        m_tooLarge = true;
        m_body.clear();
        m_reply->abort();
    }
}

void HttpDocumentRequest::onFinished()
{
    onReadyRead(); // whatever arrived with the end of the transfer
    const Result<SourceReply> result = outcome();
    m_reply->deleteLater();
    m_reply = nullptr;
    // The callback is moved out of the member before it is called, so it runs at most once.
    // Nothing touches the object afterwards, so the callback may delete it.
    if (Done done = std::exchange(m_done, nullptr))
        done(result);
}

Result<SourceReply> HttpDocumentRequest::outcome()
{
    // Comes first because our own abort also leaves a cancellation error on the reply, which would
    // hide the real reason.
    if (m_tooLarge)
        return Error::app(QStringLiteral("The configuration document is larger than %1 bytes").arg(m_maxBytes));
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status code means that no HTTP response arrived, as when the host cannot be reached, so
    // the network error is reported.
    if (!status.isValid())
        return Error{QStringLiteral("QNetworkReply"), int(m_reply->error()), m_reply->errorString()};
    const int code = status.toInt();
    if (code != 304 && (code < 200 || code > 299))
        return Error{QStringLiteral("HTTP"), code,
                     QStringLiteral("The configuration source answered HTTP %1").arg(code)};
    // A transfer can break off after a 200 status; without this test the truncated body would pass
    // as complete.
    if (m_reply->error() != QNetworkReply::NoError)
        return Error{QStringLiteral("QNetworkReply"), int(m_reply->error()), m_reply->errorString()};
    SourceReply reply;
    reply.notModified = code == 304;
    reply.etag = QString::fromUtf8(m_reply->rawHeader("ETag"));
    if (!reply.notModified)
        reply.body = m_body;
    return reply;
}
