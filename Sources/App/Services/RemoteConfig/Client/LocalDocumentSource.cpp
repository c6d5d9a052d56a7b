#include "Services/RemoteConfig/Client/LocalDocumentSource.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

bool LocalDocumentSource::handles(const QUrl &url)
{
    return url.isLocalFile() || url.scheme() == QLatin1String("qrc");
}

QString LocalDocumentSource::pathOf(const QUrl &url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    return url.toLocalFile();
}

QString LocalDocumentSource::stampOf(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QFileInfo info(url.toLocalFile());
    if (!info.exists())
        return {};
    return QStringLiteral("%1-%2").arg(info.lastModified().toMSecsSinceEpoch()).arg(info.size());
}

Result<SourceReply> LocalDocumentSource::read(const QUrl &url, qint64 maxBytes)
{
    QFile file(pathOf(url));
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("QFile"), int(file.error()),
                     QStringLiteral("Cannot read the configuration %1: %2").arg(url.toString(), file.errorString())};
    SourceReply reply;
    reply.etag = stampOf(url);
    // One byte past the cap tells an oversize document from one exactly at it,
    // without reading the rest (the file may be a pipe or grow while we read).
    reply.body = file.read(maxBytes + 1);
    if (reply.body.size() > maxBytes)
        return Error::app(QStringLiteral("The configuration document is larger than %1 bytes").arg(maxBytes));
    return reply;
}
