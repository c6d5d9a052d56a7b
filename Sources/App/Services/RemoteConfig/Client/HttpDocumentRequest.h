#pragma once

#include "Services/RemoteConfig/Client/SourceReply.h"
#include "Services/Support/Error.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// One conditional GET of the configuration document. The body is read as it
// arrives and the transfer is aborted once it passes the size cap, so a
// runaway source cannot make us buffer without bound. Finishes exactly once,
// unless destroyed first.
class HttpDocumentRequest final : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const Result<SourceReply> &)>;

    HttpDocumentRequest(QNetworkAccessManager &network, qint64 maxBytes, QObject *parent = nullptr);
    ~HttpDocumentRequest() override;

    // An empty etag sends no If-None-Match.
    void start(const QUrl &url, const QString &etag, Done done);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    Result<SourceReply> outcome();

    QNetworkAccessManager &m_network;
    qint64 m_maxBytes;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    bool m_tooLarge = false;
    Done m_done;
};
